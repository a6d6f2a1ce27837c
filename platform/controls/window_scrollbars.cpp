// The scroll bars of ordinary windows (WS_HSCROLL, WS_VSCROLL): their room in
// the non-client area, hit codes, drawing, and the loop that follows a press
// on them and sends WM_HSCROLL or WM_VSCROLL to the window.
#include "platform/controls/control_internal.h"
#include "platform/window/message_queue.h"
#include "platform/system/text.h"

#include <algorithm>

namespace {

// Timer id that TrackBar uses to repeat an arrow or track press. kRepeatFirst is the delay in
// milliseconds before the first repeat, and kRepeatNext is the interval after it, because every
// tick resets the timer to kRepeatNext.
constexpr UINT_PTR kRepeatTimer = 0xFFF1;
constexpr UINT kRepeatFirst = 400;
constexpr UINT kRepeatNext = 60;

// The list box draws its vertical bar inside its own client area.
bool DrawsOwnBars(HWND hwnd)
{
    std::wstring cls = GetClassNameString(hwnd);
    return EqualNoCase(cls, WC_LISTBOX);
}

// Zero for a list box, so HandleNonClient, GetScrollBarRect and everything built on them treat a
// list box as having no frame bars.
DWORD StyleBars(HWND hwnd) { return DrawsOwnBars(hwnd) ? 0 : StyleOf(hwnd) & (WS_HSCROLL | WS_VSCROLL); }

// Client rectangle in window coordinates.
RECT ClientInWindow(HWND hwnd)
{
    // The client origin in screen coordinates minus the window's top-left gives the client's
    // offset inside the window. A window at (100,50) whose client origin is at (104,72) gets its
    // client rect shifted by (4,22).
    RECT client, window;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &window);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    return OffsetRectBy(client, o.x - window.left, o.y - window.top);
}

bool Scrollable(const SCROLLINFO& info)
{
    // The range counts both ends, so nMin 0 and nMax 99 give 100. nPage 0 means no page is set.
    // With nPage 100 the page covers everything and the bar is not scrollable; with nPage 20 it
    // is. nMin == nMax is never scrollable.
    int range = info.nMax - info.nMin + 1;
    return range > 1 && (info.nPage == 0 || static_cast<int>(info.nPage) < range);
}

WORD PartCode(int part)
{
    static const WORD codes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
    // Indexes 0..3 map in order to the four scroll codes; any other value gives SB_ENDSCROLL.
    return part >= 0 && part < 4 ? codes[part] : SB_ENDSCROLL;
}

// RDW_FRAME brings WM_NCPAINT to PaintBars, and RDW_UPDATENOW paints at once, so the pressed part
// and the thumb follow the pointer during tracking.
void RedrawBars(HWND hwnd) { RedrawWindow(hwnd, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE | RDW_UPDATENOW); }

POINT ScreenToWindow(HWND hwnd, POINT screen)
{
    RECT window;
    GetWindowRect(hwnd, &window);
    return {screen.x - window.left, screen.y - window.top};
}

bool IsPointerOrKey(UINT m)
{
    // Input that the tracking loop drops instead of dispatching, so no other handler acts on the
    // pointer or keys while a press is followed.
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) ||
           (m >= WM_KEYFIRST && m <= WM_KEYLAST);
}

void PaintBars(HWND hwnd)
{
    std::unique_ptr<PaintTarget> target = GetWindowPaintTarget(hwnd);
    if (!target)
        return;
    Painter p = MakePainter(*target);
    // A bar with no room makes GetScrollBarParts fail and is skipped. The corner is filled only
    // when both bars exist, since ScrollBarCorner is empty otherwise.
    for (int bar : {SB_HORZ, SB_VERT}) {
        ScrollBarParts parts;
        if (GetScrollBarParts(hwnd, bar, &parts))
            DrawScrollBar(p, WindowScrollBar(hwnd, bar), parts.bar, parts.enabled);
    }
    RECT corner = ScrollBarCorner(hwnd);
    if (!corner.IsEmpty())
        p.FillRect(corner, GetSysColor(COLOR_BTNFACE));
    ReleasePaintTarget(hwnd, std::move(target));
}

