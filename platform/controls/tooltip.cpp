// The tooltip class: a pop-up that shows a tool's text after the pointer has
// rested over the tool's rectangle for the initial delay. The owner relays its
// mouse messages (TTM_RELAYEVENT); the tip hides when the pointer leaves the
// tool, on a click, or after the auto-pop delay when one is set.
#include "platform/controls/control_internal.h"

#include <algorithm>

namespace {

// Timer ids on the tooltip window: the show timer waits out the initial or reshow delay, the pop
// timer the auto-pop delay, and the leave timer polls the cursor every kLeaveCheck milliseconds
// while a tip is up.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3;
// The other defaults derive from this one: auto-pop 5000 ms and reshow 100 ms.
constexpr UINT kDefaultInitial = 500;
constexpr UINT kLeaveCheck = 100;
constexpr int kPad = 3;

// One registered tool, keyed by the pair of hwnd and id; with TTF_IDISHWND the id holds the tool
// window's handle and that window's whole client area replaces rect.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect;
    std::wstring text;
    LPARAM lParam = 0;
};

struct TipModel : WindowClassData {
    std::vector<Tool> tools;
    bool active = true;
    UINT initial = kDefaultInitial;
    UINT autopop = kDefaultInitial * 10;  // 0: the tip stays while the pointer rests
    UINT reshow = kDefaultInitial / 5;
    // An index into tools, or -1; OnDelTool shifts it when an earlier tool is erased so it keeps
    // naming the same tool.
    int current = -1;  // tool under the pointer
    bool shown = false;
    // A positive width wraps the text at that width; -1 or any value up to 0 draws a single line.
    int maxWidth = -1;
};

HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

