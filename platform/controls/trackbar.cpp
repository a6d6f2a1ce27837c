// The track-bar class: a thumb on a channel over a range, moved by the mouse
// (drag the thumb, or page towards a click on the channel), the arrow and page
// keys, Home and End, and the wheel. Every move is reported to the parent as
// WM_HSCROLL (WM_VSCROLL for a vertical bar) with the TB_ code, and the end of a
// move as TB_ENDTRACK.
#include "platform/controls/control_internal.h"

#include <algorithm>

namespace {

// In pixels; the thumb's centre sits half this from its edges.
constexpr int kThumbLength = 11;  // along the channel
constexpr UINT_PTR kPageTimer = 1;

// Holds the range and position, kept as minPos <= pos <= maxPos by SetPos and RangeChanged, with
// the step sizes and the state of a drag, channel paging or key press.
struct TrackModel : WindowClassData {
    int minPos = 0;
    int maxPos = 100;
    int pos = 0;
    int line = 1;
    // With range 0 to 100 the page is 20; it is never less than 1.
    int page = -1;  // -1: a fifth of the range
    // -1 means no selection; it is drawn only with TBS_ENABLESELRANGE and an end above the start.
    int selStart = -1;
    int selEnd = -1;
    int ticFreq = 1;
    bool dragging = false;
    // The distance from the grab point to the thumb's centre, so dragging does not make the thumb
    // jump under the pointer.
    int dragOffset = 0;
    int pageCode = -1;  // TB_PAGEUP / TB_PAGEDOWN while the channel is held
    bool focused = false;
    // Set by a bar key's press so its release reports exactly one TB_ENDTRACK.
    bool keyMoved = false;
};

bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & TBS_VERT) != 0; }

int PageSize(const TrackModel& m) { return m.page >= 0 ? m.page : std::max(1, (m.maxPos - m.minPos) / 5); }

// The channel's usable span along the bar (where the thumb's centre may be).
void ChannelSpan(HWND hwnd, int* from, int* to)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // For a bar 200 pixels long the span is 7 to 192; the max keeps it at least one pixel wide on
    // a tiny control.
    int length = Vertical(hwnd) ? rc.Height() : rc.Width();
    *from = kThumbLength / 2 + 2;
    *to = std::max(*from + 1, length - kThumbLength / 2 - 3);
}

int CentreOf(HWND hwnd, const TrackModel& m, int pos)
{
    int from, to;
    ChannelSpan(hwnd, &from, &to);
    int range = m.maxPos - m.minPos;
    // A linear map with truncation: range 0 to 100 over span 7 to 192 puts pos 50 at 7 + 185 * 50
    // / 100 = 99; an empty range puts every position at the start.
    return range > 0 ? from + (to - from) * (pos - m.minPos) / range : from;
}

int PosAt(HWND hwnd, const TrackModel& m, int along)
{
    int from, to;
    ChannelSpan(hwnd, &from, &to);
    int range = m.maxPos - m.minPos;
    // The inverse of CentreOf, rounded to the nearest position by adding half the span first: 99
    // gives (92 * 100 + 92) / 185 = 50; points past either end clamp to the range.
    int pos = m.minPos + ((along - from) * range + (to - from) / 2) / std::max(1, to - from);
    return std::clamp(pos, m.minPos, m.maxPos);
}

RECT ThumbRect(HWND hwnd, const TrackModel& m)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int c = CentreOf(hwnd, m, m.pos);
    int across = Vertical(hwnd) ? rc.Width() : rc.Height();
    // At most 20 pixels thick and 4 less than the bar's breadth, centred across it.
    int thick = std::min(across - 4, 20);
    int a0 = (across - thick) / 2;
    if (Vertical(hwnd))
        return {a0, c - kThumbLength / 2, a0 + thick, c - kThumbLength / 2 + kThumbLength};
    return {c - kThumbLength / 2, a0, c - kThumbLength / 2 + kThumbLength, a0 + thick};
}

RECT ChannelRect(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int from, to;
    ChannelSpan(hwnd, &from, &to);
    if (Vertical(hwnd)) {
        int x = rc.Width() / 2 - 2;
        // A 4-pixel channel centred across the bar, reaching 2 pixels before the span and 3 past
        // it.
        return {x, from - 2, x + 4, to + 3};
    }
    int y = rc.Height() / 2 - 2;
    return {from - 2, y, to + 3, y + 4};
}