// Follows the press until the button goes up, the capture goes or Escape.
void TrackBar(HWND hwnd, int bar, POINT screen)
{
    ScrollBarParts parts;
    // Tracking starts only on an enabled bar and only when the press lands on one of its parts.
    if (!GetScrollBarParts(hwnd, bar, &parts) || !parts.enabled)
        return;
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    POINT at = ScreenToWindow(hwnd, screen);
    ScrollPart part = ScrollHitTest(WindowScrollBar(hwnd, bar), parts.bar, at);
    if (part == kScrollNone)
        return;
    // Capture routes moves and the button-up to hwnd even outside it; losing the capture ends the
    // loop below.
    SetCapture(hwnd);
    {
        ScrollBarState& s = WindowScrollBar(hwnd, bar);
        // On a thumb press, nTrackPos starts at nPos, and dragOffset keeps where inside the thumb
        // the press landed, so the thumb does not jump. Pressing at y 130 on a thumb whose top is
        // 120 gives 10, and later moves place the thumb top at pointer y minus 10.
        if (part == kScrollThumb) {
            s.dragging = true;
            s.info.nTrackPos = s.info.nPos;
            s.dragOffset = bar == SB_VERT ? at.y - parts.thumb.top : at.x - parts.thumb.left;
        } else {
            s.pressedPart = part;
        }
    }
    // An arrow or track press scrolls once at once, then repeats after kRepeatFirst.
    if (part != kScrollThumb) {
        SendMessage(hwnd, msg, MAKEWPARAM(PartCode(part), 0), 0);
        SetTimer(hwnd, kRepeatTimer, kRepeatFirst, nullptr);
    }
    RedrawBars(hwnd);
    MSG m;
    for (;;) {
        // GetMessage returns 0 on WM_QUIT; posting it again keeps the quit and its exit code for
        // the outer message loop.
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (GetCapture() != hwnd || !IsWindow(hwnd))
            break;
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP ||
            (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE))
            break;
        // Moves matter only while dragging. SB_THUMBTRACK is sent only when the computed position
        // differs from the last one sent.
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            ScrollBarState& s = WindowScrollBar(hwnd, bar);
            if (!s.dragging || !GetScrollBarParts(hwnd, bar, &parts))
                continue;
            POINT pt = ScreenToWindow(hwnd, m.pt);
            int pos = ScrollPosFromThumb(s, parts.bar, (bar == SB_VERT ? pt.y : pt.x) - s.dragOffset);
            if (pos != s.info.nTrackPos) {
                s.info.nTrackPos = pos;
                SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
                RedrawBars(hwnd);
            }
            continue;
        }
        // A tick scrolls only while the pointer is still over the pressed part, so leaving an
        // arrow pauses the repeat without ending tracking.
        if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
            ScrollBarState& s = WindowScrollBar(hwnd, bar);
            if (GetScrollBarParts(hwnd, bar, &parts) &&
                ScrollHitTest(s, parts.bar, ScreenToWindow(hwnd, m.pt)) == s.pressedPart)
                SendMessage(hwnd, msg, MAKEWPARAM(PartCode(s.pressedPart), 0), 0);
            SetTimer(hwnd, kRepeatTimer, kRepeatNext, nullptr);
            continue;
        }
        // Other messages, such as paints and other windows' timers, still get dispatched.
        if (!IsPointerOrKey(m.message))
            DispatchMessage(&m);
    }
    if (!IsWindow(hwnd))
        return;
    KillTimer(hwnd, kRepeatTimer);
    ScrollBarState& s = WindowScrollBar(hwnd, bar);
    // The drag state is read before it is cleared, so SB_THUMBPOSITION carries the last tracked
    // position. It is followed by SB_ENDSCROLL, after the capture is released.
    bool dragged = s.dragging;
    int trackPos = s.info.nTrackPos;
    s.dragging = false;
    s.pressedPart = kScrollNone;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (dragged)
        SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(trackPos)), 0);
    SendMessage(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    RedrawBars(hwnd);
}

bool HandleNonClient(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    DWORD bars = StyleBars(hwnd);
    // Returning false leaves the message to default handling; windows without frame bars, list
    // boxes included, are not touched.
    if (!bars)
        return false;
    switch (msg) {
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return false;
        int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
        // A bar's thickness is taken from the right or bottom only when the proposed rect is at
        // least that large. In a smaller window GetScrollBarRect then finds no room and reports no
        // bar.
        if ((bars & WS_VSCROLL) && r->Width() >= cx)
            r->right -= cx;
        if ((bars & WS_HSCROLL) && r->Height() >= cy)
            r->bottom -= cy;
        *result = 0;
        return true;
    }
    case WM_NCHITTEST: {
        // Hit rects are in window coordinates, so the screen point is converted first. The
        // vertical bar is tested before the horizontal, and the corner answers HTBORDER.
        POINT at = ScreenToWindow(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        for (int bar : {SB_VERT, SB_HORZ}) {
            RECT r = GetScrollBarRect(hwnd, bar);
            if (PointIn(r, at.x, at.y)) {
                *result = bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
                return true;
            }
        }
        if (PointIn(ScrollBarCorner(hwnd), at.x, at.y)) {
            *result = HTBORDER;
            return true;
        }
        return false;
    }
    case WM_NCPAINT:
        PaintBars(hwnd);
        *result = 0;
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // Only presses on a bar's hit code are taken; TrackBar runs its own loop and returns after
        // the button is released.
        if (wParam != static_cast<WPARAM>(HTVSCROLL) && wParam != static_cast<WPARAM>(HTHSCROLL))
            return false;
        TrackBar(hwnd, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                 {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *result = 0;
        return true;
    default:
        return false;
    }
}

}  // namespace

void RegisterWindowScrollBars() { SetNonClientScrollBarHandler(HandleNonClient); }

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // An unknown bar value yields no bits, so nothing changes but TRUE is still returned.
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
    DWORD style = StyleOf(hwnd);
    DWORD wanted = show ? style | bits : style & ~bits;
    // The style is written only on a change. SWP_FRAMECHANGED makes the frame be recalculated, so
    // the client area shrinks or grows by the bar.
    if (wanted != style) {
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wanted));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

