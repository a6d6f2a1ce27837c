// Input routing, focus, activation, capture, mouse tracking and timers.
#include "platform/window/window_system.h"

#include "platform/window/message_queue.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Milliseconds allowed between two presses for RecordClick to count them as a double click; the
// difference is taken as unsigned DWORD, so it stays right across a wrap of the clock.
constexpr DWORD kDoubleClickTime = 500;
// Cap on characters waiting in one thread queue; when a key press pushes past it, the oldest entry
// is dropped.
constexpr size_t kMaxPendingChars = 64;

// Builds the MK_ flags from the shared key table; wheel, client-area mouse and hover messages use
// it as their wParam.
WPARAM MouseKeys(WindowSystem& ws)
{
    WPARAM k = 0;
    if (ws.keyDown[VK_LBUTTON])
        k |= MK_LBUTTON;
    if (ws.keyDown[VK_RBUTTON])
        k |= MK_RBUTTON;
    if (ws.keyDown[VK_MBUTTON])
        k |= MK_MBUTTON;
    if (ws.keyDown[VK_SHIFT])
        k |= MK_SHIFT;
    if (ws.keyDown[VK_CONTROL])
        k |= MK_CONTROL;
    return k;
}

// Button 1 is right and 2 is middle; any other number, including 0, counts as the left button.
UINT ButtonVk(int button)
{
    return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON;
}

// Each button's messages come as a run of down, up and double click, so adding 1 or 2 to the down
// message gives the other two; for example WM_LBUTTONDOWN + 2 is WM_LBUTTONDBLCLK. A double click
// wins over `down`.
UINT ButtonMessage(int button, bool down, bool dbl)
{
    UINT base = button == 1 ? WM_RBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    return dbl ? base + 2 : down ? base : base + 1;
}

// The message goes to the input queue of the thread that owns `target`, and that thread is woken;
// if the thread has no queue, nothing is queued.
void PushInput(WindowSystem& ws, WindowObject* target, const MSG& m)
{
    if (ThreadQueue* q = ws.Queue(target->thread)) {
        q->input.push_back(m);
        ws.Wake(*q);
    }
}

// Does nothing while the pointer stays in the same window, so tracking survives moves inside it.
// WM_MOUSELEAVE goes out only when the window being left is the one armed by TrackMouseEvent, and
// that arming is then used up; hover tracking for that window is dropped without a message.
void LeaveWindow(WindowSystem& ws, HWND newWindow)
{
    if (ws.mouseWindow == newWindow)
        return;
    if (ws.trackLeave && ws.trackLeave == ws.mouseWindow) {
        if (WindowObject* old = ws.Find(ws.trackLeave))
            PushInput(ws, old, MSG{old->handle, WM_MOUSELEAVE, 0, 0, ws.Now(), ws.cursorPos});
        ws.trackLeave = nullptr;
    }
    if (ws.trackHover == ws.mouseWindow)
        ws.trackHover = nullptr;
    ws.mouseWindow = newWindow;
}

// Takes the oldest raw event and brings the key, button and cursor state up to it.
bool TakeRawInput(WindowSystem& ws, RawInput& in, DWORD& now)
{
    std::lock_guard<std::mutex> g(ws.lock);
    if (ws.raw.empty())
        return false;
    in = ws.raw.front();
    ws.raw.pop_front();
    now = ws.Now();
    using K = RawInput::Kind;
    // Only pointer events carry a position; key events leave the cursor where it was.
    if (in.kind == K::MouseMove || in.kind == K::ButtonDown || in.kind == K::ButtonUp || in.kind == K::Wheel)
        ws.cursorPos = in.pt;
    if (in.kind == K::ButtonDown)
        ws.keyDown[ButtonVk(in.button)] = 1;
    if (in.kind == K::ButtonUp)
        ws.keyDown[ButtonVk(in.button)] = 0;
    // The key table has 256 entries, so virtual keys at or above 256 do not change key state.
    if (in.kind == K::KeyDown && in.vk < 256)
        ws.keyDown[in.vk] = 1;
    if (in.kind == K::KeyUp && in.vk < 256)
        ws.keyDown[in.vk] = 0;
    return true;
}

