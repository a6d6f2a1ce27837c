/*
 * Gives list boxes a picture background and their own text colour. CBitmapListBox keeps the
 * picture as given and a copy cut to the client size, and paints the copy at erase and at the
 * reflected colour query. The reflected query returns a null brush so the rows are drawn
 * transparently over it. CSkinListBox cuts its picture from a source rectangle and drops the list
 * box's border and tab stop.
 */
#include "skin/skin_listbox.h"

#include "platform/window/dialog.h"
#include "skin/gdi_routines.h"

#include <algorithm>

namespace nsSkin {

void CBitmapListBox::SetTextColor(COLORREF color)
{
    m_crText = color;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CBitmapListBox::SetBackgroundBitmap(SurfacePtr bitmap)
{
    m_pBkSource = std::move(bitmap);
    // Until the window exists the whole picture is shown, since the crop below returns early
    // without a window.
    m_pBkBitmap = m_pBkSource;
    CropBackgroundToClient();
}

void CBitmapListBox::CropBackgroundToClient()
{
    if (!m_pBkSource || !m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    // Always cut from the picture as given, never from an earlier cut.
    int width = std::min(static_cast<int>(client.Width()), m_pBkSource->Width());
    // A 150×80 client with a 200×60 picture gives a 150×60 cut.
    int height = std::min(static_cast<int>(client.Height()), m_pBkSource->Height());
    m_pBkBitmap = CopyBitmapTopLeft(m_pBkSource.get(), width, height);
    Invalidate(TRUE);
}

void CBitmapListBox::DrawBackground(Painter& dc)
{
    if (!m_pBkBitmap)
        return;
    DrawBitmapAt(dc, *m_pBkBitmap, {0, 0, m_pBkBitmap->Width(), m_pBkBitmap->Height()});
}

BOOL CBitmapListBox::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_GETDLGCODE:
        // A tab stop, though the skin took WS_TABSTOP from its style.
        *result = DefWindowProc(msg, wParam, lParam) | DLGC_KEYBOARDSTOP;
        return TRUE;
    case WM_REFLECT_BASE + WM_CTLCOLORLISTBOX: {
        auto* dc = reinterpret_cast<Painter*>(wParam);
        if (!dc)
            return FALSE;
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_crText);
        // The rows are drawn over the picture at every paint, so nothing of
        // rows scrolled away stays behind.
        DrawBackground(*dc);
        *result = reinterpret_cast<LRESULT>(GetStockBrush(NULL_BRUSH));
        return TRUE;
    }
    case WM_ERASEBKGND:
        if (auto* target = reinterpret_cast<PaintTarget*>(wParam)) {
            Painter dc = MakePainter(*target);
            DrawBackground(dc);
        }
        return FALSE;
    case WM_REFLECT_BASE + WM_COMMAND:
        // A selection change and the next button press each repaint the whole box, background
        // included.
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            m_bSelChanged = TRUE;
            Invalidate(TRUE);
        }
        return FALSE;
    case WM_LBUTTONDOWN:
        if (m_bSelChanged) {
            m_bSelChanged = FALSE;
            Invalidate(TRUE);
        }
        return FALSE;
    case WM_VSCROLL:
        // The whole box repaints on scrolling so the background is drawn again under the moved
        // rows.
        Invalidate(TRUE);
        return FALSE;
    default:
        return CListBox::OnWndMsg(msg, wParam, lParam, result);
    }
}

void CSkinListBox::SetBackgroundImage(const RECT& rect, const Surface* source)
{
    // The style changes only when a window exists.
    if (m_hWnd)
        ModifyStyle(WS_BORDER | WS_TABSTOP, 0, SWP_FRAMECHANGED);
    SurfacePtr part;
    // If the cut fails, the previous background stays.
    if (CreateBitmapFromRect(source, &part, &rect))
        SetBackgroundBitmap(std::move(part));
}

}  // namespace nsSkin
