// Scroll bars: the geometry and drawing shared by the scroll-bar control and the
// controls that draw their own window scroll bar, the scroll-bar control class,
// and the scroll-information functions.
#include "platform/controls/control_internal.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace {

// Timer delays in milliseconds: the first repeat of a held arrow or page area, then each later
// one.
constexpr UINT kRepeatFirst = 400;
constexpr UINT kRepeatNext = 60;

// Along and Across measure a rect along and across the bar's axis, so one geometry serves both
// orientations.
int Along(const ScrollBarState& s, const RECT& r) { return s.vertical ? r.Height() : r.Width(); }
int Across(const ScrollBarState& s, const RECT& r) { return s.vertical ? r.Width() : r.Height(); }
int Start(const ScrollBarState& s, const RECT& r) { return s.vertical ? r.top : r.left; }

// Arrows are as long as the bar is thick, but at most half its length; a vertical bar 16 wide and
// 20 tall gets arrows of 10.
int ArrowSize(const ScrollBarState& s, const RECT& r) { return std::min(Across(s, r), Along(s, r) / 2); }

// The last position that still shows a full page, never below nMin; a page of 0 counts as 1. With
// 0..99 and page 10, this is 90.
int MaxPos(const SCROLLINFO& info)
{
    int page = static_cast<int>(info.nPage);
    return std::max(info.nMin, info.nMax - std::max(page - 1, 0));
}

RECT Span(const ScrollBarState& s, const RECT& bar, int from, int to)
{
    return s.vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
}

// The orientation is read from the SBS_VERT style on the first message, via the initialised flag.
struct ScrollControlModel : WindowClassData {
    ScrollBarState state;
    bool initialised = false;
};

// Process-wide on purpose: the window scroll bars of every window, by handle.
std::mutex g_windowBarsLock;
// Per window, index 0 is the horizontal bar and 1 the vertical one.
std::map<HWND, std::array<ScrollBarState, 2>> g_windowBars;

}  // namespace

int ClampScrollPos(const SCROLLINFO& info, int pos)
{
    return std::clamp(pos, info.nMin, MaxPos(info));
}

RECT ScrollThumbRect(const ScrollBarState& s, const RECT& bar)
{
    int arrow = ArrowSize(s, bar);
    int track = Along(s, bar) - 2 * arrow;
    int range = s.info.nMax - s.info.nMin + 1;
    // No thumb when the track has no room, the range is empty, or one page covers the whole range.
    if (track <= 0 || range <= 0 || (s.info.nPage && static_cast<int>(s.info.nPage) >= range))
        return {};
    // The thumb's length is its page's share of the track, at least 8 pixels, or square without a
    // page. With track 100, range 0..99 and page 10, it is 10 pixels.
    int thumb = s.info.nPage ? std::max(8, track * static_cast<int>(s.info.nPage) / range) : Across(s, bar);
    thumb = std::min(thumb, track);
    int span = MaxPos(s.info) - s.info.nMin;
    int pos = s.dragging ? s.info.nTrackPos : s.info.nPos;
    // Continuing the example, span is 90, so position 45 puts the thumb 90*45/90 = 45 pixels into
    // the track.
    int offset = span > 0 ? (track - thumb) * (ClampScrollPos(s.info, pos) - s.info.nMin) / span : 0;
    int from = Start(s, bar) + arrow + offset;
    return Span(s, bar, from, from + thumb);
}

int ScrollPosFromThumb(const ScrollBarState& s, const RECT& bar, int thumbStart)
{
    RECT thumb = ScrollThumbRect(s, bar);
    int arrow = ArrowSize(s, bar);
    // Here track is the thumb's free travel, the inverse of the offset in ScrollThumbRect.
    int track = Along(s, bar) - 2 * arrow - (s.vertical ? thumb.Height() : thumb.Width());
    int span = MaxPos(s.info) - s.info.nMin;
    if (track <= 0)
        return s.info.nMin;
    int offset = thumbStart - (Start(s, bar) + arrow);
    // Adding track/2 rounds to the nearest position: free travel 90, span 90, offset 45 gives 45.
    return ClampScrollPos(s.info, s.info.nMin + (offset * span + track / 2) / track);
}

