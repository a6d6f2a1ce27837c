#include "skin/skin_frame.h"

namespace nsSkin {

void SkinFrame::Load(const Surface*, const FrameParams& params, bool, bool, bool, bool)
{
    m_params = params;
}

void SkinFrame::Paint(Painter&, int, int, COLORREF) const {}

RECT SkinFrame::MapRect(const RECT& rect, int, int) const
{
    return rect;
}

}  // namespace nsSkin