void Report(HWND hwnd, WORD code, int pos)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    // Only thumb codes carry the position, truncated to the high 16-bit word; lParam carries the
    // bar's handle.
    WORD high = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos) : 0;
    SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, high), reinterpret_cast<LPARAM>(hwnd));
}

bool SetPos(HWND hwnd, TrackModel& m, int pos)
{
    pos = std::clamp(pos, m.minPos, m.maxPos);
    // Returns false when the clamped position is unchanged, so there is no repaint and callers can
    // skip a report.
    if (pos == m.pos)
        return false;
    m.pos = pos;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// A move by the user: the position changes, then the parent hears the code.
void Move(HWND hwnd, TrackModel& m, WORD code)
{
    int pos = m.pos;
    switch (code) {
    case TB_LINEUP:
        pos -= m.line;
        break;
    case TB_LINEDOWN:
        pos += m.line;
        break;
    case TB_PAGEUP:
        pos -= PageSize(m);
        break;
    case TB_PAGEDOWN:
        pos += PageSize(m);
        break;
    case TB_TOP:
        pos = m.minPos;
        break;
    case TB_BOTTOM:
        pos = m.maxPos;
        break;
    default:
        break;
    }
    // The code is reported even when the position did not move, e.g. Home while already at the
    // minimum still sends TB_TOP.
    SetPos(hwnd, m, pos);
    Report(hwnd, code, m.pos);
}

WORD KeyCode(UINT vk)
{
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        return TB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN:
        return TB_LINEDOWN;
    case VK_PRIOR:
        return TB_PAGEUP;
    case VK_NEXT:
        return TB_PAGEDOWN;
    case VK_HOME:
        return TB_TOP;
    case VK_END:
        return TB_BOTTOM;
    default:
        // 0xFFFF marks a key the bar does not use; callers then fall back to default processing.
        return 0xFFFF;
    }
}

// One page towards the point under the pointer, never past it.
void PageTowards(HWND hwnd, TrackModel& m)
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    // Each step goes one page in the held direction but stops at the point under the pointer: pos
    // 50, page 20, pointer at 40 gives 40; once there, further steps change and report nothing.
    int at = PosAt(hwnd, m, Vertical(hwnd) ? pt.y : pt.x);
    if (m.pageCode == TB_PAGEUP && at < m.pos) {
        SetPos(hwnd, m, std::max(at, m.pos - PageSize(m)));
        Report(hwnd, TB_PAGEUP, m.pos);
    } else if (m.pageCode == TB_PAGEDOWN && at > m.pos) {
        SetPos(hwnd, m, std::min(at, m.pos + PageSize(m)));
        Report(hwnd, TB_PAGEDOWN, m.pos);
    }
}