// The tool's area in screen coordinates.
RECT ToolScreenRect(const Tool& t)
{
    HWND w = ToolWindow(t);
    RECT r = t.rect;
    if (t.flags & TTF_IDISHWND)
        GetClientRect(w, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(w, &a);
    ClientToScreen(w, &b);
    return {a.x, a.y, b.x, b.y};
}

// Linear search for the first tool with both the same hwnd and the same id; -1 when none matches.
int FindTool(const TipModel& m, HWND hwnd, UINT_PTR id)
{
    for (size_t i = 0; i < m.tools.size(); ++i)
        if (m.tools[i].hwnd == hwnd && m.tools[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Tools whose window is gone or hidden are skipped; among overlapping rectangles the one
// registered first wins.
int ToolAt(const TipModel& m, POINT screen)
{
    for (size_t i = 0; i < m.tools.size(); ++i) {
        const Tool& t = m.tools[i];
        if (!IsWindow(ToolWindow(t)) || !IsWindowVisible(ToolWindow(t)))
            continue;
        if (PointIn(ToolScreenRect(t), screen.x, screen.y))
            return static_cast<int>(i);
    }
    return -1;
}

// Hide keeps current and any pending show timer; Cancel below also stops the show timer and
// forgets the tool.
void Hide(HWND hwnd, TipModel& m)
{
    KillTimer(hwnd, kPopTimer);
    KillTimer(hwnd, kLeaveTimer);
    if (m.shown) {
        m.shown = false;
        ShowWindow(hwnd, SW_HIDE);
    }
}

void Cancel(HWND hwnd, TipModel& m)
{
    KillTimer(hwnd, kShowTimer);
    Hide(hwnd, m);
    m.current = -1;
}

// Nothing shows without a valid current tool, while inactive, or for empty text; otherwise the
// text is measured on a one-pixel scratch surface and the window sized and placed near the cursor.
void Show(HWND hwnd, TipModel& m)
{
    if (m.current < 0 || m.current >= static_cast<int>(m.tools.size()) || !m.active)
        return;
    const Tool& t = m.tools[m.current];
    if (t.text.empty())
        return;
    FontPtr font = ControlFont(hwnd);
    // Without a maximum width the 10000-pixel box leaves the single line effectively unbounded.
    RECT measure{0, 0, m.maxWidth > 0 ? m.maxWidth : 10000, 10000};
    Painter p(std::make_shared<Surface>(1, 1));
    p.SelectFont(font);
    p.DrawText(t.text, measure, DT_CALCRECT | (m.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) | DT_NOPREFIX);
    POINT at;
    GetCursorPos(&at);
    // Text measuring 60 by 13 gives a 68 by 19 window: padding on each side, plus two extra pixels
    // across that match the text inset in OnPaint.
    int width = measure.Width() + 2 * kPad + 2, height = measure.Height() + 2 * kPad;
    SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Keeps the tip on screen horizontally; a tip wider than the screen is placed at x = 0.
    int x = std::clamp<int>(at.x, 0, std::max<int>(0, screen.cx - width));
    // The tip goes 20 pixels below the cursor, or 4 pixels above it when it would run off the
    // bottom: cursor y 1070, height 19, screen 1080 gives 1090 + 19 > 1080, so y = 1070 - 19 - 4 =
    // 1047.
    int y = at.y + 20;
    if (y + height > screen.cy)
        y = at.y - height - 4;
    SetWindowPos(hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m.shown = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    // With auto-pop 0 there is no pop timer, so only the leave check, a click or a message hides
    // the tip.
    if (m.autopop)
        SetTimer(hwnd, kPopTimer, m.autopop, nullptr);
    SetTimer(hwnd, kLeaveTimer, kLeaveCheck, nullptr);
}

// Staying on the same tool changes nothing; on a change the tip hides and the show timer restarts,
// with the short reshow delay if a tip was up so moving across neighbouring tools is quick, else
// the initial delay.
void OnPointer(HWND hwnd, TipModel& m, POINT screen)
{
    // An inactive tooltip treats every point as outside all tools.
    int tool = m.active ? ToolAt(m, screen) : -1;
    if (tool == m.current)
        return;
    bool wasShown = m.shown;
    Hide(hwnd, m);
    m.current = tool;
    KillTimer(hwnd, kShowTimer);
    if (tool >= 0)
        SetTimer(hwnd, kShowTimer, wasShown ? m.reshow : m.initial, nullptr);
}

void Relay(HWND hwnd, TipModel& m, const MSG* msg)
{
    if (!msg)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        POINT screen = PointFromLParam(msg->lParam);
        // The relayed lParam is in the client coordinates of the window the message was for, so it
        // is converted to screen to compare with ToolScreenRect.
        ClientToScreen(msg->hwnd, &screen);
        OnPointer(hwnd, m, screen);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        // Clicks and the wheel hide the tip but keep current, so OnPointer returns early while the
        // pointer stays on that tool and the tip does not come back until it reaches a different
        // tool.
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, m);
        break;
    case WM_MOUSELEAVE:
        // Cancel also forgets current, so re-entering the same tool waits out the full initial
        // delay again.
        Cancel(hwnd, m);
        break;
    default:
        break;
    }
}

void ReadTool(Tool& t, const TOOLINFO& info)
{
    t.flags = info.uFlags;
    t.hwnd = info.hwnd;
    t.id = info.uId;
    t.rect = info.rect;
    // A null text pointer is stored as empty text, which Show never displays.
    t.text = info.lpszText ? info.lpszText : L"";
    t.lParam = info.lParam;
}

// The text is not copied back here; TTM_GETTEXT returns it into a caller's buffer.
void WriteTool(const Tool& t, TOOLINFO& info)
{
    info.uFlags = t.flags;
    info.hwnd = t.hwnd;
    info.uId = t.id;
    info.rect = t.rect;
    info.lParam = t.lParam;
}

// The pointer over the tip itself reaches the window beneath, so the tip never takes mouse input
// from the tool.
LRESULT OnHitTest(const WindowMessage&, TipModel&) { return HTTRANSPARENT; }

LRESULT OnMouseActivate(const WindowMessage&, TipModel&) { return MA_NOACTIVATE; }

LRESULT OnActivate(const WindowMessage& msg, TipModel& m)
{
    m.active = msg.wParam != 0;
    if (!m.active)
        Cancel(msg.hwnd, m);
    return 0;
}

LRESULT OnSetDelayTime(const WindowMessage& msg, TipModel& m)
{
    // A negative delay restores the default for whichever delay is being set.
    int ms = static_cast<int>(msg.lParam);
    if (msg.wParam == TTDT_AUTOMATIC) {
        // A short delay to show a tip must not make it vanish before it is
        // read: the tip stays while the pointer rests on its tool.
        UINT base = ms < 0 ? kDefaultInitial : static_cast<UINT>(ms);
        // TTDT_AUTOMATIC with 200 gives initial 200, auto-pop 0 and reshow 40.
        m.initial = base;
        m.autopop = 0;
        m.reshow = base / 5;
        return 0;
    }
    // Any wParam other than TTDT_INITIAL or TTDT_AUTOPOP sets the reshow delay.
    UINT* which = msg.wParam == TTDT_INITIAL ? &m.initial : msg.wParam == TTDT_AUTOPOP ? &m.autopop : &m.reshow;
    UINT fallback = msg.wParam == TTDT_INITIAL  ? kDefaultInitial
                    : msg.wParam == TTDT_AUTOPOP ? kDefaultInitial * 10
                                                 : kDefaultInitial / 5;
    *which = ms < 0 ? fallback : static_cast<UINT>(ms);
    return 0;
}

LRESULT OnGetDelayTime(const WindowMessage& msg, TipModel& m)
{
    // An unrecognised wParam reads back the initial delay.
    return msg.wParam == TTDT_AUTOPOP ? m.autopop : msg.wParam == TTDT_RESHOW ? m.reshow : m.initial;
}

// The tool the message's TOOLINFO names, or -1.
int NamedTool(const TipModel& m, const WindowMessage& msg)
{
    auto* info = reinterpret_cast<const TOOLINFO*>(msg.lParam);
    return info ? FindTool(m, info->hwnd, info->uId) : -1;
}

LRESULT OnAddTool(const WindowMessage& msg, TipModel& m)
{
    auto* info = reinterpret_cast<const TOOLINFO*>(msg.lParam);
    if (!info)
        return FALSE;
    Tool t;
    ReadTool(t, *info);
    // Adding a tool whose hwnd and id are already registered replaces that tool in place instead
    // of adding a duplicate.
    int existing = FindTool(m, t.hwnd, t.id);
    if (existing >= 0)
        m.tools[existing] = t;
    else
        m.tools.push_back(t);
    return TRUE;
}

LRESULT OnDelTool(const WindowMessage& msg, TipModel& m)
{
    int i = NamedTool(m, msg);
    if (i < 0)
        return 0;
    // The tip is cancelled before its tool is erased, then current moves down when a tool before
    // it went, e.g. current 3 with tool 1 erased becomes 2.
    if (i == m.current)
        Cancel(msg.hwnd, m);
    m.tools.erase(m.tools.begin() + i);
    if (m.current > i)
        --m.current;
    return 0;
}

LRESULT OnNewToolRect(const WindowMessage& msg, TipModel& m)
{
    int i = NamedTool(m, msg);
    if (i >= 0)
        m.tools[i].rect = reinterpret_cast<const TOOLINFO*>(msg.lParam)->rect;
    return 0;
}

LRESULT OnUpdateTipText(const WindowMessage& msg, TipModel& m)
{
    int i = NamedTool(m, msg);
    if (i < 0)
        return 0;
    const wchar_t* text = reinterpret_cast<const TOOLINFO*>(msg.lParam)->lpszText;
    m.tools[i].text = text ? text : L"";
    // A tip already up is measured and placed again so its size fits the new text.
    if (i == m.current && m.shown)
        Show(msg.hwnd, m);
    return 0;
}

LRESULT OnGetToolInfo(const WindowMessage& msg, TipModel& m)
{
    int i = NamedTool(m, msg);
    if (i < 0)
        return FALSE;
    WriteTool(m.tools[i], *reinterpret_cast<TOOLINFO*>(msg.lParam));
    return TRUE;
}

LRESULT OnSetToolInfo(const WindowMessage& msg, TipModel& m)
{
    int i = NamedTool(m, msg);
    if (i < 0)
        return FALSE;
    // Every field is overwritten, hwnd and id included, so this can re-key the tool under a
    // different pair.
    ReadTool(m.tools[i], *reinterpret_cast<const TOOLINFO*>(msg.lParam));
    return TRUE;
}

LRESULT OnGetText(const WindowMessage& msg, TipModel& m)
{
    int i = NamedTool(m, msg);
    auto* info = reinterpret_cast<const TOOLINFO*>(msg.lParam);
    if (i < 0 || !info->lpszText)
        return 0;
    auto* out = const_cast<wchar_t*>(info->lpszText);
    // wParam is the buffer length in characters: at most wParam - 1 characters plus a terminator,
    // or 79 when wParam is 0, so 100 characters with wParam 0 copy 79; the count copied is
    // returned.
    size_t n = std::min<size_t>(m.tools[i].text.size(), msg.wParam ? msg.wParam - 1 : 79);
    std::copy_n(m.tools[i].text.data(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT OnGetToolCount(const WindowMessage&, TipModel& m) { return static_cast<LRESULT>(m.tools.size()); }

LRESULT OnSetMaxTipWidth(const WindowMessage& msg, TipModel& m)
{
    int old = m.maxWidth;
    m.maxWidth = static_cast<int>(msg.lParam);
    // Returns the previous width.
    return old;
}

LRESULT OnPop(const WindowMessage& msg, TipModel& m)
{
    Cancel(msg.hwnd, m);
    return 0;
}

LRESULT OnUpdate(const WindowMessage& msg, TipModel& m)
{
    // Only a tip that is up is re-measured and re-placed.
    if (m.shown)
        Show(msg.hwnd, m);
    return 0;
}

LRESULT OnRelayEvent(const WindowMessage& msg, TipModel& m)
{
    Relay(msg.hwnd, m, reinterpret_cast<const MSG*>(msg.lParam));
    return 0;
}

LRESULT OnWindowFromPoint(const WindowMessage& msg, TipModel&)
{
    auto* screen = reinterpret_cast<const POINT*>(msg.lParam);
    return screen ? reinterpret_cast<LRESULT>(WindowFromPoint(*screen)) : 0;
}

LRESULT OnTimer(const WindowMessage& msg, TipModel& m)
{
    if (msg.wParam == kShowTimer) {
        // The show timer is one-shot, so it is killed before showing.
        KillTimer(msg.hwnd, kShowTimer);
        Show(msg.hwnd, m);
    } else if (msg.wParam == kPopTimer) {
        // Auto-pop hides but keeps current, so the tip does not return until the pointer moves to
        // another tool.
        Hide(msg.hwnd, m);
    } else if (msg.wParam == kLeaveTimer) {
        POINT pt;
        GetCursorPos(&pt);
        // Polling catches a pointer that left the tool without a relayed move, such as onto
        // another window.
        if (ToolAt(m, pt) != m.current)
            Cancel(msg.hwnd, m);
    }
    return 0;
}

LRESULT OnEraseBackground(const WindowMessage&, TipModel&) { return 1; }

LRESULT OnPaint(const WindowMessage& msg, TipModel& m)
{
    return PaintControl(msg.hwnd, [&](PaintTarget* target) {
        Painter p = MakePainter(*target);
        RECT rc;
        GetClientRect(msg.hwnd, &rc);
        // The background and frame are drawn even when no tool is current.
        p.FillRect(rc, GetSysColor(COLOR_INFOBK));
        p.FrameRect(rc, GetSysColor(COLOR_INFOTEXT));
        if (m.current < 0 || m.current >= static_cast<int>(m.tools.size()))
            return;
        p.SelectFont(ControlFont(msg.hwnd));
        p.SetBkMode(TRANSPARENT);
        p.SetTextColor(GetSysColor(COLOR_INFOTEXT));
        // The text inset matches the padding Show added when sizing the window.
        RECT tr{rc.left + kPad + 1, rc.top + kPad, rc.right - kPad, rc.bottom - kPad};
        p.DrawText(m.tools[m.current].text, tr, (m.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) | DT_NOPREFIX);
    });
}

// Each message listed here goes to its handler through RouteControlMessage.
constexpr MessageRoute<TipModel> kToolTipRoutes[] = {
    {WM_NCHITTEST, OnHitTest},
    {WM_MOUSEACTIVATE, OnMouseActivate},
    {TTM_ACTIVATE, OnActivate},
    {TTM_SETDELAYTIME, OnSetDelayTime},
    {TTM_GETDELAYTIME, OnGetDelayTime},
    {TTM_ADDTOOL, OnAddTool},
    {TTM_DELTOOL, OnDelTool},
    {TTM_NEWTOOLRECT, OnNewToolRect},
    {TTM_UPDATETIPTEXT, OnUpdateTipText},
    {TTM_GETTOOLINFO, OnGetToolInfo},
    {TTM_SETTOOLINFO, OnSetToolInfo},
    {TTM_GETTEXT, OnGetText},
    {TTM_GETTOOLCOUNT, OnGetToolCount},
    {TTM_SETMAXTIPWIDTH, OnSetMaxTipWidth},
    {TTM_POP, OnPop},
    {TTM_UPDATE, OnUpdate},
    {TTM_RELAYEVENT, OnRelayEvent},
    {TTM_WINDOWFROMPOINT, OnWindowFromPoint},
    {WM_TIMER, OnTimer},
    {WM_ERASEBKGND, OnEraseBackground},
    {WM_PAINT, OnPaint},
};

LRESULT ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RouteControlMessage<TipModel>(kToolTipRoutes, hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterToolTipClass() { RegisterControlClass(TOOLTIPS_CLASS, ToolTipProc, CS_SAVEBITS); }
