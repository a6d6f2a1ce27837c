// Default processing of every window and of dialogs, and the move and size loop
// that lets a window be dragged and resized without a window manager.
#include "platform/window/window_system.h"

#include "platform/window/icon.h"
#include "platform/window/message_table.h"
#include "platform/window/message_queue.h"

#include <algorithm>
#include <cstring>

namespace {

// Frame thickness in pixels taken from the style: 1 for WS_BORDER plus 3 for WS_THICKFRAME, so
// both give 4 on each side and neither gives 0.
int BorderWidth(DWORD style)
{
    int b = 0;
    if (style & WS_BORDER)
        b += 1;
    if (style & WS_THICKFRAME)
        b += 3;
    return b;
}

// COLORREF keeps red in its low byte, so the channels are reordered into fully opaque 0xAARRGGBB
// with red in bits 16 to 23 and blue in the low byte.
std::uint32_t ToArgb(COLORREF c)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Each rectangle is clipped to the surface bounds first, so rectangles partly or wholly outside
// the surface never write past a row.
void FillArea(Surface& s, const RectSet& area, std::uint32_t argb)
{
    RECT bounds{0, 0, s.Width(), s.Height()};
    for (const RECT& r0 : area.Rects()) {
        RECT r = IntersectRects(r0, bounds);
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(s.Row(y) + r.left, s.Row(y) + r.right, argb);
    }
}

// Paints the border straight into the frame surface of the window's top-level window and merges
// the painted bounds into that frame's dirty bounds; windows without WS_BORDER, or whose top-level
// window has no frame surface, are left alone.
void PaintBorder(HWND hwnd)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w || !(w->style & WS_BORDER))
        return;
    WindowObject* top = ws.TopLevelOf(w);
    if (!top->frame)
        return;
    RectSet area = VisibleArea(ws, w, true);
    POINT org = ws.FrameOrigin(w);
    // The client rectangle is relative to the window, so it is offset by the frame origin to match
    // the area's coordinates before it is cut out.
    area.Subtract(OffsetRectBy(w->client, org.x, org.y));
    FillArea(*top->frame, area, 0xFF646464u);
    top->frameDirty = UnionBounds(top->frameDirty, area.Bounds());
}

// Outside the window gives HTNOWHERE and inside the client rectangle gives HTCLIENT; the frame of
// a window that cannot be resized (no WS_THICKFRAME, or a child) gives HTBORDER, and any other
// frame point gives a resize edge or corner.
LRESULT DefaultHitTest(HWND hwnd, POINT screen)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w)
        return HTNOWHERE;
    POINT o = ws.ScreenOrigin(w);
    POINT p{screen.x - o.x, screen.y - o.y};
    RECT whole{0, 0, w->rect.Width(), w->rect.Height()};
    if (!RectContains(whole, p))
        return HTNOWHERE;
    if (RectContains(w->client, p))
        return HTCLIENT;
    if (!(w->style & WS_THICKFRAME) || w->IsChild())
        return HTBORDER;
    // Corners reach 8 pixels along each edge, wider than the frame itself. Example: in a window
    // with a 4-pixel frame, the point (2, 5) is in the left frame and within 8 of the top, so it
    // gives HTTOPLEFT, not HTLEFT.
    const int corner = 8;
    bool left = p.x < w->client.left, right = p.x >= w->client.right;
    bool top = p.y < w->client.top, bottom = p.y >= w->client.bottom;
    bool nearLeft = p.x < corner, nearRight = p.x >= whole.right - corner;
    bool nearTop = p.y < corner, nearBottom = p.y >= whole.bottom - corner;
    if ((top && nearLeft) || (left && nearTop))
        return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop))
        return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom))
        return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom))
        return HTBOTTOMRIGHT;
    // The point is in the frame, so at least one side flag holds; once left, right and top are
    // ruled out, bottom is what remains.
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    if (top)
        return HTTOP;
    return HTBOTTOM;
}

// Opposite edges and opposite corners share one double-headed cursor; every other code, HTCLIENT
// and HTCAPTION included, gets the arrow.
const wchar_t* SizeCursorFor(LRESULT hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}

// The move and size loop swallows these instead of dispatching them, so no window gets input while
// a drag runs.
bool IsPointerOrKey(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) ||
           (m >= WM_KEYFIRST && m <= WM_KEYLAST);
}

}  // namespace

