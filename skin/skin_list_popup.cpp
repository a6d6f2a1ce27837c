/*
 * Shows a pop-up list that owns itself. Open builds the object and Make creates, sizes, shows and
 * mouse-captures the window. OnWndMsg sends mouse, wheel, key and scroll input to the handlers,
 * and these move m_top or m_hover. A chosen row, a click outside or a lost focus calls Close,
 * which destroys the window. At WM_NCDESTROY m_hover is posted to the owner unless Dismiss cleared
 * m_report. PostNcDestroy then deletes the object, and the destructor clears each holder still
 * pointing at it.
 */
#include "skin/skin_list_popup.h"

#include "platform/controls/controls.h"
#include "platform/graphics/font_handle.h"
#include "skin/gdi_routines.h"

#include <algorithm>
#include <mutex>

namespace {

const wchar_t* const kListClass = L"SkinListPopup";

void RegisterListClass()
{
    static std::once_flag once;
    // call_once registers the class at most once per process, even when lists open from several
    // threads.
    std::call_once(once, [] {
        InitCommonControls();
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = kListClass;
        RegisterClass(&wc);
    });
}

// The font of the owner's parent, the window whose text the list continues.
FontPtr OwnerParentFont(HWND owner)
{
    // The default GUI font is used when there is no owner or parent, or when the parent reports no
    // font.
    HWND parent = owner ? GetParent(owner) : nullptr;
    FontPtr font = parent ? FontFromHandle(reinterpret_cast<HFONT>(SendMessage(parent, WM_GETFONT, 0, 0))) : nullptr;
    return font ? font : Font::DefaultGui();
}

}  // namespace

CSkinListPopup* CSkinListPopup::Open(const RECT& anchor, const std::vector<std::wstring>& items, int initialSelection,
                                     CWnd* owner, BOOL layered, const nsSkin::ListColors& colors, BOOL completion,
                                     CSkinListPopup** holder)
{
    auto* list = new CSkinListPopup(items, initialSelection, owner ? owner->GetSafeHwnd() : nullptr, colors, completion);
    if (!list->Make(anchor, layered)) {
        // A window that was made deletes its object as it goes.
        if (list->m_hWnd)
            list->DestroyWindow();
        else
            delete list;
        return nullptr;
    }
    // The holder is set only after Make succeeds, so it never points at a list that failed.
    if (holder)
        list->AddHolder(holder);
    return list;
}