void WindowScrollInfoChanged(HWND hwnd, int bar, UINT mask, BOOL redraw)
{
    // A list box keeps its scroll state but draws the bar itself, so only its client area is
    // repainted.
    if (DrawsOwnBars(hwnd)) {
        if (redraw)
            InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    if (mask & (SIF_RANGE | SIF_PAGE)) {
        // Only range or page changes can change visibility. SIF_DISABLENOSCROLL keeps the bar
        // shown, and GetScrollBarParts then reports it disabled, instead of hiding it.
        bool keep = (mask & SIF_DISABLENOSCROLL) != 0;
        ShowScrollBar(hwnd, bar, keep || Scrollable(WindowScrollBar(hwnd, bar).info));
    }
    if (redraw)
        RedrawWindow(hwnd, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE);
}

RECT GetScrollBarRect(HWND hwnd, int bar)
{
    DWORD bars = StyleBars(hwnd);
    RECT client = ClientInWindow(hwnd);
    RECT window;
    GetWindowRect(hwnd, &window);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // A bar exists only where the window has room beyond the client. With client right 200, cx 17
    // and window width 221, the vertical bar spans 200..217; otherwise an empty rect means no bar.
    if (bar == SB_VERT && (bars & WS_VSCROLL) && client.right + cx <= window.Width())
        return {client.right, client.top, client.right + cx, client.bottom};
    if (bar == SB_HORZ && (bars & WS_HSCROLL) && client.bottom + cy <= window.Height())
        return {client.left, client.bottom, client.right, client.bottom + cy};
    return {};
}

RECT ScrollBarCorner(HWND hwnd)
{
    RECT v = GetScrollBarRect(hwnd, SB_VERT), h = GetScrollBarRect(hwnd, SB_HORZ);
    // The corner is the square right of the horizontal bar and below the vertical one; it is empty
    // unless both exist.
    if (v.IsEmpty() || h.IsEmpty())
        return {};
    return {v.left, h.top, v.right, h.bottom};
}

BOOL GetScrollBarParts(HWND hwnd, int bar, ScrollBarParts* out)
{
    // Fails on a null out, SB_BOTH or another value, or a bar without room.
    if (!out || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    RECT r = GetScrollBarRect(hwnd, bar);
    if (r.IsEmpty())
        return FALSE;
    const ScrollBarState& s = WindowScrollBar(hwnd, bar);
    *out = ScrollBarParts{};
    out->bar = r;
    int along = bar == SB_VERT ? r.Height() : r.Width();
    int across = bar == SB_VERT ? r.Width() : r.Height();
    // Arrows are as long as the bar is thick, but at most half its length. Thickness 17 and length
    // 30 give arrows of 15 and an empty track.
    int arrow = std::min(across, along / 2);
    if (bar == SB_VERT) {
        out->lineUp = {r.left, r.top, r.right, r.top + arrow};
        out->lineDown = {r.left, r.bottom - arrow, r.right, r.bottom};
        out->track = {r.left, r.top + arrow, r.right, r.bottom - arrow};
    } else {
        out->lineUp = {r.left, r.top, r.left + arrow, r.bottom};
        out->lineDown = {r.right - arrow, r.top, r.right, r.bottom};
        out->track = {r.left + arrow, r.top, r.right - arrow, r.bottom};
    }
    out->thumb = ScrollThumbRect(s, r);
    out->pressedPart = s.dragging ? kScrollThumb : s.pressedPart;
    // A disabled window or an unscrollable range still gets arrows, but no thumb.
    out->enabled = IsWindowEnabled(hwnd) && Scrollable(s.info);
    if (!out->enabled)
        out->thumb = {};
    return TRUE;
}