ScrollPart ScrollHitTest(const ScrollBarState& s, const RECT& bar, POINT p)
{
    if (!PointIn(bar, p.x, p.y))
        return kScrollNone;
    int arrow = ArrowSize(s, bar);
    int at = s.vertical ? p.y : p.x;
    int start = Start(s, bar), end = start + Along(s, bar);
    if (at < start + arrow)
        return kScrollLineUp;
    if (at >= end - arrow)
        return kScrollLineDown;
    RECT thumb = ScrollThumbRect(s, bar);
    // With no thumb, presses between the arrows hit nothing.
    if (thumb.IsEmpty())
        return kScrollNone;
    int thumbStart = s.vertical ? thumb.top : thumb.left, thumbEnd = s.vertical ? thumb.bottom : thumb.right;
    if (at < thumbStart)
        return kScrollPageUp;
    if (at >= thumbEnd)
        return kScrollPageDown;
    return kScrollThumb;
}

void DrawScrollBar(Painter& p, const ScrollBarState& s, const RECT& bar, bool enabled)
{
    p.FillRect(bar, GetSysColor(COLOR_SCROLLBAR));
    int arrow = ArrowSize(s, bar);
    int start = Start(s, bar), end = start + Along(s, bar);
    RECT up = Span(s, bar, start, start + arrow), down = Span(s, bar, end - arrow, end);
    for (int i = 0; i < 2; ++i) {
        const RECT& r = i == 0 ? up : down;
        // Only the arrow being held is drawn with its bevel flag cleared.
        bool pressed = s.pressedPart == (i == 0 ? kScrollLineUp : kScrollLineDown);
        p.FillRect(r, GetSysColor(COLOR_BTNFACE));
        DrawBevel(p, r, !pressed);
        // A small triangle pointing away from the track.
        COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // Four rows widening 1, 3, 5, 7 pixels; d puts the narrow tip toward the outer end of each
        // arrow.
        for (int k = 0; k < 4; ++k) {
            int d = i == 0 ? k - 2 : 1 - k;
            if (s.vertical)
                p.FillRect({cx - k, cy + d, cx + k + 1, cy + d + 1}, c);
            else
                p.FillRect({cx + d, cy - k, cx + d + 1, cy + k + 1}, c);
        }
    }
    RECT thumb = ScrollThumbRect(s, bar);
    // A disabled bar shows its arrows but no thumb.
    if (enabled && !thumb.IsEmpty()) {
        p.FillRect(thumb, GetSysColor(COLOR_BTNFACE));
        DrawBevel(p, thumb, true);
    }
}

ScrollBarState& WindowScrollBar(HWND hwnd, int bar)
{
    std::lock_guard<std::mutex> g(g_windowBarsLock);
    auto it = g_windowBars.find(hwnd);
    if (it == g_windowBars.end()) {
        // Created on first request with each bar's orientation set; later calls reuse the stored
        // state.
        it = g_windowBars.emplace(hwnd, std::array<ScrollBarState, 2>{}).first;
        it->second[0].vertical = false;
        it->second[1].vertical = true;
    }
    // Any bar other than SB_HORZ gets the vertical state.
    return it->second[bar == SB_HORZ ? 0 : 1];
}

void ForgetWindowScrollBars(HWND hwnd)
{
    std::lock_guard<std::mutex> g(g_windowBarsLock);
    // The next WindowScrollBar call for this handle starts over from default state.
    g_windowBars.erase(hwnd);
}