void Paint(HWND hwnd, TrackModel& m, PaintTarget* target)
{
    Painter p = MakePainter(*target);
    RECT rc;
    GetClientRect(hwnd, &rc);
    COLORREF bg;
    if (AskBackground(hwnd, WM_CTLCOLORSTATIC, p, GetSysColor(COLOR_BTNFACE), &bg))
        p.FillRect(rc, bg);
    RECT channel = ChannelRect(hwnd);
    p.FillRect(channel, GetSysColor(COLOR_WINDOW));
    DrawBevel(p, channel, false);
    if (m.selStart >= 0 && m.selEnd > m.selStart && (StyleOf(hwnd) & TBS_ENABLESELRANGE)) {
        int a = CentreOf(hwnd, m, m.selStart), b = CentreOf(hwnd, m, m.selEnd);
        RECT sel = Vertical(hwnd) ? RECT{channel.left + 1, a, channel.right - 1, b} : RECT{a, channel.top + 1, b, channel.bottom - 1};
        p.FillRect(sel, GetSysColor(COLOR_HIGHLIGHT));
    }
    if ((StyleOf(hwnd) & TBS_AUTOTICKS) && !(StyleOf(hwnd) & TBS_NOTICKS) && m.ticFreq > 0) {
        // One tick per ticFreq from the minimum; the maximum gets a tick only when the range is a
        // multiple of the frequency, and the ticFreq > 0 check keeps the loop finite.
        for (int v = m.minPos; v <= m.maxPos; v += m.ticFreq) {
            int c = CentreOf(hwnd, m, v);
            if (Vertical(hwnd))
                p.FillRect({rc.right - 4, c, rc.right - 1, c + 1}, GetSysColor(COLOR_BTNTEXT));
            else
                p.FillRect({c, rc.bottom - 4, c + 1, rc.bottom - 1}, GetSysColor(COLOR_BTNTEXT));
        }
    }
    if (!(StyleOf(hwnd) & TBS_NOTHUMB)) {
        RECT thumb = ThumbRect(hwnd, m);
        // A dragged thumb is drawn darker and without the raised bevel.
        p.FillRect(thumb, GetSysColor(m.dragging ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        DrawBevel(p, thumb, !m.dragging);
    }
    if (m.focused)
        p.FrameRect(rc, GetSysColor(COLOR_BTNSHADOW));
}

// Lets the arrow keys reach the bar in a dialog.
LRESULT OnGetDlgCode(const WindowMessage&, TrackModel&) { return DLGC_WANTARROWS; }

LRESULT OnFocus(const WindowMessage& msg, TrackModel& m)
{
    m.focused = msg.msg == WM_SETFOCUS;
    // Repaints so the focus frame appears or disappears.
    InvalidateRect(msg.hwnd, nullptr, FALSE);
    return 0;
}

// A change that moves or redraws the thumb or channel: the whole control again.
LRESULT Redrawn(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnEnable(const WindowMessage& msg, TrackModel&) { return Redrawn(msg.hwnd); }

LRESULT OnButtonDown(const WindowMessage& msg, TrackModel& m)
{
    HWND hwnd = msg.hwnd;
    SetFocus(hwnd);
    POINT pt = PointFromLParam(msg.lParam);
    RECT thumb = ThumbRect(hwnd, m);
    // The capture keeps moves and the button release coming while the pointer is outside the bar.
    SetCapture(hwnd);
    if (PointIn(thumb, pt.x, pt.y)) {
        m.dragging = true;
        // Thumb centre at 99 and a click at 101 give offset 2, which later moves subtract.
        m.dragOffset = Vertical(hwnd) ? pt.y - (thumb.top + kThumbLength / 2) : pt.x - (thumb.left + kThumbLength / 2);
        return Redrawn(hwnd);
    }
    int at = PosAt(hwnd, m, Vertical(hwnd) ? pt.y : pt.x);
    // The direction is fixed once from the side of the click; paging then moves only that way.
    m.pageCode = at < m.pos ? TB_PAGEUP : TB_PAGEDOWN;
    PageTowards(hwnd, m);
    // The first repeat comes after 300 ms; OnTimer then repeats every 100 ms while the channel is
    // held.
    SetTimer(hwnd, kPageTimer, 300, nullptr);
    return 0;
}

LRESULT OnMouseMove(const WindowMessage& msg, TrackModel& m)
{
    if (m.dragging) {
        POINT pt = PointFromLParam(msg.lParam);
        int pos = PosAt(msg.hwnd, m, (Vertical(msg.hwnd) ? pt.y : pt.x) - m.dragOffset);
        if (SetPos(msg.hwnd, m, pos))
            Report(msg.hwnd, TB_THUMBTRACK, m.pos);
    }
    return 0;
}

LRESULT OnTimer(const WindowMessage& msg, TrackModel& m)
{
    if (msg.wParam == kPageTimer && m.pageCode >= 0) {
        PageTowards(msg.hwnd, m);
        SetTimer(msg.hwnd, kPageTimer, 100, nullptr);
    }
    return 0;
}

// The button goes up or the capture is lost: a drag or paging ends.
LRESULT OnTrackEnd(const WindowMessage& msg, TrackModel& m)
{
    // A button release or capture change with no drag or paging in progress reports nothing.
    if (!m.dragging && m.pageCode < 0)
        return 0;
    bool dragged = m.dragging;
    m.dragging = false;
    // The flags are cleared before the capture is released, so a WM_CAPTURECHANGED that brings
    // control back here stops at the first check and TB_ENDTRACK goes out once.
    m.pageCode = -1;
    KillTimer(msg.hwnd, kPageTimer);
    if (msg.msg == WM_LBUTTONUP && GetCapture() == msg.hwnd)
        ReleaseCapture();
    // A drag reports its final TB_THUMBPOSITION before TB_ENDTRACK.
    if (dragged)
        Report(msg.hwnd, TB_THUMBPOSITION, m.pos);
    Report(msg.hwnd, TB_ENDTRACK, 0);
    return Redrawn(msg.hwnd);
}

LRESULT OnKeyDown(const WindowMessage& msg, TrackModel& m)
{
    WORD code = KeyCode(static_cast<UINT>(msg.wParam));
    if (code == 0xFFFF)
        return msg.Default();
    // Repeated key-downs each move the thumb; only the release sends TB_ENDTRACK.
    m.keyMoved = true;
    Move(msg.hwnd, m, code);
    return 0;
}

LRESULT OnKeyUp(const WindowMessage& msg, TrackModel& m)
{
    if (KeyCode(static_cast<UINT>(msg.wParam)) == 0xFFFF || !m.keyMoved)
        return msg.Default();
    m.keyMoved = false;
    Report(msg.hwnd, TB_ENDTRACK, 0);
    return 0;
}

LRESULT OnMouseWheel(const WindowMessage& msg, TrackModel& m)
{
    // Partial notches are dropped: a delta of 240 gives two steps, -60 none; rolling forward steps
    // towards the minimum.
    int notches = static_cast<SHORT>(HIWORD(msg.wParam)) / WHEEL_DELTA;
    for (int i = 0; i < std::abs(notches); ++i)
        Move(msg.hwnd, m, notches > 0 ? TB_LINEUP : TB_LINEDOWN);
    if (notches)
        Report(msg.hwnd, TB_ENDTRACK, 0);
    return 0;
}

LRESULT OnGetPos(const WindowMessage&, TrackModel& m) { return m.pos; }
LRESULT OnGetRangeMin(const WindowMessage&, TrackModel& m) { return m.minPos; }
LRESULT OnGetRangeMax(const WindowMessage&, TrackModel& m) { return m.maxPos; }

LRESULT OnSetPos(const WindowMessage& msg, TrackModel& m)
{
    // A position set by message is clamped but not reported to the parent.
    SetPos(msg.hwnd, m, static_cast<int>(msg.lParam));
    return 0;
}

// After the range changed: the position back inside it, and drawn.
LRESULT RangeChanged(HWND hwnd, TrackModel& m)
{
    // Keeps the position inside the new range.
    m.pos = std::clamp(m.pos, m.minPos, m.maxPos);
    return Redrawn(hwnd);
}

LRESULT OnSetRange(const WindowMessage& msg, TrackModel& m)
{
    m.minPos = static_cast<SHORT>(LOWORD(msg.lParam));
    // Both ends are signed 16-bit words, and a maximum below the minimum is raised to it: low 10,
    // high 5 gives 10 to 10.
    m.maxPos = std::max(m.minPos, static_cast<int>(static_cast<SHORT>(HIWORD(msg.lParam))));
    return RangeChanged(msg.hwnd, m);
}

LRESULT OnSetRangeMin(const WindowMessage& msg, TrackModel& m)
{
    m.minPos = static_cast<int>(msg.lParam);
    m.maxPos = std::max(m.minPos, m.maxPos);
    return RangeChanged(msg.hwnd, m);
}

LRESULT OnSetRangeMax(const WindowMessage& msg, TrackModel& m)
{
    m.maxPos = std::max(m.minPos, static_cast<int>(msg.lParam));
    return RangeChanged(msg.hwnd, m);
}

LRESULT OnSetPageSize(const WindowMessage& msg, TrackModel& m)
{
    int old = PageSize(m);
    // Returns the previous effective page size; a negative lParam restores a fifth of the range.
    m.page = static_cast<int>(msg.lParam);
    return old;
}

LRESULT OnGetPageSize(const WindowMessage&, TrackModel& m) { return PageSize(m); }

LRESULT OnSetLineSize(const WindowMessage& msg, TrackModel& m)
{
    int old = m.line;
    m.line = static_cast<int>(msg.lParam);
    return old;
}

LRESULT OnGetLineSize(const WindowMessage&, TrackModel& m) { return m.line; }

LRESULT OnSetTicFreq(const WindowMessage& msg, TrackModel& m)
{
    // A frequency of 0 or less draws no ticks.
    m.ticFreq = static_cast<int>(msg.wParam);
    return Redrawn(msg.hwnd);
}

// TBM_SETSEL and TBM_CLEARSEL redraw when wParam asks for it.
LRESULT SelectionChanged(const WindowMessage& msg)
{
    // A nonzero wParam asks for the redraw.
    if (msg.wParam)
        InvalidateRect(msg.hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnSetSel(const WindowMessage& msg, TrackModel& m)
{
    m.selStart = static_cast<SHORT>(LOWORD(msg.lParam));
    m.selEnd = static_cast<SHORT>(HIWORD(msg.lParam));
    return SelectionChanged(msg);
}

LRESULT OnSetSelStart(const WindowMessage& msg, TrackModel& m)
{
    // Setting one end of the selection does not redraw.
    m.selStart = static_cast<int>(msg.lParam);
    return 0;
}

LRESULT OnSetSelEnd(const WindowMessage& msg, TrackModel& m)
{
    m.selEnd = static_cast<int>(msg.lParam);
    return 0;
}

LRESULT OnGetSelStart(const WindowMessage&, TrackModel& m) { return m.selStart; }
LRESULT OnGetSelEnd(const WindowMessage&, TrackModel& m) { return m.selEnd; }

LRESULT OnClearSel(const WindowMessage& msg, TrackModel& m)
{
    m.selStart = m.selEnd = -1;
    return SelectionChanged(msg);
}

LRESULT OnGetThumbRect(const WindowMessage& msg, TrackModel& m)
{
    // A null lParam is ignored.
    if (auto* r = reinterpret_cast<RECT*>(msg.lParam))
        *r = ThumbRect(msg.hwnd, m);
    return 0;
}

LRESULT OnGetChannelRect(const WindowMessage& msg, TrackModel&)
{
    if (auto* r = reinterpret_cast<RECT*>(msg.lParam))
        *r = ChannelRect(msg.hwnd);
    return 0;
}

LRESULT OnEraseBackground(const WindowMessage&, TrackModel&) { return 1; }

LRESULT OnPaint(const WindowMessage& msg, TrackModel& m)
{
    return PaintControl(msg.hwnd, [&](PaintTarget* target) { Paint(msg.hwnd, m, target); });
}

// Each message listed here goes to its handler through RouteControlMessage; the button release and
// the capture change both end a drag or paging.
constexpr MessageRoute<TrackModel> kTrackBarRoutes[] = {
    {WM_GETDLGCODE, OnGetDlgCode},
    {WM_SETFOCUS, OnFocus},
    {WM_KILLFOCUS, OnFocus},
    {WM_ENABLE, OnEnable},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_TIMER, OnTimer},
    {WM_LBUTTONUP, OnTrackEnd},
    {WM_CAPTURECHANGED, OnTrackEnd},
    {WM_KEYDOWN, OnKeyDown},
    {WM_KEYUP, OnKeyUp},
    {WM_MOUSEWHEEL, OnMouseWheel},
    {TBM_GETPOS, OnGetPos},
    {TBM_GETRANGEMIN, OnGetRangeMin},
    {TBM_GETRANGEMAX, OnGetRangeMax},
    {TBM_SETPOS, OnSetPos},
    {TBM_SETRANGE, OnSetRange},
    {TBM_SETRANGEMIN, OnSetRangeMin},
    {TBM_SETRANGEMAX, OnSetRangeMax},
    {TBM_SETPAGESIZE, OnSetPageSize},
    {TBM_GETPAGESIZE, OnGetPageSize},
    {TBM_SETLINESIZE, OnSetLineSize},
    {TBM_GETLINESIZE, OnGetLineSize},
    {TBM_SETTICFREQ, OnSetTicFreq},
    {TBM_SETSEL, OnSetSel},
    {TBM_SETSELSTART, OnSetSelStart},
    {TBM_SETSELEND, OnSetSelEnd},
    {TBM_GETSELSTART, OnGetSelStart},
    {TBM_GETSELEND, OnGetSelEnd},
    {TBM_CLEARSEL, OnClearSel},
    {TBM_GETTHUMBRECT, OnGetThumbRect},
    {TBM_GETCHANNELRECT, OnGetChannelRect},
    {WM_ERASEBKGND, OnEraseBackground},
    {WM_PAINT, OnPaint},
};

LRESULT TrackBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RouteControlMessage<TrackModel>(kTrackBarRoutes, hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterTrackBarClass() { RegisterControlClass(TRACKBAR_CLASS, TrackBarProc); }
