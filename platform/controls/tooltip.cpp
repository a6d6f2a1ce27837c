// The tooltip class: a pop-up that shows a tool's text after the pointer has
// rested over the tool's rectangle for the initial delay. The owner relays its
// mouse messages (TTM_RELAYEVENT); the tip hides when the pointer leaves the
// tool, on a click, or after the auto-pop delay.
#include "platform/controls/control_internal.h"

#include <algorithm>

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3;
constexpr UINT kDefaultInitial = 500;
constexpr UINT kLeaveCheck = 100;
constexpr int kPad = 3;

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
    UINT autopop = kDefaultInitial * 10;
    UINT reshow = kDefaultInitial / 5;
    int current = -1;  // tool under the pointer
    bool shown = false;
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

int FindTool(const TipModel& m, HWND hwnd, UINT_PTR id)
{
    for (size_t i = 0; i < m.tools.size(); ++i)
        if (m.tools[i].hwnd == hwnd && m.tools[i].id == id)
            return static_cast<int>(i);
    return -1;
}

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

void Show(HWND hwnd, TipModel& m)
{
    if (m.current < 0 || m.current >= static_cast<int>(m.tools.size()) || !m.active)
        return;
    const Tool& t = m.tools[m.current];
    if (t.text.empty())
        return;
    FontPtr font = ControlFont(hwnd);
    RECT measure{0, 0, m.maxWidth > 0 ? m.maxWidth : 10000, 10000};
    Painter p(std::make_shared<Surface>(1, 1));
    p.SelectFont(font);
    p.DrawText(t.text, measure, DT_CALCRECT | (m.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) | DT_NOPREFIX);
    POINT at;
    GetCursorPos(&at);
    int width = measure.Width() + 2 * kPad + 2, height = measure.Height() + 2 * kPad;
    SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    int x = std::clamp<int>(at.x, 0, std::max<int>(0, screen.cx - width));
    int y = at.y + 20;
    if (y + height > screen.cy)
        y = at.y - height - 4;
    SetWindowPos(hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m.shown = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    SetTimer(hwnd, kPopTimer, m.autopop, nullptr);
    SetTimer(hwnd, kLeaveTimer, kLeaveCheck, nullptr);
}

void OnPointer(HWND hwnd, TipModel& m, POINT screen)
{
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
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, m);
        break;
    case WM_MOUSELEAVE:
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
    t.text = info.lpszText ? info.lpszText : L"";
    t.lParam = info.lParam;
}

void WriteTool(const Tool& t, TOOLINFO& info)
{
    info.uFlags = t.flags;
    info.hwnd = t.hwnd;
    info.uId = t.id;
    info.rect = t.rect;
    info.lParam = t.lParam;
}