// Events about a whole window or the display; false when `in` is none of them.
bool RouteWindowEvent(WindowSystem& ws, const RawInput& in)
{
    using K = RawInput::Kind;
    switch (in.kind) {
    case K::Close:
        // A close request becomes SC_CLOSE, so the window's own system-command handling decides
        // whether it really closes.
        PostMessage(in.target, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case K::Moved: {
        // A size of zero or less in either dimension means only the position changed, so the size
        // is kept through SWP_NOSIZE.
        const bool sized = in.size.cx > 0 && in.size.cy > 0;
        SetWindowPos(in.target, nullptr, in.pt.x, in.pt.y, in.size.cx, in.size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0 : SWP_NOSIZE));
        return true;
    }
    case K::Iconified:
    case K::Restored:
        FollowDesktopState(in.target, in.kind == K::Iconified);
        return true;
    case K::DisplayLost: {
        {
            std::lock_guard<std::mutex> g(ws.lock);
            ws.displayLost = true;
        }
        // The flag is set under the lock before the quit is posted, so code that sees the quit can
        // read why it happened.
        PostQuitMessage(1);
        return true;
    }
    case K::PointerLeft: {
        std::lock_guard<std::mutex> g(ws.lock);
        // The pointer is in no window now; a tracked window still gets its WM_MOUSELEAVE.
        LeaveWindow(ws, nullptr);
        return true;
    }
    default:
        return false;
    }
}

// A key goes to the focus window, or the active one when nothing has focus.
void RouteKey(WindowSystem& ws, const RawInput& in, DWORD now)
{
    std::lock_guard<std::mutex> g(ws.lock);
    WindowObject* target = ws.Find(ws.focus);
    if (!target)
        target = ws.Find(ws.active);
    if (!target || !ws.EnabledChain(target))
        return;
    bool down = in.kind == RawInput::Kind::KeyDown;
    // Key down carries a repeat count of 1; key up also sets bits 30 and 31, the previous-state
    // and transition bits.
    LPARAM lp = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    MSG m{target->handle, down ? WM_KEYDOWN : WM_KEYUP, in.vk, lp, now, ws.cursorPos};
    PushInput(ws, target, m);
    // The character is kept apart from the input queue, paired with its key-down message; at most
    // kMaxPendingChars wait per thread.
    if (down && in.ch)
        if (ThreadQueue* q = ws.Queue(target->thread)) {
            q->keyChars.emplace_back(m, in.ch);
            if (q->keyChars.size() > kMaxPendingChars)
                q->keyChars.pop_front();
        }
}

// Result of pointer hit testing. `hit` stays HTCLIENT for captured and wheel events, because those
// are not hit tested.
struct PointerTarget {
    HWND window = nullptr;
    LRESULT hit = HTCLIENT;
    bool captured = false;
};

// The capture window takes every pointer event; otherwise the window under
// the point, asked for its hit code (the wheel goes to the focus window).
PointerTarget FindPointerTarget(WindowSystem& ws, const RawInput& in)
{
    using K = RawInput::Kind;
    PointerTarget t;
    {
        LockedWindow cap(ws.capture);
        t.captured = cap != nullptr;
        if (cap) {
            t.window = cap->handle;
        } else if (in.kind == K::Wheel) {
            WindowObject* f = ws.Find(ws.focus);
            t.window = f ? f->handle : nullptr;
        } else if (WindowObject* w = WindowAtScreenPoint(ws, in.pt)) {
            t.window = w->handle;
        }
    }
    // A window answering HTTRANSPARENT hands the point to its parent. When even the top-level
    // window is transparent, `window` becomes null and EnterPointerWindow drops the event.
    if (!t.captured && t.window && in.kind != K::Wheel) {
        for (;;) {
            t.hit = SendMessage(t.window, WM_NCHITTEST, 0, PointToLParam(in.pt));
            if (t.hit != HTTRANSPARENT)
                break;
            HWND parent = GetAncestor(t.window, GA_PARENT);
            if (!parent) {
                t.window = nullptr;
                break;
            }
            t.window = parent;
        }
    }
    return t;
}

// Moves the pointer into the target's window and restarts hover timing when
// it moved; false when the target takes no input.
bool EnterPointerWindow(WindowSystem& ws, const PointerTarget& t, const RawInput& in, DWORD now)
{
    LockedWindow w(t.window);
    // A disabled window (or one inside a disabled window) gets no input.
    if (!w || t.hit == HTERROR || t.hit == HTNOWHERE || !ws.EnabledChain(w)) {
        LeaveWindow(ws, nullptr);
        return false;
    }
    LeaveWindow(ws, t.window);
    // Hover timing restarts only when the pointer moves more than 2 pixels from where it started;
    // from (100,100) a move to (103,100) restarts it, while (102,102) does not.
    if (ws.trackHover == t.window && in.kind == RawInput::Kind::MouseMove &&
        (std::abs(in.pt.x - ws.hoverPoint.x) > 2 || std::abs(in.pt.y - ws.hoverPoint.y) > 2)) {
        ws.hoverStart = now;
        ws.hoverPoint = in.pt;
    }
    return true;
}