namespace {

WORD PartCode(int part)
{
    switch (part) {
    case kScrollLineUp:
        return SB_LINEUP;
    case kScrollLineDown:
        return SB_LINEDOWN;
    case kScrollPageUp:
        return SB_PAGEUP;
    // Parts other than the three above, the thumb included, map to SB_PAGEDOWN; the callers pass
    // only arrow and page parts.
    default:
        return SB_PAGEDOWN;
    }
}

}  // namespace

bool ScrollBarMouse::Press(POINT pt)
{
    ScrollPart part = ScrollHitTest(m_state, m_bar, pt);
    if (part == kScrollNone)
        return PointIn(m_bar, pt.x, pt.y);
    SetCapture(m_hwnd);
    if (part == kScrollThumb) {
        RECT thumb = ScrollThumbRect(m_state, m_bar);
        m_state.dragging = true;
        m_state.info.nTrackPos = m_state.info.nPos;
        // The drag starts from the current position, and dragOffset keeps the grab point under the
        // pointer so the thumb does not jump.
        m_state.dragOffset = m_state.vertical ? pt.y - thumb.top : pt.x - thumb.left;
    } else {
        m_state.pressedPart = part;
        m_send(PartCode(part), 0);
        // The first repeat waits longer; Repeat then rearms with the shorter delay.
        SetTimer(m_hwnd, kScrollRepeatTimer, kRepeatFirst, nullptr);
    }
    InvalidateRect(m_hwnd, nullptr, FALSE);
    return true;
}

void ScrollBarMouse::Move(POINT pt)
{
    if (!m_state.dragging)
        return;
    int pos = ScrollPosFromThumb(m_state, m_bar, (m_state.vertical ? pt.y : pt.x) - m_state.dragOffset);
    // SB_THUMBTRACK goes out only when the dragged position changes.
    if (pos == m_state.info.nTrackPos)
        return;
    m_state.info.nTrackPos = pos;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    m_send(SB_THUMBTRACK, pos);
}

void ScrollBarMouse::Repeat(UINT_PTR timer)
{
    if (timer != kScrollRepeatTimer || m_state.pressedPart == kScrollNone)
        return;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hwnd, &pt);
    // Held on a part the pointer has left, the bar waits for the pointer to come back.
    if (ScrollHitTest(m_state, m_bar, pt) == m_state.pressedPart)
        m_send(PartCode(m_state.pressedPart), 0);
    // Rearmed on every tick, so repeats continue at kRepeatNext while held.
    SetTimer(m_hwnd, kScrollRepeatTimer, kRepeatNext, nullptr);
}