LRESULT ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TipModel& m = ModelOf<TipModel>(hwnd);
    switch (msg) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case TTM_ACTIVATE:
        m.active = wParam != 0;
        if (!m.active)
            Cancel(hwnd, m);
        return 0;
    case TTM_SETDELAYTIME: {
        int ms = static_cast<int>(lParam);
        if (wParam == TTDT_AUTOMATIC) {
            UINT base = ms < 0 ? kDefaultInitial : static_cast<UINT>(ms);
            m.initial = base;
            m.autopop = base * 10;
            m.reshow = base / 5;
        } else {
            UINT* which = wParam == TTDT_INITIAL ? &m.initial : wParam == TTDT_AUTOPOP ? &m.autopop : &m.reshow;
            UINT fallback = wParam == TTDT_INITIAL ? kDefaultInitial : wParam == TTDT_AUTOPOP ? kDefaultInitial * 10 : kDefaultInitial / 5;
            *which = ms < 0 ? fallback : static_cast<UINT>(ms);
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wParam == TTDT_AUTOPOP ? m.autopop : wParam == TTDT_RESHOW ? m.reshow : m.initial;
    case TTM_ADDTOOL: {
        auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!info)
            return FALSE;
        Tool t;
        ReadTool(t, *info);
        int existing = FindTool(m, t.hwnd, t.id);
        if (existing >= 0)
            m.tools[existing] = t;
        else
            m.tools.push_back(t);
        return TRUE;
    }
    case TTM_DELTOOL: {
        auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        int i = info ? FindTool(m, info->hwnd, info->uId) : -1;
        if (i >= 0) {
            if (i == m.current)
                Cancel(hwnd, m);
            m.tools.erase(m.tools.begin() + i);
            if (m.current > i)
                --m.current;
        }
        return 0;
    }
    case TTM_NEWTOOLRECT: {
        auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        int i = info ? FindTool(m, info->hwnd, info->uId) : -1;
        if (i >= 0)
            m.tools[i].rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXT: {
        auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        int i = info ? FindTool(m, info->hwnd, info->uId) : -1;
        if (i >= 0) {
            m.tools[i].text = info->lpszText ? info->lpszText : L"";
            if (i == m.current && m.shown)
                Show(hwnd, m);
        }
        return 0;
    }
    case TTM_GETTOOLINFO:
    case TTM_SETTOOLINFO: {
        auto* info = reinterpret_cast<TOOLINFO*>(lParam);
        int i = info ? FindTool(m, info->hwnd, info->uId) : -1;
        if (i < 0)
            return FALSE;
        if (msg == TTM_GETTOOLINFO)
            WriteTool(m.tools[i], *info);
        else
            ReadTool(m.tools[i], *info);
        return TRUE;
    }
    case TTM_GETTEXT: {
        auto* info = reinterpret_cast<TOOLINFO*>(lParam);
        int i = info ? FindTool(m, info->hwnd, info->uId) : -1;
        if (i < 0 || !info->lpszText)
            return 0;
        auto* out = const_cast<wchar_t*>(info->lpszText);
        size_t n = std::min<size_t>(m.tools[i].text.size(), wParam ? wParam - 1 : 79);
        std::copy_n(m.tools[i].text.data(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(m.tools.size());
    case TTM_SETMAXTIPWIDTH: {
        int old = m.maxWidth;
        m.maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_POP:
        Cancel(hwnd, m);
        return 0;
    case TTM_UPDATE:
        if (m.shown)
            Show(hwnd, m);
        return 0;
    case TTM_RELAYEVENT:
        Relay(hwnd, m, reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_WINDOWFROMPOINT: {
        auto* screen = reinterpret_cast<const POINT*>(lParam);
        return screen ? reinterpret_cast<LRESULT>(WindowFromPoint(*screen)) : 0;
    }
    case WM_TIMER:
        if (wParam == kShowTimer) {
            KillTimer(hwnd, kShowTimer);
            Show(hwnd, m);
        } else if (wParam == kPopTimer) {
            Hide(hwnd, m);
        } else if (wParam == kLeaveTimer) {
            POINT pt;
            GetCursorPos(&pt);
            if (ToolAt(m, pt) != m.current)
                Cancel(hwnd, m);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (PaintTarget* target = BeginPaint(hwnd, &ps)) {
            Painter p = MakePainter(*target);
            RECT rc;
            GetClientRect(hwnd, &rc);
            p.FillRect(rc, GetSysColor(COLOR_INFOBK));
            p.FrameRect(rc, GetSysColor(COLOR_INFOTEXT));
            if (m.current >= 0 && m.current < static_cast<int>(m.tools.size())) {
                p.SelectFont(ControlFont(hwnd));
                p.SetBkMode(TRANSPARENT);
                p.SetTextColor(GetSysColor(COLOR_INFOTEXT));
                RECT tr{rc.left + kPad + 1, rc.top + kPad, rc.right - kPad, rc.bottom - kPad};
                p.DrawText(m.tools[m.current].text, tr, (m.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) | DT_NOPREFIX);
            }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void RegisterToolTipClass()
{
    WNDCLASS wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ToolTipProc;
    wc.lpszClassName = TOOLTIPS_CLASS;
    RegisterClass(&wc);
}