// Asks for the cursor shape and, on a click into an inactive top window, whether
// to activate it; false when the window eats the click.
bool ActivateOnClick(const PointerTarget& t, const RawInput& in)
{
    using K = RawInput::Kind;
    UINT mouseMsg = in.kind == K::MouseMove ? WM_MOUSEMOVE : ButtonMessage(in.button, in.kind == K::ButtonDown, false);
    // Captured and wheel events get no WM_SETCURSOR; the high word names the mouse message that
    // would follow.
    if (!t.captured && in.kind != K::Wheel)
        SendMessage(t.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(t.window),
                    MAKELPARAM(static_cast<WORD>(t.hit), static_cast<WORD>(mouseMsg)));
    // Only an uncaptured press can activate; every other event is delivered as it is.
    if (in.kind != K::ButtonDown || t.captured)
        return true;
    HWND top = GetAncestor(t.window, GA_ROOT);
    // There is nothing to activate when the root is already the active window.
    if (!top || top == GetActiveWindow())
        return true;
    LRESULT ma = SendMessage(t.window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                             MAKELPARAM(static_cast<WORD>(t.hit), static_cast<WORD>(mouseMsg)));
    // MA_ACTIVATE activates and delivers, MA_ACTIVATEANDEAT activates and drops, MA_NOACTIVATE
    // only delivers, and MA_NOACTIVATEANDEAT does neither.
    if (ma != MA_NOACTIVATE && ma != MA_NOACTIVATEANDEAT)
        SetActiveWindow(top);
    return ma != MA_ACTIVATEANDEAT && ma != MA_NOACTIVATEANDEAT;
}

// Whether this press makes a double click with the last one, which it then becomes.
bool RecordClick(WindowSystem& ws, const WindowObject& w, const RawInput& in, DWORD now)
{
    // Needs CS_DBLCLKS on the class, the same window and button, a press no more than
    // kDoubleClickTime later and within 2 pixels, and a last press that was not itself a double
    // click. Presses at 1000, 1300 and 1450 ms on one spot give down, double, down.
    bool dbl = (w.cls->style & CS_DBLCLKS) && ws.lastClickWindow == w.handle && ws.lastClickButton == in.button &&
               !ws.lastClickWasDouble && now - ws.lastClickTime <= kDoubleClickTime &&
               std::abs(in.pt.x - ws.lastClickPoint.x) <= 2 && std::abs(in.pt.y - ws.lastClickPoint.y) <= 2;
    // Every press is recorded, even when it does not make a double click, so it can pair with the
    // next one.
    ws.lastClickWindow = w.handle;
    ws.lastClickButton = in.button;
    ws.lastClickTime = now;
    ws.lastClickPoint = in.pt;
    ws.lastClickWasDouble = dbl;
    return dbl;
}

// Queues the pointer message itself: wheel, client-area or frame message.
void PostPointerMessage(WindowSystem& ws, const PointerTarget& t, const RawInput& in, DWORD now)
{
    using K = RawInput::Kind;
    LockedWindow w(t.window);
    if (!w)
        return;
    MSG m{t.window, 0, 0, 0, now, in.pt};
    if (in.kind == K::Wheel) {
        m.message = WM_MOUSEWHEEL;
        // The wheel delta goes into the high word as a signed 16-bit value; the point stays in
        // screen coordinates, unlike client-area messages.
        m.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys(ws)), static_cast<WORD>(static_cast<SHORT>(in.wheel)));
        m.lParam = PointToLParam(in.pt);
        PushInput(ws, w, m);
        return;
    }
    // Only presses go through RecordClick, so a release does not break a pending double click.
    bool dbl = in.kind == K::ButtonDown && RecordClick(ws, *w, in, now);
    UINT clientMsg = in.kind == K::MouseMove ? WM_MOUSEMOVE : ButtonMessage(in.button, in.kind == K::ButtonDown, dbl);
    if (t.hit == HTCLIENT) {
        POINT o = ws.ClientScreenOrigin(w);
        m.message = clientMsg;
        m.wParam = MouseKeys(ws);
        // Client messages carry the point relative to the client origin; a press at screen
        // (300,200) in a client starting at (250,180) is sent as (50,20).
        m.lParam = PointToLParam({in.pt.x - o.x, in.pt.y - o.y});
    } else {
        // The frame messages keep the same order as the client ones, so shifting by the offset
        // between WM_MOUSEMOVE and WM_NCMOUSEMOVE maps each one; WM_LBUTTONDBLCLK becomes
        // WM_NCLBUTTONDBLCLK, and wParam holds the hit code.
        m.message = clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = static_cast<WPARAM>(t.hit);
        m.lParam = PointToLParam(in.pt);
    }
    PushInput(ws, w, m);
}

}  // namespace

