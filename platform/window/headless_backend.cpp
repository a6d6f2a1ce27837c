/*
 * Records under m_lock what the window system asks the screen to do (styles, shown state, opacity,
 * presents, cursors, grabs, native children) so tests can read it back, and turns injected input
 * into RawInput passed to DeliverRawInput. Time is m_clock, which only Advance moves. On the UI
 * thread Advance steps the clock from one timer deadline to the next and pumps messages at each,
 * so handlers run at the time they were due.
 */
#include "platform/window/headless_backend.h"

#include "platform/window/message_queue.h"
#include "platform/window/window_system.h"

DWORD HeadlessBackend::Now()
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_clock;
}

void HeadlessBackend::CreateTopLevel(HWND hwnd, const TopLevelInfo& info)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_styles[hwnd] = info.style;
}

void HeadlessBackend::SetTopLevelStyle(HWND hwnd, DWORD style, DWORD)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_styles[hwnd] = style;
}

void HeadlessBackend::ShowTopLevel(HWND hwnd, bool show, bool)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_shown[hwnd] = show;
}

void HeadlessBackend::SetTopLevelOpacity(HWND hwnd, BYTE alpha)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_opacity[hwnd] = alpha;
}

void HeadlessBackend::Present(HWND hwnd, const Surface&, const RECT&)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Only a per-window count is kept; the surface and rectangle are dropped.
    ++m_presents[hwnd];
}

void HeadlessBackend::SetCursorShape(HWND topLevel, const CursorData* cursor)
{
    std::lock_guard<std::mutex> g(m_lock);
    // A null cursor records -1, else its standardId; m_cursor is the last set on any window,
    // m_cursors the last per window.
    m_cursor = cursor ? cursor->standardId : -1;
    m_cursors[topLevel] = m_cursor;
}

void HeadlessBackend::GrabPointer(HWND topLevel)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_grab = topLevel;
}

std::uintptr_t HeadlessBackend::CreateNativeChild(HWND topLevel, const RECT& inTopLevel, bool visible)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Ids count up from m_nextNative and are not handed out twice.
    std::uintptr_t id = m_nextNative++;
    m_natives[id] = {topLevel, inTopLevel, visible};
    return id;
}

void HeadlessBackend::UpdateNativeChild(std::uintptr_t id, HWND topLevel, const RECT& inTopLevel, bool visible)
{
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_natives.find(id);
    // An unknown id is ignored.
    if (it != m_natives.end())
        it->second = {topLevel, inTopLevel, visible};
}

void HeadlessBackend::DestroyNativeChild(std::uintptr_t id)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_natives.erase(id);
}

void HeadlessBackend::MoveMouse(POINT pt)
{
    RawInput in;
    in.kind = RawInput::Kind::MouseMove;
    in.pt = pt;
    DeliverRawInput(in);
}

void HeadlessBackend::Press(POINT pt, int button)
{
    RawInput in;
    in.kind = RawInput::Kind::ButtonDown;
    in.pt = pt;
    in.button = button;
    DeliverRawInput(in);
}

void HeadlessBackend::Release(POINT pt, int button)
{
    RawInput in;
    in.kind = RawInput::Kind::ButtonUp;
    in.pt = pt;
    in.button = button;
    DeliverRawInput(in);
}

void HeadlessBackend::Click(POINT pt, int button)
{
    // Both halves only queue raw input; nothing is routed until the UI thread next reads messages.
    Press(pt, button);
    Release(pt, button);
}

void HeadlessBackend::KeyDown(UINT vk, wchar_t ch)
{
    RawInput in;
    in.kind = RawInput::Kind::KeyDown;
    in.vk = vk;
    in.ch = ch;
    DeliverRawInput(in);
}

void HeadlessBackend::KeyUp(UINT vk)
{
    RawInput in;
    in.kind = RawInput::Kind::KeyUp;
    in.vk = vk;
    DeliverRawInput(in);
}

