// The frame of a framed skin: the Main picture cut into 21 pieces by the
// TopParam, LeftParam, BottomParam and RightParam keys, painted around a window
// of any size (corners at their natural size, edges tiled, ornaments centred),
// and the mapping of rectangles on the Main picture to the window.
#pragma once

#include "platform/graphics/painter.h"
#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <array>

namespace nsSkin {

// The six numbers of each frame key (see the skin file's TopParam ... RightParam).
struct FrameParams {
    std::array<int, 6> top{};
    std::array<int, 6> left{};
    std::array<int, 6> bottom{};
    std::array<int, 6> right{};
};

class SkinFrame {
public:
    // Takes the parameters and cuts the pieces from `main`; keys marked absent
    // leave their pieces as they were.
    void Load(const Surface* main, const FrameParams& params, bool hasTop, bool hasLeft, bool hasBottom,
              bool hasRight);
    const FrameParams& Params() const { return m_params; }

    // The frame insets.
    int LeftInset() const { return m_params.left[0]; }
    int TopInset() const { return m_params.top[1]; }
    int RightInset() const { return m_params.right[0]; }
    int BottomInset() const { return m_params.bottom[1]; }

    // Paints the frame into a window of width x height; `otherColor` (not -1)
    // fills the inner client area.
    void Paint(Painter& dc, int width, int height, COLORREF otherColor) const;
    // A rectangle on the Main picture, placed in a window of width x height by
    // the frame zone its top-left point lies in; its size never changes.
    RECT MapRect(const RECT& rect, int width, int height) const;

    struct Pieces {
        SurfacePtr topLeft, bottomLeft, topRight, bottomRight;
        SurfacePtr topTile1, topOrnament, topTile2;
        SurfacePtr bottomTile1, bottomOrnament, bottomTile2;
        SurfacePtr leftStart, leftTile1, leftOrnament, leftTile2, leftEnd;
        SurfacePtr rightStart, rightTile1, rightOrnament, rightTile2, rightEnd;
        SurfacePtr centre;
    };
    const Pieces& GetPieces() const { return m_pieces; }

private:
    FrameParams m_params;
    Pieces m_pieces;
};

}  // namespace nsSkin