// Returns false only when no raw event was waiting. Any event taken, even one that is dropped,
// returns true, so callers can loop until false. Window events are checked first, then keys, then
// pointer events.
bool RouteOneRawInput()
{
    WindowSystem& ws = WindowSystem::Get();
    RawInput in;
    DWORD now;
    if (!TakeRawInput(ws, in, now))
        return false;
    if (RouteWindowEvent(ws, in))
        return true;
    if (in.kind == RawInput::Kind::KeyDown || in.kind == RawInput::Kind::KeyUp) {
        RouteKey(ws, in, now);
        return true;
    }
    PointerTarget target = FindPointerTarget(ws, in);
    if (!EnterPointerWindow(ws, target, in, now))
        return true;
    if (ActivateOnClick(target, in))
        PostPointerMessage(ws, target, in, now);
    return true;
}

// --- timers ------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    DWORD me = GetCurrentThreadId();
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    DWORD thread = me;
    // A timer without a window belongs to the calling thread and ignores the `id` passed in,
    // taking one made from the current order counter.
    if (hwnd) {
        if (!w)
            return 0;
        thread = w->thread;
    } else {
        id = 0x7000 + ws.timerOrder;
    }
    // Intervals below 10 ms are raised to 10.
    elapse = std::max<UINT>(elapse, 10);
    DWORD now = ws.Now();
    // Setting a window timer again with the same id only resets its interval, due time and
    // callback. Timers without a window never match here, so each call adds a new one.
    for (TimerEntry& t : ws.timers)
        if (t.hwnd == hwnd && t.id == id && hwnd) {
            t.elapse = elapse;
            t.due = now + elapse;
            t.proc = proc;
            t.order = ++ws.timerOrder;
            return id;
        }
    ws.timers.push_back({hwnd, thread, id, elapse, now + elapse, proc, ++ws.timerOrder});
    if (ThreadQueue* q = ws.Queue(thread))
        ws.Wake(*q);
    return hwnd ? (id ? id : 1) : id;
}

// Removes every timer with this window and id; returns FALSE when none matched.
BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    auto it = std::remove_if(ws.timers.begin(), ws.timers.end(),
                             [&](const TimerEntry& t) { return t.hwnd == hwnd && t.id == id; });
    bool found = it != ws.timers.end();
    ws.timers.erase(it, ws.timers.end());
    return found ? TRUE : FALSE;
}

bool FindTimerMessage(DWORD thread, HWND filter, bool remove, MSG* out)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    DWORD now = ws.Now();
    TimerEntry* best = nullptr;
    for (TimerEntry& t : ws.timers) {
        // The signed difference keeps a due time correct across a wrap of the clock; due
        // 0xFFFFFFF0 at now 0x10 gives +0x20, so the timer is due.
        if (t.thread != thread || static_cast<std::int32_t>(now - t.due) < 0)
            continue;
        if (filter && !MessageMatches(ws, MSG{t.hwnd, WM_TIMER, 0, 0, 0, {}}, filter, 0, 0))
            continue;
        // The timer due earliest wins; on equal due times the lower order, meaning set or fired
        // longer ago, wins.
        if (!best || static_cast<std::int32_t>(t.due - best->due) < 0 || (t.due == best->due && t.order < best->order))
            best = &t;
    }
    if (!best)
        return false;
    *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, ws.cursorPos};
    // Taking the message reschedules from now, not from the old due time, so intervals that were
    // missed do not pile up; the new order puts it behind timers with the same due time. A peek
    // leaves the timer due.
    if (remove) {
        best->due = now + best->elapse;
        best->order = ++ws.timerOrder;
    }
    return true;
}

