/*
 * Holds the window layer's shared state and moves messages between threads. One process-wide
 * WindowSystem, reached through Get and guarded by its single lock, keeps the windows, a queue per
 * thread and the backend. Posts, cross-thread sends, routed input and quit requests land in the
 * target thread's ThreadQueue, and Wake rouses that thread, or the backend when that thread reads
 * backend events. Retrieve takes from a queue in a fixed order: incoming sends, posted, routed
 * input, raw input routing, quit, then paint, hover and timer. DeliverMessage runs procedures
 * without the lock and holds WM_NCDESTROY back until no handler of the window is still running.
 */
#include "platform/window/window_system.h"

#include "platform/window/message_queue.h"
#include "platform/system/process_info.h"

#include <atomic>
#include <chrono>

WindowSystem& WindowSystem::Get()
{
    // The pointer is never deleted, so no destructor of the shared state runs at process exit
    // while thread-local queues may still use its lock.
    static WindowSystem* system = new WindowSystem;  // outlives every thread's queue
    return *system;
}

WindowObject* WindowSystem::Find(HWND h)
{
    auto it = windows.find(h);
    // A window kept only for its pending WM_NCDESTROY has alive false, so it counts as gone here;
    // FindAny still returns it.
    return it != windows.end() && it->second->alive ? it->second.get() : nullptr;
}

WindowPtr WindowSystem::FindAny(HWND h)
{
    auto it = windows.find(h);
    // The shared pointer it returns keeps the object usable after FinishDestroy erases it from the
    // map.
    return it != windows.end() ? it->second : nullptr;
}

ThreadQueue* WindowSystem::Queue(DWORD thread)
{
    auto it = queues.find(thread);
    return it != queues.end() ? it->second : nullptr;
}

void WindowSystem::Wake(ThreadQueue& q)
{
    // The flag is set before notifying, so a thread that reaches WaitOnQueue only later still sees
    // the wake and returns at once.
    q.woken = true;
    q.changed.notify_all();
    // The backend thread may be blocked inside the backend's own Wait rather than on the condition
    // variable, so the backend is woken as well.
    if (q.id == backendThread && backend)
        backend->Wake();
}

WindowObject* WindowSystem::TopLevelOf(WindowObject* w)
{
    while (w && w->IsChild())
        w = w->parent;
    return w;
}

POINT WindowSystem::ScreenOrigin(WindowObject* w)
{
    // A child's rect is in its parent's client coordinates, so it is offset by the parent's client
    // origin. Example: a top-level at (100,50) with client offset (4,23) and a child at (10,5)
    // puts the child at (114,78) on screen.
    if (!w->IsChild())
        return {w->rect.left, w->rect.top};
    POINT p = ClientScreenOrigin(w->parent);
    return {p.x + w->rect.left, p.y + w->rect.top};
}

POINT WindowSystem::ClientScreenOrigin(WindowObject* w)
{
    POINT p = ScreenOrigin(w);
    return {p.x + w->client.left, p.y + w->client.top};
}

POINT WindowSystem::FrameOrigin(WindowObject* w)
{
    // Frame coordinates start at the top-level's own corner; each child level adds its parent's
    // client offset and its own rect position.
    if (!w->IsChild())
        return {0, 0};
    POINT p = FrameOrigin(w->parent);
    return {p.x + w->parent->client.left + w->rect.left, p.y + w->parent->client.top + w->rect.top};
}

bool WindowSystem::VisibleChain(WindowObject* w)
{
    // Every level up to the top-level must carry WS_VISIBLE and must not be iconic.
    for (; w; w = w->IsChild() ? w->parent : nullptr)
        if (!(w->style & WS_VISIBLE) || w->iconic)
            return false;
    return true;
}

bool WindowSystem::EnabledChain(WindowObject* w)
{
    for (; w; w = w->IsChild() ? w->parent : nullptr)
        if (w->style & WS_DISABLED)
            return false;
    return true;
}

DWORD WindowSystem::Now()
{
    // The backend's clock is used when a backend is installed, so timestamps agree with backend
    // input.
    return backend ? backend->Now() : GetTickCount();
}