CSkinListPopup::CSkinListPopup(const std::vector<std::wstring>& items, int initialSelection, HWND owner,
                               const nsSkin::ListColors& colors, BOOL completion)
    : m_items(items), m_initial(initialSelection), m_owner(owner), m_colors(colors), m_completion(completion)
{
    // Row height and text margin come from the system menu metrics.
    m_rowHeight = GetSystemMetrics(SM_CYMENUSIZE);
    m_textMargin = GetSystemMetrics(SM_CXMENUSIZE);
    m_border = {GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
}

CSkinListPopup::~CSkinListPopup()
{
    // Only holders still pointing at this list are cleared, so a holder already reused for a newer
    // list keeps its value.
    for (CSkinListPopup** holder : m_holders)
        if (*holder == this)
            *holder = nullptr;
}

void CSkinListPopup::AddHolder(CSkinListPopup** holder)
{
    // A holder is registered once, but it is pointed at this list even when it was already
    // registered.
    if (holder && std::find(m_holders.begin(), m_holders.end(), holder) == m_holders.end())
        m_holders.push_back(holder);
    if (holder)
        *holder = this;
}

void CSkinListPopup::RemoveHolder(CSkinListPopup** holder)
{
    // The holder's own pointer is left unchanged.
    m_holders.erase(std::remove(m_holders.begin(), m_holders.end(), holder), m_holders.end());
}

const std::wstring& CSkinListPopup::GetItem(int index) const
{
    static const std::wstring none;
    // An out-of-range index, such as a hover of -1, gets a static empty string, so the reference
    // stays valid.
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : none;
}

bool CSkinListPopup::Make(const RECT& anchor, BOOL layered)
{
    RegisterListClass();
    DWORD exStyle = layered && GetWindowsVersionClass() > 6 ? WS_EX_LAYERED : 0;
    // The window starts at 1×1 under the anchor's left edge and is sized once the items are
    // measured.
    RECT start{anchor.left, anchor.bottom, anchor.left + 1, anchor.bottom + 1};
    CWnd* owner = m_owner ? CWnd::FromHandle(m_owner) : nullptr;
    if (!CreateEx(exStyle, kListClass, L"", WS_POPUP | WS_VSCROLL, start, owner, 0))
        return false;
    if (exStyle & WS_EX_LAYERED)
        SetLayeredWindowAttributes(0, static_cast<BYTE>(255 * kAlphaPercent / 100), LWA_ALPHA);

    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // With 25 items the range is 0 to 24 with a page of 10, so the thumb reaches 15, the same as
    // LastTop.
    si.nMax = std::max(0, GetCount() - 1);
    si.nPage = kVisibleRows;
    si.nPos = 0;
    SetScrollInfo(m_hWnd, SB_VERT, &si, FALSE);

    // The width is at least the anchor's, widened to fit the widest item plus a margin on each
    // side. With an anchor of 120, an item of 150 and a margin of 18, the width is 186.
    int width = anchor.right - anchor.left;
    FontPtr font = OwnerParentFont(m_owner);
    for (const std::wstring& item : m_items)
        width = std::max(width, static_cast<int>(font->Measure(item).cx) + 2 * m_textMargin);
    int rows = std::max(1, std::min(GetCount(), kVisibleRows));
    int height = std::max(1, rows * std::max(0, m_rowHeight));
    int top = anchor.bottom;
    // The list opens above the anchor if it would run past the bottom of the full-screen area.
    if (top + height > GetSystemMetrics(SM_CYFULLSCREEN))
        top = anchor.top - height;
    SetWindowPos(nullptr, anchor.left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // A completion list leaves the focus in the edit being typed into.
    ShowWindow(m_completion ? SW_SHOWNOACTIVATE : SW_SHOW);
    // The capture makes a release outside the list reach OnButtonUp, which closes it with no row.
    SetCapture();
    return true;
}

void CSkinListPopup::UseStepScrollRange()
{
    if (!m_hWnd)
        return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(m_hWnd, SB_VERT, &si);
    si.fMask = SIF_ALL;
    // 25 items give 0 to 15, matching LastTop.
    si.nMax = std::max(0, GetCount() - kVisibleRows);
    si.nPage = 1;
    SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CSkinListPopup::Close()
{
    // m_closing stops a second destroy, for example through OnFocusLost while the window is going.
    // The capture is released before the window is destroyed.
    if (m_closing || !m_hWnd)
        return;
    m_closing = true;
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    DestroyWindow();
}

void CSkinListPopup::Dismiss()
{
    m_report = false;
    Close();
}

void CSkinListPopup::SelectRow(int index)
{
    // m_hover is the row WM_NCDESTROY reports. Clearing m_completion makes the focus loss caused
    // by SetFocus close the list instead of only releasing the capture.
    m_hover = index >= 0 && index < GetCount() ? index : -1;
    m_completion = FALSE;
    if (m_owner && ::IsWindow(m_owner))
        ::SetFocus(m_owner);
    Close();
}

int CSkinListPopup::LastTop() const
{
    // 25 items give 15. Ten or fewer give 0.
    return std::max(0, GetCount() - kVisibleRows);
}

void CSkinListPopup::ScrollTo(int top)
{
    // Targets out of range are ignored, not clamped. From 12 with LastTop 15, a page down to 17
    // does nothing.
    if (top < 0 || top > LastTop() || top == m_top)
        return;
    m_top = top;
    SetScrollPos(m_hWnd, SB_VERT, m_top, TRUE);
    Invalidate(FALSE);
}

void CSkinListPopup::OnScroll(WORD code, int position)
{
    switch (code) {
    case SB_LINEUP:
        ScrollTo(m_top - 1);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_top + 1);
        break;
    case SB_PAGEUP:
        // A page moves five rows, not the ten shown.
        ScrollTo(m_top - 5);
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_top + 5);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(position);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        ScrollTo(LastTop());
        break;
    default:
        break;
    }
}

void CSkinListPopup::OnMouseMove(POINT client)
{
    if (m_rowHeight <= 0)
        return;
    RECT rc;
    GetClientRect(&rc);
    int hover = -1;
    if (GetCount() > 0 && client.x >= rc.left && client.x < rc.right && client.y >= rc.top && client.y < rc.bottom)
        hover = std::min(GetCount() - 1, m_top + client.y / m_rowHeight);
    if (hover != m_hover) {
        m_hover = hover;
        Invalidate(FALSE);
    }
}

void CSkinListPopup::OnButtonUp(POINT client)
{
    if (m_rowHeight <= 0)
        return;
    POINT screen = client;
    ClientToScreen(&screen);
    RECT window;
    GetWindowRect(&window);
    RECT bar = GetScrollBarRect(m_hWnd, SB_VERT);
    if (!bar.IsEmpty()) {
        // The scroll-bar rectangle is relative to the window, so the window origin shifts it to
        // screen coordinates.
        bar = {bar.left + window.left, bar.top + window.top, bar.right + window.left, bar.bottom + window.top};
        if (screen.x >= bar.left && screen.x < bar.right && screen.y >= bar.top && screen.y < bar.bottom) {
            int arrow = GetSystemMetrics(SM_CYVSCROLL);
            if (screen.y < bar.top + arrow) {
                OnScroll(SB_LINEUP, 0);
            } else if (screen.y >= bar.bottom - arrow) {
                OnScroll(SB_LINEDOWN, 0);
            } else {
                // The track lies between the two arrows. For a 190-pixel bar with 17-pixel arrows
                // the track is 156. A click 95 pixels down is 78 along it, and with LastTop 15 it
                // scrolls to 78 × 16 / 156 = 8.
                int track = std::max(1, static_cast<int>(bar.bottom - bar.top) - 2 * arrow);
                int along = std::clamp(static_cast<int>(screen.y - bar.top) - arrow, 0, track);
                OnScroll(SB_THUMBPOSITION, std::min(LastTop(), along * (LastTop() + 1) / track));
            }
            return;
        }
    }
    bool inside = screen.x >= window.left && screen.x < window.right && screen.y >= window.top && screen.y < window.bottom;
    // A release outside the window chooses no row.
    SelectRow(inside ? m_hover : -1);
}

void CSkinListPopup::OnKeyDown(UINT key)
{
    switch (key) {
    case VK_RETURN:
        SelectRow(m_hover);
        break;
    case VK_UP:
        // Up and Down scroll the view; they do not move the hover.
        OnScroll(SB_LINEUP, 0);
        break;
    case VK_DOWN:
        OnScroll(SB_LINEDOWN, 0);
        break;
    case VK_F10:
        // SendMessage returns only after the owner has handled it, so the item's text pointer is
        // used while the list still holds it. A hover of -1 sends an empty text.
        if (m_owner)
            ::SendMessage(m_owner, WM_SKINCOMBO_TEXTCOMMITTED, static_cast<WPARAM>(m_hover),
                          reinterpret_cast<LPARAM>(GetItem(m_hover).c_str()));
        break;
    default:
        break;
    }
}

void CSkinListPopup::OnFocusLost(HWND newFocus)
{
    // A completion list whose focus goes back to its edit stays open but gives up the mouse so the
    // edit gets the clicks. Any other focus loss closes it.
    if (m_completion && newFocus && newFocus == m_owner) {
        if (::GetCapture() == m_hWnd)
            ReleaseCapture();
        return;
    }
    Close();
}

void CSkinListPopup::DrawItem(Painter& dc, int index)
{
    int row = index - m_top;
    RECT r{0, row * m_rowHeight, 0, (row + 1) * m_rowHeight};
    RECT client;
    GetClientRect(&client);
    r.right = client.right;
    // Rows are inset by four borders at the sides and two at the top and bottom. Only the hovered
    // row gets a fill.
    r.left += 4 * m_border.cx;
    r.right -= 4 * m_border.cx;
    r.top += 2 * m_border.cy;
    r.bottom -= 2 * m_border.cy;
    bool hover = index == m_hover;
    if (hover)
        dc.FillRect(r, m_colors.selectedBackground);
    dc.SetTextColor(hover ? m_colors.selectedText : m_colors.text);
    dc.DrawText(m_items[static_cast<size_t>(index)], r, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CSkinListPopup::Paint()
{
    PAINTSTRUCT ps;
    PaintTarget* target = BeginPaint(m_hWnd, &ps);
    if (target) {
        Painter dc = MakePainter(*target);
        RECT client;
        GetClientRect(&client);
        dc.FillRect(client, m_colors.background);
        if (m_rowHeight > 0) {
            dc.SelectFont(OwnerParentFont(m_owner));
            dc.SetBkMode(TRANSPARENT);
            // The rows in view: from the first visible one up to ten after it.
            int last = std::min(GetCount() - 1, m_top + kVisibleRows);
            for (int i = m_top; i <= last; ++i)
                DrawItem(dc, i);
        }
    }
    EndPaint(m_hWnd, &ps);
    // The frame is drawn over the whole window, non-client area included, after the client paint.
    std::unique_ptr<PaintTarget> whole = GetWindowPaintTarget(m_hWnd);
    if (whole) {
        Painter dc = MakePainter(*whole);
        RECT window;
        GetWindowRect(&window);
        RECT frame{0, 0, window.right - window.left, window.bottom - window.top};
        // The thickness is the smaller border metric, at least 1.
        int thickness = std::max(1, static_cast<int>(std::min(m_border.cx, m_border.cy)));
        dc.FrameRect(frame, m_colors.frame, thickness);
        ReleasePaintTarget(m_hWnd, std::move(whole));
    }
}

BOOL CSkinListPopup::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_ERASEBKGND:
        *result = 1;
        return TRUE;
    case WM_PAINT:
        Paint();
        *result = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *result = 0;
        return TRUE;
    case WM_LBUTTONUP:
        OnButtonUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *result = 0;
        return TRUE;
    case WM_VSCROLL:
        OnScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
        *result = 0;
        return TRUE;
    case WM_MOUSEWHEEL:
        // A positive wheel delta scrolls up one row.
        OnScroll(static_cast<SHORT>(HIWORD(wParam)) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        *result = 0;
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F10) {
            OnKeyDown(static_cast<UINT>(wParam));
            *result = 0;
            return TRUE;
        }
        // Other keys are left unhandled.
        return FALSE;
    case WM_KILLFOCUS:
        OnFocusLost(reinterpret_cast<HWND>(wParam));
        return FALSE;
    case WM_NCDESTROY:
        // The result is posted, not sent, because the window is going. Returning FALSE lets
        // destruction continue to PostNcDestroy.
        m_closing = true;
        if (m_owner && m_report)
            ::PostMessage(m_owner, WM_SKINLIST_CLOSED, static_cast<WPARAM>(m_hover), static_cast<LPARAM>(m_initial));
        return FALSE;
    default:
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
}

void CSkinListPopup::PostNcDestroy()
{
    // Nothing may touch the object after this. The destructor clears the holders.
    delete this;
}