// Milliseconds until this thread's next timer or hover deadline: 0 when one is overdue and -1 when
// there is none. Due 1500 at now 1200 gives 300.
int NextTimerDelay(DWORD thread)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    DWORD now = ws.Now();
    long best = -1;
    auto consider = [&](DWORD due) {
        long d = std::max<long>(0, static_cast<std::int32_t>(due - now));
        if (best < 0 || d < best)
            best = d;
    };
    for (const TimerEntry& t : ws.timers)
        if (t.thread == thread)
            consider(t.due);
    if (WindowObject* h = ws.Find(ws.trackHover))
        if (h->thread == thread)
            consider(ws.hoverStart + ws.hoverTime);
    return static_cast<int>(best);
}

// Timers, focus and tracking of a window that goes; under the lock.
void ForgetWindowInput(HWND hwnd)
{
    WindowSystem& ws = WindowSystem::Get();
    ws.timers.erase(std::remove_if(ws.timers.begin(), ws.timers.end(), [&](const TimerEntry& t) { return t.hwnd == hwnd; }),
                    ws.timers.end());
    if (ws.focus == hwnd)
        ws.focus = nullptr;
    // A capture dropped this way also releases the pointer grab in the backend, but no
    // WM_CAPTURECHANGED is sent.
    if (ws.capture == hwnd) {
        ws.capture = nullptr;
        if (ws.backend)
            ws.backend->GrabPointer(nullptr);
    }
    if (ws.mouseWindow == hwnd)
        ws.mouseWindow = nullptr;
    if (ws.trackLeave == hwnd)
        ws.trackLeave = nullptr;
    if (ws.trackHover == hwnd)
        ws.trackHover = nullptr;
    if (ws.lastClickWindow == hwnd)
        ws.lastClickWindow = nullptr;
    if (ws.active == hwnd)
        ws.active = nullptr;
}

// --- mouse tracking ------------------------------------------------------------

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme)
{
    if (!tme)
        return FALSE;
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    // A cancel clears tracking only if it is set for this exact window.
    if (tme->dwFlags & TME_CANCEL) {
        if ((tme->dwFlags & TME_LEAVE) && ws.trackLeave == tme->hwndTrack)
            ws.trackLeave = nullptr;
        if ((tme->dwFlags & TME_HOVER) && ws.trackHover == tme->hwndTrack)
            ws.trackHover = nullptr;
        return TRUE;
    }
    WindowObject* w = ws.Find(tme->hwndTrack);
    if (!w)
        return FALSE;
    if (tme->dwFlags & TME_LEAVE) {
        // When the pointer is not in the window, leave tracking is not armed; WM_MOUSELEAVE is
        // queued at once.
        if (ws.mouseWindow != tme->hwndTrack)
            PushInput(ws, w, MSG{w->handle, WM_MOUSELEAVE, 0, 0, ws.Now(), ws.cursorPos});
        else
            ws.trackLeave = tme->hwndTrack;
    }
    // Hover is armed only while the pointer is inside the window; HOVER_DEFAULT means 400 ms.
    if ((tme->dwFlags & TME_HOVER) && ws.mouseWindow == tme->hwndTrack) {
        ws.trackHover = tme->hwndTrack;
        ws.hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? 400 : tme->dwHoverTime;
        ws.hoverStart = ws.Now();
        ws.hoverPoint = ws.cursorPos;
        // The wake lets the owning thread work out its wait again, now including the hover
        // deadline from NextTimerDelay.
        if (ThreadQueue* q = ws.Queue(w->thread))
            ws.Wake(*q);
    }
    return TRUE;
}

bool FindHoverMessage(DWORD thread, MSG* out)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    WindowObject* w = ws.Find(ws.trackHover);
    if (!w || w->thread != thread || ws.mouseWindow != ws.trackHover)
        return false;
    DWORD now = ws.Now();
    // Not yet due; the signed difference handles clock wrap as it does for timers.
    if (static_cast<std::int32_t>(now - (ws.hoverStart + ws.hoverTime)) < 0)
        return false;
    POINT o = ws.ClientScreenOrigin(w);
    *out = MSG{w->handle, WM_MOUSEHOVER, MouseKeys(ws), PointToLParam({ws.cursorPos.x - o.x, ws.cursorPos.y - o.y}),
               now, ws.cursorPos};
    // Hover fires only once; the window must call TrackMouseEvent again to get another.
    ws.trackHover = nullptr;
    return true;
}