// --- thread queues -----------------------------------------------------------

namespace {

// Process-wide on purpose: thread ids are unique in the process.
std::atomic<DWORD> g_nextThreadId{0x100};

// One per thread, through the thread_local in CurrentQueue: it enters the queue in the map when
// the thread first asks for it and takes it out when the thread ends.
struct QueueHolder {
    ThreadQueue queue;
    QueueHolder()
    {
        queue.id = g_nextThreadId++;
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.lock);
        ws.queues[queue.id] = &queue;
    }
    ~QueueHolder()
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.lock);
        // With the queue out of the map, SendMessage and PostMessage can no longer find it, so the
        // loop below sees every send that will ever reach it.
        ws.queues.erase(queue.id);
        // Senders waiting on this thread get 0 rather than waiting for ever.
        for (auto& rec : queue.sent) {
            rec->done = true;
            if (ThreadQueue* sender = ws.Queue(rec->sender))
                ws.Wake(*sender);
        }
        // Clearing it lets DeliverRawInput pick a new reading thread.
        if (ws.backendThread == queue.id)
            ws.backendThread = 0;
    }
};

// Process-wide on purpose: the window wrappers' hook, set while the library loads.
PreTranslateHook g_preTranslate = nullptr;

}  // namespace

ThreadQueue& CurrentQueue()
{
    thread_local QueueHolder holder;
    return holder.queue;
}

DWORD GetCurrentThreadId()
{
    return CurrentQueue().id;
}

// The caller holds the lock in `held`. A wake that came before the call is used up without waiting
// at all.
void WaitOnQueue(std::unique_lock<std::mutex>& held, ThreadQueue& q, int timeoutMs)
{
    WindowSystem& ws = WindowSystem::Get();
    if (q.woken) {
        q.woken = false;
        return;
    }
    if (q.id == ws.backendThread && ws.backend && ws.backend->HasEventSource()) {
        WindowBackend* backend = ws.backend.get();
        // The lock is dropped while the backend blocks, since raw input and other threads need it;
        // the backend's own Wake ends this wait.
        held.unlock();
        backend->Wait(timeoutMs);
        held.lock();
    } else if (timeoutMs < 0) {
        q.changed.wait(held, [&] { return q.woken; });
    } else {
        q.changed.wait_for(held, std::chrono::milliseconds(timeoutMs), [&] { return q.woken; });
    }
    // Cleared so that the next call blocks again until a new wake.
    q.woken = false;
}

void InstallWindowBackend(std::unique_ptr<WindowBackend> backend)
{
    // The calling thread becomes the one that reads raw input and whose waits go through the
    // backend.
    DWORD me = GetCurrentThreadId();
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    ws.backend = std::move(backend);
    ws.backendThread = me;
}

WindowBackend* CurrentWindowBackend()
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    return ws.backend.get();
}

void DeliverRawInput(const RawInput& input)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    // Raw input goes into one process-wide queue; only the backend thread routes it into thread
    // queues.
    ws.raw.push_back(input);
    DWORD reader = ws.backendThread;
    if (!reader) {
        // No backend yet: the thread that injects reads its own input.
        ws.backendThread = CurrentQueue().id;
        reader = ws.backendThread;
    }
    if (ThreadQueue* q = ws.Queue(reader))
        ws.Wake(*q);
}

// --- delivery ----------------------------------------------------------------

LRESULT DeliverMessage(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kInvokeMessage)
        return (*reinterpret_cast<const std::function<LRESULT()>*>(lParam))();
    WindowSystem& ws = WindowSystem::Get();
    WNDPROC proc;
    {
        std::lock_guard<std::mutex> g(ws.lock);
        // The procedure is read under the lock because SetWindowLongPtr may swap it from another
        // thread.
        proc = w->proc;
        // While depth is above 0, DestroyWindow only marks WM_NCDESTROY as due instead of sending
        // it.
        ++w->depth;
    }
    // The procedure runs without the lock, so it may call any function of the layer that takes it.
    LRESULT result = proc ? proc(w->handle, msg, wParam, lParam) : 0;
    bool finish;
    {
        std::lock_guard<std::mutex> g(ws.lock);
        --w->depth;
        // Only the outermost handler of the window, when depth returns to 0, sends the
        // WM_NCDESTROY that was held back.
        finish = w->depth == 0 && w->ncDestroyDue;
        if (finish)
            w->ncDestroyDue = false;
    }
    if (finish)
        FinishDestroy(w);
    return result;
}