void HeadlessBackend::Key(UINT vk, wchar_t ch)
{
    KeyDown(vk, ch);
    KeyUp(vk);
}

void HeadlessBackend::Wheel(POINT pt, int delta)
{
    RawInput in;
    in.kind = RawInput::Kind::Wheel;
    in.pt = pt;
    in.wheel = delta;
    DeliverRawInput(in);
}

void HeadlessBackend::Close(HWND hwnd)
{
    RawInput in;
    in.kind = RawInput::Kind::Close;
    in.target = hwnd;
    DeliverRawInput(in);
}

void HeadlessBackend::Advance(DWORD ms)
{
    WindowSystem& ws = WindowSystem::Get();
    DWORD me = GetCurrentThreadId();
    DWORD target;
    bool uiThread;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The end time is fixed from the clock at entry, before any handler can run.
        target = m_clock + ms;
    }
    {
        std::lock_guard<std::mutex> g(ws.lock);
        // backendThread belongs to the window system, so it is read under that system's lock.
        uiThread = ws.backendThread == me;
    }
    if (!uiThread) {
        {
            std::lock_guard<std::mutex> g(m_lock);
            // Off the UI thread there is no stepping: the clock jumps to the target and every
            // queue is woken so its thread looks at its timers again.
            m_clock = target;
        }
        std::lock_guard<std::mutex> g(ws.lock);
        for (auto& [id, q] : ws.queues)
            ws.Wake(*q);
        return;
    }
    // Messages already due at the starting time are handled first.
    PumpWaitingMessages();
    for (;;) {
        int delay = NextTimerDelay(me);
        DWORD now = Now();
        // Stop when no timer is pending or the next falls after the target; the signed difference
        // keeps this right across clock wrap. Example: clock 1000, Advance(50), next timer in 30:
        // the clock goes to 1030, messages are pumped, and the loop looks again.
        if (delay < 0 || static_cast<std::int32_t>(target - now) < delay)
            break;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_clock = now + static_cast<DWORD>(delay);
        }
        PumpWaitingMessages();
        if (delay == 0 && NextTimerDelay(me) == 0)
            break;  // something due keeps being due: do not spin
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The last step lands exactly on the target even when no timer is due there, then handles
        // what that time makes due.
        m_clock = target;
    }
    PumpWaitingMessages();
}

bool HeadlessBackend::FindNativeChild(std::uintptr_t id, NativeChild* out)
{
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_natives.find(id);
    if (it == m_natives.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

int HeadlessBackend::PresentCount(HWND hwnd)
{
    std::lock_guard<std::mutex> g(m_lock);
    // operator[] adds a zero entry for a window never presented.
    return m_presents[hwnd];
}

int HeadlessBackend::CursorShapeOf(HWND topLevel)
{
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_cursors.find(topLevel);
    return it != m_cursors.end() ? it->second : -1;
}

int HeadlessBackend::CursorShape()
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_cursor;
}

HWND HeadlessBackend::GrabbedWindow()
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_grab;
}

bool HeadlessBackend::IsShown(HWND hwnd)
{
    std::lock_guard<std::mutex> g(m_lock);
    // operator[] adds a false entry for a window never shown.
    return m_shown[hwnd];
}

BYTE HeadlessBackend::Opacity(HWND hwnd)
{
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_opacity.find(hwnd);
    // A window never given an opacity reads as fully opaque.
    return it == m_opacity.end() ? 255 : it->second;
}

DWORD HeadlessBackend::TopLevelStyle(HWND hwnd)
{
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_styles.find(hwnd);
    return it == m_styles.end() ? 0 : it->second;
}

HeadlessBackend& UseHeadlessBackend()
{
    // Runs once for the process; the window system owns the backend after InstallWindowBackend,
    // and the raw pointer kept here is what every later call answers.
    static HeadlessBackend* backend = [] {
        auto made = std::make_unique<HeadlessBackend>();
        HeadlessBackend* raw = made.get();
        InstallWindowBackend(std::move(made));
        return raw;
    }();
    return *backend;
}