BOOL GetCursorPos(POINT* pt)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    if (!pt)
        return FALSE;
    *pt = ws.cursorPos;
    return TRUE;
}

SHORT GetKeyState(int vk)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    // Only the pressed bit 0x8000 is reported, from the same table the routed input updates; vk
    // outside 0–255 reads as up.
    return vk >= 0 && vk < 256 && ws.keyDown[vk] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vk)
{
    // Reads the same table as GetKeyState, so it shows state only as far as routing has got.
    return GetKeyState(vk);
}

// --- focus, activation, capture ------------------------------------------------

HWND SetFocus(HWND hwnd)
{
    WindowSystem& ws = WindowSystem::Get();
    HWND old;
    HWND top = nullptr;
    {
        LockedWindow w(hwnd);
        old = ws.focus;
        if (hwnd) {
            // Focus can go only to an existing, enabled window owned by the calling thread;
            // otherwise nothing changes and null is returned.
            if (!w || w->thread != CurrentQueue().id || !ws.EnabledChain(w))
                return nullptr;
            if (old == hwnd)
                return old;
            top = ws.TopLevelOf(w)->handle;
        }
    }
    // Activation runs outside the lock because it sends messages; its handlers may destroy the
    // window or move focus, so both are checked again below.
    if (top && GetActiveWindow() != top)
        SetActiveWindow(top);
    {
        LockedWindow w(hwnd);
        if (hwnd && !w)
            return nullptr;
        old = ws.focus;
        if (old == hwnd)
            return old;
        ws.focus = hwnd;
    }
    // The old window hears WM_KILLFOCUS first; WM_SETFOCUS follows only if focus is still on
    // `hwnd` afterwards, since that handler may move focus again.
    if (old && IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && GetFocus() == hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus()
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    return ws.focus;
}

HWND SetActiveWindow(HWND hwnd)
{
    WindowSystem& ws = WindowSystem::Get();
    HWND old;
    {
        LockedWindow found(hwnd);
        if (hwnd) {
            if (!found)
                return nullptr;
            // Any window stands for its top-level window; a disabled top-level window cannot be
            // activated.
            WindowObject* w = ws.TopLevelOf(found);
            if (!ws.EnabledChain(w))
                return nullptr;
            hwnd = w->handle;
        }
        old = ws.active;
        // Activating the window that is already active sends nothing.
        if (old == hwnd)
            return old;
        ws.active = hwnd;
    }
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(hwnd));
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    // Clearing activation also clears focus.
    if (!hwnd) {
        SetFocus(nullptr);
        return old;
    }
    // Raised with SWP_NOACTIVATE so the move does not start activation again.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Deactivation handlers may have changed the active window meanwhile; activation messages go
    // only if `hwnd` is still active.
    if (GetActiveWindow() == hwnd) {
        if (WindowBackend* b = CurrentWindowBackend())
            b->ActivateTopLevel(hwnd);
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    }
    return old;
}

HWND GetActiveWindow()
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    return ws.active;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // TRUE is returned for any live window, even one SetActiveWindow refused.
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

HWND SetCapture(HWND hwnd)
{
    WindowSystem& ws = WindowSystem::Get();
    HWND old;
    HWND top;
    {
        LockedWindow w(hwnd);
        // For an invalid window the current capture is kept and null is returned.
        if (!w)
            return nullptr;
        old = ws.capture;
        ws.capture = hwnd;
        top = ws.TopLevelOf(w)->handle;
    }
    // The backend grabs the pointer for the whole top-level window; routing then sends every
    // pointer event to `hwnd` through FindPointerTarget.
    if (WindowBackend* b = CurrentWindowBackend())
        b->GrabPointer(top);
    // Setting the same window again sends no WM_CAPTURECHANGED.
    if (old && old != hwnd && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    WindowSystem& ws = WindowSystem::Get();
    HWND old;
    {
        std::lock_guard<std::mutex> g(ws.lock);
        old = ws.capture;
        ws.capture = nullptr;
    }
    if (WindowBackend* b = CurrentWindowBackend())
        b->GrabPointer(nullptr);
    // The window that lost capture is told, with lParam 0 as no window takes over; TRUE is
    // returned even when nothing was captured.
    if (old && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    return ws.capture;
}