void HandleIncomingSends()
{
    WindowSystem& ws = WindowSystem::Get();
    ThreadQueue& q = CurrentQueue();
    for (;;) {
        std::shared_ptr<SendRecord> rec;
        WindowPtr w;
        {
            std::lock_guard<std::mutex> g(ws.lock);
            if (q.sent.empty())
                return;
            // One record is taken at a time, and the lock is released around delivery so the
            // procedure can send in its turn.
            rec = q.sent.front();
            q.sent.pop_front();
            // Only a live window gets the message, and the shared pointer keeps it alive during
            // delivery; a send to a window that has gone is answered 0.
            if (WindowObject* found = ws.Find(rec->hwnd))
                w = ws.FindAny(found->handle);
        }
        LRESULT result = w ? DeliverMessage(w, rec->msg, rec->wParam, rec->lParam) : 0;
        std::lock_guard<std::mutex> g(ws.lock);
        rec->result = result;
        rec->done = true;
        if (ThreadQueue* sender = ws.Queue(rec->sender))
            ws.Wake(*sender);
    }
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& ws = WindowSystem::Get();
    ThreadQueue& me = CurrentQueue();
    WindowPtr w;
    auto rec = std::make_shared<SendRecord>();
    {
        LockedWindow found(hwnd);
        if (!found)
            return 0;
        w = ws.FindAny(hwnd);
        // Sends to a window of the calling thread skip the queue and are delivered directly.
        if (found->thread != me.id) {
            ThreadQueue* target = ws.Queue(found->thread);
            if (!target)
                return 0;
            *rec = SendRecord{hwnd, msg, wParam, lParam, 0, false, me.id};
            target->sent.push_back(rec);
            ws.Wake(*target);
            // Clearing w marks the cross-thread path, where the answer comes back through rec.
            w.reset();
        }
    }
    if (w)
        return DeliverMessage(w, msg, wParam, lParam);
    // While waiting, messages sent to this thread's own windows are still handled,
    // so two threads sending to each other do not lock up.
    for (;;) {
        HandleIncomingSends();
        std::unique_lock<std::mutex> g(ws.lock);
        if (rec->done)
            return rec->result;
        // Sends that arrived during the wait are handled before sleeping again, which is why the
        // predicate also wakes on a non-empty queue.
        if (!me.sent.empty())
            continue;
        me.changed.wait(g, [&] { return rec->done || !me.sent.empty(); });
    }
}

// Runs fn inline on the owning thread, and otherwise hands its address to that thread in a
// kInvokeMessage send and blocks until it has run; 0 when the handle names no live window or the
// owning thread has ended.
LRESULT RunOnOwnerThread(HWND hwnd, const std::function<LRESULT()>& fn)
{
    DWORD owner;
    {
        LockedWindow w(hwnd);
        if (!w)
            return 0;
        owner = w->thread;
    }
    if (owner == GetCurrentThreadId())
        return fn();
    return SendMessage(hwnd, kInvokeMessage, 0, reinterpret_cast<LPARAM>(&fn));
}