// A private message loop follows the mouse to move (HTCAPTION) or resize (edge or corner code) the
// window. The window sees WM_GETMINMAXINFO once, then WM_ENTERSIZEMOVE, WM_MOVING or WM_SIZING
// before each step, and finally WM_EXITSIZEMOVE; Escape restores the starting rectangle.
void RunMoveSizeLoop(HWND hwnd, LRESULT hit)
{
    // GetKeyState sets the high bit while a key is down, which makes the SHORT negative.
    if (GetKeyState(VK_LBUTTON) >= 0)
        return;  // the button is already up: nothing to follow
    POINT start;
    GetCursorPos(&start);
    RECT startRect;
    GetWindowRect(hwnd, &startRect);
    // A child is positioned in its parent's client coordinates, so its screen rectangle is mapped
    // into them; both corners of the RECT are mapped as two points.
    HWND parent = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&startRect), 2);
    // Starting limits, which the window may adjust: the system minimum track size, and at most the
    // screen size plus 16 pixels each way.
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) + 16, GetSystemMetrics(SM_CYSCREEN) + 16};
    mmi.ptMaxSize = mmi.ptMaxTrackSize;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));

    // With the capture held, moves outside the window still reach this loop.
    SetCapture(hwnd);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    // Every step works from the starting cursor and rectangle rather than the previous step.
    // Example: a cursor that started at (100,100) and is now at (130,90) shifts a caption drag by
    // (30,-10).
    auto follow = [&](POINT pt) {
        int dx = pt.x - start.x, dy = pt.y - start.y;
        RECT r = startRect;
        if (hit == HTCAPTION) {
            r = OffsetRectBy(r, dx, dy);
            SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            SetWindowPos(hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
        bool leftEdge = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
        bool rightEdge = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
        bool topEdge = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
        bool bottomEdge = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
        if (leftEdge)
            r.left += dx;
        if (rightEdge)
            r.right += dx;
        if (topEdge)
            r.top += dy;
        if (bottomEdge)
            r.bottom += dy;
        // std::max keeps the upper bound no smaller than the lower, so the clamp stays valid even
        // when a handler sets the maximum below the minimum.
        int width = std::clamp<int>(r.Width(), mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
        int height = std::clamp<int>(r.Height(), mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
        // The dragged side takes the clamped size and the opposite side stays put. Example: a
        // left-edge drag clamped up to a minimum width of 120, with right at 300, gives left 180.
        if (leftEdge)
            r.left = r.right - width;
        else
            r.right = r.left + width;
        if (topEdge)
            r.top = r.bottom - height;
        else
            r.bottom = r.top + height;
        // Subtracting 9 turns a hit code into the edge code WM_SIZING uses, e.g. HTLEFT (10)
        // becomes WMSZ_LEFT (1); the handler may change r before it is applied.
        SendMessage(hwnd, WM_SIZING, static_cast<WPARAM>(hit - 9), reinterpret_cast<LPARAM>(&r));
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    MSG m;
    for (;;) {
        // GetMessage returns 0 for WM_QUIT; the quit is posted again with its exit code so the
        // outer loop still sees it.
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // Another window taking the capture, or a dispatched message destroying this one, ends the
        // drag at once.
        if (GetCapture() != hwnd || !IsWindow(hwnd))
            break;
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            follow(m.pt);
            continue;
        }
        // A release with no move before it still places the window at the release point.
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
            follow(m.pt);
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            SetWindowPos(hwnd, nullptr, startRect.left, startRect.top, startRect.Width(), startRect.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        // Non-input messages such as timers and paints are still dispatched, so windows keep
        // updating during the drag.
        if (!IsPointerOrKey(m.message))
            DispatchMessage(&m);
    }
    // The capture is released only while this window still holds it, so a capture taken by another
    // window is kept.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (IsWindow(hwnd))
        SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

namespace {

LRESULT OnNcCreate(const WindowMessage&) { return TRUE; }

// The rectangle shrinks by the border width on every side, unless it is no wider or taller than
// two borders. Example: 100x50 with a 4-pixel frame becomes 92x42. The scroll bars are offered the
// message afterwards.
LRESULT OnNcCalcSize(const WindowMessage& m)
{
    auto* r = reinterpret_cast<RECT*>(m.lParam);
    int b = BorderWidth(static_cast<DWORD>(GetWindowLongPtr(m.hwnd, GWL_STYLE)));
    if (r && r->Width() > 2 * b && r->Height() > 2 * b) {
        r->left += b;
        r->top += b;
        r->right -= b;
        r->bottom -= b;
    }
    LRESULT result = 0;
    OfferToScrollBars(m.hwnd, m.msg, m.wParam, m.lParam, &result);
    return 0;
}

// Scroll bars are asked only about frame points; when one claims the point, its code replaces the
// frame's.
LRESULT OnNcHitTest(const WindowMessage& m)
{
    LRESULT hit = DefaultHitTest(m.hwnd, {GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
    LRESULT bar = 0;
    if (hit != HTCLIENT && hit != HTNOWHERE && OfferToScrollBars(m.hwnd, m.msg, m.wParam, m.lParam, &bar))
        return bar;
    return hit;
}

LRESULT OnNcPaint(const WindowMessage& m)
{
    PaintBorder(m.hwnd);
    LRESULT result = 0;
    OfferToScrollBars(m.hwnd, m.msg, m.wParam, m.lParam, &result);
    return 0;
}

// wParam carries a PaintTarget. Only its clip area is filled, and 1 reports that the background
// was erased. With no target, no surface, no window or no class colour (CLR_NONE), the result is
// 0.
LRESULT OnEraseBackground(const WindowMessage& m)
{
    auto* target = reinterpret_cast<PaintTarget*>(m.wParam);
    COLORREF bg = CLR_NONE;
    if (LockedWindow w(m.hwnd); w)
        bg = w->cls->background;
    if (!target || !target->surface || bg == CLR_NONE)
        return 0;
    FillArea(*target->surface, target->clip, ToArgb(bg));
    return 1;
}

LRESULT OnPaint(const WindowMessage& m)
{
    PAINTSTRUCT ps;
    BeginPaint(m.hwnd, &ps);
    EndPaint(m.hwnd, &ps);
    return 0;
}

// A null text clears the text. The window lock is dropped when the inner scope ends, before a
// top-level window's title is passed to the backend.
LRESULT OnSetText(const WindowMessage& m)
{
    const wchar_t* text = reinterpret_cast<const wchar_t*>(m.lParam);
    bool topLevel;
    {
        LockedWindow w(m.hwnd);
        if (!w)
            return FALSE;
        w->text = text ? text : L"";
        topLevel = !w->IsChild();
    }
    if (topLevel)
        if (WindowBackend* b = CurrentWindowBackend())
            b->SetTopLevelTitle(m.hwnd, text ? text : L"");
    return TRUE;
}

// Copies at most wParam-1 characters, always terminates, and returns the count without the
// terminator. Example: "Hello" into a 4-character buffer gives "Hel" and 3. A null buffer or zero
// size returns 0.
LRESULT OnGetText(const WindowMessage& m)
{
    auto* buffer = reinterpret_cast<wchar_t*>(m.lParam);
    if (!buffer || m.wParam == 0)
        return 0;
    LockedWindow w(m.hwnd);
    if (!w)
        return 0;
    size_t n = std::min<size_t>(w->text.size(), m.wParam - 1);
    std::copy_n(w->text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT OnSetIcon(const WindowMessage& m) { return DefaultSetIcon(m.hwnd, m.wParam, reinterpret_cast<HICON>(m.lParam)); }

LRESULT OnGetIcon(const WindowMessage& m) { return DefaultGetIcon(m.hwnd, m.wParam); }

LRESULT OnNcDestroy(const WindowMessage& m)
{
    ForgetWindowIcons(m.hwnd);
    return 0;
}

LRESULT OnGetTextLength(const WindowMessage& m)
{
    LockedWindow w(m.hwnd);
    return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

// The low word of lParam asks for a redraw, which invalidates and erases the whole window.
LRESULT OnSetFont(const WindowMessage& m)
{
    if (LockedWindow w(m.hwnd); w)
        w->font = reinterpret_cast<HFONT>(m.wParam);
    if (LOWORD(static_cast<std::uintptr_t>(m.lParam)))
        InvalidateRect(m.hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnGetFont(const WindowMessage& m)
{
    LockedWindow w(m.hwnd);
    return w ? reinterpret_cast<LRESULT>(w->font) : 0;
}

LRESULT OnClose(const WindowMessage& m)
{
    DestroyWindow(m.hwnd);
    return 0;
}

bool IsChildWindow(HWND hwnd) { return GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD; }

// A child first asks its parent, and the parent's TRUE ends the search. In the frame the window
// sets the resize cursor for the hit code; over its own client area it sets the class cursor or
// the arrow.
LRESULT OnSetCursor(const WindowMessage& m)
{
    if (IsChildWindow(m.hwnd)) {
        HWND parent = GetParent(m.hwnd);
        if (parent && SendMessage(parent, WM_SETCURSOR, m.wParam, m.lParam))
            return TRUE;
    }
    // The cast to SHORT keeps negative hit codes such as HTERROR negative.
    auto hit = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(m.lParam)));
    // Asked on behalf of a child over its client area: the child's own cursor applies.
    if (hit == HTCLIENT && reinterpret_cast<HWND>(m.wParam) != m.hwnd)
        return FALSE;
    if (hit != HTCLIENT) {
        SetCursor(LoadCursor(nullptr, SizeCursorFor(hit)));
        return FALSE;
    }
    HCURSOR classCursor = nullptr;
    if (LockedWindow w(m.hwnd); w)
        classCursor = w->cls->cursor;
    SetCursor(classCursor ? classCursor : LoadCursor(nullptr, IDC_ARROW));
    return classCursor ? TRUE : FALSE;
}

// A child returns its parent's answer when that answer is non-zero; otherwise, and for a top-level
// window, the answer is MA_ACTIVATE.
LRESULT OnMouseActivate(const WindowMessage& m)
{
    if (IsChildWindow(m.hwnd)) {
        HWND parent = GetParent(m.hwnd);
        if (LRESULT r = parent ? SendMessage(parent, WM_MOUSEACTIVATE, m.wParam, m.lParam) : 0)
            return r;
    }
    return MA_ACTIVATE;
}

// The window takes the focus only when neither it nor a descendant already has it, so a focused
// control inside keeps the focus.
LRESULT OnActivate(const WindowMessage& m)
{
    if (LOWORD(m.wParam) != WA_INACTIVE && !IsIconic(m.hwnd)) {
        HWND focus = GetFocus();
        if (focus != m.hwnd && !IsChild(m.hwnd, focus))
            SetFocus(m.hwnd);
    }
    return 0;
}

LRESULT OnNcActivate(const WindowMessage&) { return TRUE; }

// WM_MOVE and WM_SIZE are sent only for the parts the WINDOWPOS flags mark as changed. WM_MOVE
// carries the client origin offset by the window rectangle's origin, so a window at (50,40) whose
// client starts at (4,4) reports (54,44); both messages cut values to 16 bits.
LRESULT OnWindowPosChanged(const WindowMessage& m)
{
    HWND hwnd = m.hwnd;
    auto* pos = reinterpret_cast<const WINDOWPOS*>(m.lParam);
    RECT client, window;
    GetClientRect(hwnd, &client);
    {
        LockedWindow w(hwnd);
        if (!w)
            return 0;
        window = OffsetRectBy(w->client, w->rect.left, w->rect.top);
    }
    if (pos && !(pos->flags & SWP_NOMOVE))
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(window.left), static_cast<WORD>(window.top)));
    if (pos && !(pos->flags & SWP_NOSIZE))
        SendMessage(hwnd, WM_SIZE, IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    return 0;
}

// Scroll bars get the first chance. A caption press then starts a move and an edge press a resize,
// both sent as WM_SYSCOMMAND so a window can intercept them; a double click does neither.
LRESULT OnNcButtonDown(const WindowMessage& m)
{
    LRESULT result = 0;
    if (OfferToScrollBars(m.hwnd, m.msg, m.wParam, m.lParam, &result))
        return result;
    if (m.msg == WM_NCLBUTTONDBLCLK)
        return 0;
    if (m.wParam == static_cast<WPARAM>(HTCAPTION))
        SendMessage(m.hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, m.lParam);
    else if (m.wParam >= static_cast<WPARAM>(HTLEFT) && m.wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT))
        SendMessage(m.hwnd, WM_SYSCOMMAND, SC_SIZE + (m.wParam - 9), m.lParam);
    return 0;
}

// The low four bits are masked off to get the command; for SC_SIZE they hold the edge, to which 9
// is added back, and SC_SIZE without an edge does nothing.
LRESULT OnSysCommand(const WindowMessage& m)
{
    WPARAM cmd = m.wParam & 0xFFF0;
    if (cmd == SC_MOVE)
        RunMoveSizeLoop(m.hwnd, HTCAPTION);
    else if (cmd == SC_SIZE && (m.wParam & 0xF))
        RunMoveSizeLoop(m.hwnd, static_cast<LRESULT>((m.wParam & 0xF) + 9));
    else if (cmd == SC_CLOSE)
        SendMessage(m.hwnd, WM_CLOSE, 0, 0);
    else if (cmd == SC_MINIMIZE)
        ShowWindow(m.hwnd, SW_MINIMIZE);
    else if (cmd == SC_RESTORE)
        ShowWindow(m.hwnd, SW_RESTORE);
    return 0;
}

// A child hands these up to its parent; a top-level window ignores them.
LRESULT ToParent(const WindowMessage& m)
{
    if (IsChildWindow(m.hwnd))
        if (HWND parent = GetParent(m.hwnd))
            return SendMessage(parent, m.msg, m.wParam, m.lParam);
    return 0;
}

constexpr MessageRoute<> kDefaultRoutes[] = {
    {WM_NCCREATE, OnNcCreate},
    {WM_NCCALCSIZE, OnNcCalcSize},
    {WM_NCHITTEST, OnNcHitTest},
    {WM_NCPAINT, OnNcPaint},
    {WM_ERASEBKGND, OnEraseBackground},
    {WM_PAINT, OnPaint},
    {WM_SETTEXT, OnSetText},
    {WM_GETTEXT, OnGetText},
    {WM_SETICON, OnSetIcon},
    {WM_GETICON, OnGetIcon},
    {WM_NCDESTROY, OnNcDestroy},
    {WM_GETTEXTLENGTH, OnGetTextLength},
    {WM_SETFONT, OnSetFont},
    {WM_GETFONT, OnGetFont},
    {WM_CLOSE, OnClose},
    {WM_SETCURSOR, OnSetCursor},
    {WM_MOUSEACTIVATE, OnMouseActivate},
    {WM_ACTIVATE, OnActivate},
    {WM_NCACTIVATE, OnNcActivate},
    {WM_WINDOWPOSCHANGED, OnWindowPosChanged},
    {WM_NCLBUTTONDOWN, OnNcButtonDown},
    {WM_NCLBUTTONDBLCLK, OnNcButtonDown},
    {WM_SYSCOMMAND, OnSysCommand},
    {WM_CONTEXTMENU, ToParent},
    {WM_MOUSEWHEEL, ToParent},
};

}  // namespace

// A message without a route in kDefaultRoutes returns 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto handle = FindRoute(kDefaultRoutes, msg);
    return handle ? handle({hwnd, msg, wParam, lParam}) : 0;
}

namespace {

struct DialogClassData : WindowClassData {
    int defaultId = IDOK;
};

// Created on first use and stored with the window, so DM_GETDEFID and DM_SETDEFID work on the same
// default id, which is IDOK until set.
DialogClassData& DialogData(HWND hwnd)
{
    auto* data = dynamic_cast<DialogClassData*>(GetWindowClassData(hwnd));
    if (!data) {
        auto made = std::make_unique<DialogClassData>();
        data = made.get();
        SetWindowClassData(hwnd, std::move(made));
    }
    return *data;
}

}  // namespace

// The dialog class: a window whose close is a cancel, with the default-button id.
LRESULT DialogDefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_CLOSE is posted as a click of IDCANCEL, carrying that control's handle, so the dialog's
    // cancel handling decides the close. DM_GETDEFID always reports DC_HASDEFID; other messages go
    // to DefWindowProc.
    switch (msg) {
    case WM_CLOSE:
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        return MAKELONG(static_cast<WORD>(DialogData(hwnd).defaultId), DC_HASDEFID);
    case DM_SETDEFID:
        DialogData(hwnd).defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_INITDIALOG:
        return TRUE;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