void ScrollBarMouse::Release(bool releaseCapture)
{
    if (!Active())
        return;
    KillTimer(m_hwnd, kScrollRepeatTimer);
    bool dragged = m_state.dragging;
    m_state.dragging = false;
    m_state.pressedPart = kScrollNone;
    // On WM_CAPTURECHANGED capture is already gone, so the caller passes false.
    if (releaseCapture && GetCapture() == m_hwnd)
        ReleaseCapture();
    // A drag ends with one SB_THUMBPOSITION; every press ends with SB_ENDSCROLL.
    if (dragged)
        m_send(SB_THUMBPOSITION, m_state.info.nTrackPos);
    m_send(SB_ENDSCROLL, 0);
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

namespace {

ScrollBarState& ControlState(HWND hwnd)
{
    ScrollControlModel& m = ModelOf<ScrollControlModel>(hwnd);
    if (!m.initialised) {
        m.initialised = true;
        m.state.vertical = (StyleOf(hwnd) & SBS_VERT) != 0;
    }
    return m.state;
}

void ApplyInfo(SCROLLINFO& into, const SCROLLINFO& from)
{
    if (from.fMask & SIF_RANGE) {
        into.nMin = from.nMin;
        // nMax is raised to nMin if lower, so the range holds at least one position.
        into.nMax = std::max(from.nMin, from.nMax);
    }
    if (from.fMask & SIF_PAGE)
        into.nPage = std::min<UINT>(from.nPage, static_cast<UINT>(into.nMax - into.nMin + 1));
    if (from.fMask & SIF_POS)
        into.nPos = from.nPos;
    // The position is clamped again even when only the range or page changed.
    into.nPos = ClampScrollPos(into, into.nPos);
}

// Fills only the fields the caller's fMask asks for.
void CopyInfo(SCROLLINFO& to, const SCROLLINFO& from)
{
    if (to.fMask & SIF_RANGE) {
        to.nMin = from.nMin;
        to.nMax = from.nMax;
    }
    if (to.fMask & SIF_PAGE)
        to.nPage = from.nPage;
    if (to.fMask & SIF_POS)
        to.nPos = from.nPos;
    if (to.fMask & SIF_TRACKPOS)
        to.nTrackPos = from.nTrackPos;
}

void SendScroll(HWND hwnd, const ScrollBarState& s, WORD code, int pos)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, s.vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                    reinterpret_cast<LPARAM>(hwnd));
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ScrollBarState& s = ControlState(hwnd);
    RECT bar;
    GetClientRect(hwnd, &bar);
    // A new ScrollBarMouse wraps the stored state s for each message, so whatever must last
    // between messages lives in s.
    ScrollBarMouse mouse(hwnd, s, bar, [hwnd, &s](WORD code, int pos) { SendScroll(hwnd, s, code, pos); });
    switch (msg) {
    case WM_LBUTTONDOWN:
        mouse.Press(PointFromLParam(lParam));
        return 0;
    case WM_MOUSEMOVE:
        mouse.Move(PointFromLParam(lParam));
        return 0;
    case WM_TIMER:
        mouse.Repeat(wParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        mouse.Release(msg == WM_LBUTTONUP);
        return 0;
    case SBM_SETSCROLLINFO: {
        auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (info)
            ApplyInfo(s.info, *info);
        if (wParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        // Answers the position after the change.
        return s.info.nPos;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info)
            return FALSE;
        CopyInfo(*info, s.info);
        return TRUE;
    }
    case SBM_SETPOS: {
        int old = s.info.nPos;
        // Clamped against the current range and page, as ApplyInfo does.
        s.info.nPos = ClampScrollPos(s.info, static_cast<int>(wParam));
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS:
        return s.info.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        SCROLLINFO info;
        info.fMask = SIF_RANGE;
        info.nMin = static_cast<int>(wParam);
        info.nMax = static_cast<int>(lParam);
        ApplyInfo(s.info, info);
        if (msg == SBM_SETRANGEREDRAW)
            InvalidateRect(hwnd, nullptr, FALSE);
        return s.info.nPos;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = s.info.nMin;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = s.info.nMax;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (PaintTarget* target = BeginPaint(hwnd, &ps)) {
            Painter p = MakePainter(*target);
            DrawScrollBar(p, s, bar, IsWindowEnabled(hwnd));
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass(WC_SCROLLBAR, ScrollBarProc); }

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (!IsWindow(hwnd) || !info)
        return 0;
    // A scroll-bar control keeps its own state and handles the request through its messages.
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    ScrollBarState& s = WindowScrollBar(hwnd, bar);
    ApplyInfo(s.info, *info);
    int pos = s.info.nPos;
    // Window bars live in the shared table; the window is then told which fields changed, through
    // the caller's mask.
    WindowScrollInfoChanged(hwnd, bar, info->fMask, redraw);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    if (!IsWindow(hwnd) || !info)
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    CopyInfo(*info, WindowScrollBar(hwnd, bar).info);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    SCROLLINFO before;
    before.fMask = SIF_POS;
    // The old position is read first so it can be answered after the change.
    GetScrollInfo(hwnd, bar, &before);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return before.nPos;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    SetScrollInfo(hwnd, bar, &info, redraw);
    // Answers only whether the window exists.
    return IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (!GetScrollInfo(hwnd, bar, &info))
        return FALSE;
    if (minPos)
        *minPos = info.nMin;
    if (maxPos)
        *maxPos = info.nMax;
    return TRUE;
}