LRESULT RunOnWindowThread(HWND hwnd, const std::function<LRESULT()>& fn)
{
    // An empty function is never run and yields 0.
    return fn ? RunOnOwnerThread(hwnd, fn) : 0;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The time is taken before LockedWindow takes the lock.
    DWORD now = WindowSystem::Get().Now();
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    ThreadQueue* target = nullptr;
    // A null handle posts a thread message to the caller's own queue.
    if (!hwnd) {
        target = &CurrentQueue();
    } else {
        if (!w)
            return FALSE;
        target = ws.Queue(w->thread);
    }
    if (!target)
        return FALSE;
    // Each posted message records the cursor position at the time it was posted.
    target->posted.push_back(MSG{hwnd, msg, wParam, lParam, now, ws.cursorPos});
    ws.Wake(*target);
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& ws = WindowSystem::Get();
    DWORD now = ws.Now();
    std::lock_guard<std::mutex> g(ws.lock);
    ThreadQueue* target = ws.Queue(threadId);
    if (!target)
        return FALSE;
    target->posted.push_back(MSG{nullptr, msg, wParam, lParam, now, ws.cursorPos});
    ws.Wake(*target);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    WindowSystem& ws = WindowSystem::Get();
    ThreadQueue& q = CurrentQueue();
    std::lock_guard<std::mutex> g(ws.lock);
    // Only a flag and a code are kept: a second call before retrieval overwrites the code, and
    // Retrieve hands out WM_QUIT only once posted and routed input are exhausted.
    q.quit = true;
    q.quitCode = exitCode;
    ws.Wake(q);
}

bool MessageMatches(WindowSystem& ws, const MSG& m, HWND filter, UINT min, UINT max)
{
    // When min and max are both 0, every message passes the range test.
    if (min || max) {
        if (m.message < min || m.message > max)
            return false;
    }
    if (!filter)
        return true;
    // The filter matches the message's window or any window it descends from by child links.
    for (WindowObject* w = ws.Find(m.hwnd); w; w = w->IsChild() ? w->parent : nullptr)
        if (w->handle == filter)
            return true;
    return false;
}

