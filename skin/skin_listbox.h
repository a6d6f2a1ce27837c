// Skinned list boxes: native list boxes drawn over a background cut from the
// dialog's picture, in a text colour of their own.
#pragma once

#include "platform/controls/listbox_ctrl.h"
#include "platform/graphics/surface.h"

namespace nsSkin {

class CBitmapListBox : public CListBox {
public:
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_crText; }
    // The background picture: shown unscaled from the top-left corner. It is
    // cut to the list box's size from the picture it was given, so a list box
    // that shrinks and grows again gets its background back.
    void SetBackgroundBitmap(SurfacePtr bitmap);
    void CropBackgroundToClient();
    const SurfacePtr& GetBackgroundBitmap() const { return m_pBkBitmap; }

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void DrawBackground(Painter& dc);

    SurfacePtr m_pBkSource;
    SurfacePtr m_pBkBitmap;
    BOOL m_bSelChanged = FALSE;
    COLORREF m_crText = RGB(0, 0, 255);
};

class CSkinListBox : public CBitmapListBox {
public:
    // Index (line number less one) and rectangle on the Main picture.
    int m_nIndex = -1;
    RECT m_rcSkin{};

    // The background becomes `rect` of the source, cut to the client size; the
    // list box loses its border and tab stop.
    void SetBackgroundImage(const RECT& rect, const Surface* source);
};

}  // namespace nsSkin