namespace {

bool TakeFrom(WindowSystem& ws, std::deque<MSG>& queue, MSG* out, HWND filter, UINT min, UINT max, bool remove)
{
    for (auto it = queue.begin(); it != queue.end();) {
        // A message for a window that is no longer alive is dropped as the scan passes it, even
        // when remove is false.
        if (it->hwnd && !ws.Find(it->hwnd)) {
            it = queue.erase(it);  // its window is gone
            continue;
        }
        // The first match in queue order wins; later matches stay queued.
        if (MessageMatches(ws, *it, filter, min, max)) {
            *out = *it;
            if (remove)
                queue.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

bool InRange(UINT msg, UINT min, UINT max)
{
    return (!min && !max) || (msg >= min && msg <= max);
}

bool Retrieve(MSG* out, HWND filter, UINT min, UINT max, UINT flags)
{
    WindowSystem& ws = WindowSystem::Get();
    ThreadQueue& q = CurrentQueue();
    bool remove = (flags & PM_REMOVE) != 0;
    // Sends are handled first and never returned to the caller.
    HandleIncomingSends();
    bool reader;
    WindowBackend* backend;
    {
        std::lock_guard<std::mutex> g(ws.lock);
        // Cleared here since the caller is about to look at everything queued.
        q.woken = false;
        reader = ws.backendThread == q.id;
        backend = ws.backend.get();
    }
    if (reader && backend && backend->HasEventSource())
        backend->Poll([](const RawInput& in) {
            WindowSystem& s = WindowSystem::Get();
            std::lock_guard<std::mutex> g(s.lock);
            s.raw.push_back(in);
        });
    for (;;) {
        {
            std::lock_guard<std::mutex> g(ws.lock);
            if (TakeFrom(ws, q.posted, out, filter, min, max, remove) ||
                TakeFrom(ws, q.input, out, filter, min, max, remove)) {
                q.lastMessageTime = out->time;
                return true;
            }
        }
        // Raw input is routed one event at a time and the queues are searched again, so a message
        // it produces can be returned at once.
        if (!reader || !RouteOneRawInput())
            break;
    }
    {
        std::lock_guard<std::mutex> g(ws.lock);
        if (q.quit && InRange(WM_QUIT, min, max)) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, ws.Now(), ws.cursorPos};
            // Without PM_REMOVE the quit request stays and is reported again.
            if (remove)
                q.quit = false;
            return true;
        }
    }
    // Paint, hover and timer messages are made on demand and come only when the queues hold
    // nothing that matches.
    if (InRange(WM_PAINT, min, max) && FindPaintMessage(q.id, filter, out))
        return true;
    if (InRange(WM_MOUSEHOVER, min, max) && FindHoverMessage(q.id, out))
        return true;
    if (InRange(WM_TIMER, min, max) && FindTimerMessage(q.id, filter, remove, out))
        return true;
    return false;
}

}  // namespace

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (Retrieve(msg, hwnd, filterMin, filterMax, removeFlags))
        return TRUE;
    // A loop that polls while it works (a download's progress) shows what it
    // has painted, as one that waits for messages does.
    PresentFrames();
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    WindowSystem& ws = WindowSystem::Get();
    // A filter handle that names no live window gives -1.
    if (hwnd && !IsWindow(hwnd))
        return -1;
    ThreadQueue& q = CurrentQueue();
    for (;;) {
        if (Retrieve(msg, hwnd, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        PresentFrames();
        // The delay is fetched before the lock is taken; -1 means wait with no limit.
        int delay = NextTimerDelay(q.id);
        std::unique_lock<std::mutex> g(ws.lock);
        // Something may have arrived between Retrieve and taking the lock, so it is checked again
        // under the lock to avoid sleeping through it.
        if (!q.sent.empty() || !q.posted.empty() || !q.input.empty() || q.quit ||
            (q.id == ws.backendThread && !ws.raw.empty()))
            continue;
        WaitOnQueue(g, q, delay);
    }
}

BOOL WaitMessage()
{
    WindowSystem& ws = WindowSystem::Get();
    ThreadQueue& q = CurrentQueue();
    HandleIncomingSends();
    int delay = NextTimerDelay(q.id);
    std::unique_lock<std::mutex> g(ws.lock);
    // The wait is skipped when work is already queued; either way the function returns after at
    // most one wait.
    if (q.posted.empty() && q.input.empty() && !q.quit && !(q.id == ws.backendThread && !ws.raw.empty()))
        WaitOnQueue(g, q, delay);
    return TRUE;
}

DWORD GetMessageTime()
{
    return CurrentQueue().lastMessageTime;
}

DWORD GetWindowClock()
{
    return WindowSystem::Get().Now();
}

LRESULT DispatchMessage(const MSG* msg)
{
    WindowSystem& ws = WindowSystem::Get();
    // Timers with a procedure run it, window-less ones included.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, ws.Now());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    WindowPtr w;
    {
        LockedWindow found(msg->hwnd);
        // Only the thread that owns the window dispatches to it; from any other thread the message
        // is dropped and 0 returned.
        if (!found || found->thread != CurrentQueue().id)
            return 0;
        w = ws.FindAny(msg->hwnd);
    }
    return DeliverMessage(w, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    WindowSystem& ws = WindowSystem::Get();
    ThreadQueue& q = CurrentQueue();
    std::lock_guard<std::mutex> g(ws.lock);
    for (auto it = q.keyChars.begin(); it != q.keyChars.end(); ++it) {
        // A key-down is matched to its stored character by window, key and time.
        if (it->first.hwnd != msg->hwnd || it->first.wParam != msg->wParam || it->first.time != msg->time)
            continue;
        // The character comes straight after its key, ahead of later input.
        MSG charMsg = *msg;
        charMsg.message = WM_CHAR;
        charMsg.wParam = static_cast<WPARAM>(it->second);
        // Entries older than the match are discarded with it. Example: stored (A,t1),(B,t2) and a
        // key-down for B at t2 erase both and queue the character of B.
        q.keyChars.erase(q.keyChars.begin(), it + 1);
        q.input.push_front(charMsg);
        return TRUE;
    }
    return FALSE;
}

void SetPreTranslateHook(PreTranslateHook hook)
{
    g_preTranslate = hook;
}

BOOL RunPreTranslate(MSG* msg)
{
    return g_preTranslate ? g_preTranslate(msg) : FALSE;
}

BOOL PumpWaitingMessages()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit is requested again so that the enclosing loop also receives WM_QUIT.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return FALSE;
        }
        if (!RunPreTranslate(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    PresentFrames();
    return TRUE;
}

bool DisplayWasLost()
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    return ws.displayLost;
}

int RunMessageLoop()
{
    MSG msg;
    // GetMessage gives -1 as well as FALSE, so both end the loop; the result is the code carried
    // by WM_QUIT.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!RunPreTranslate(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}
