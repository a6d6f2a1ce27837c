// Inside of the window layer: the window objects, the thread queues and the one
// lock that guards them. Only the layer's own files include this.
#pragma once

#include "platform/window/backend.h"
#include "platform/window/rect_set.h"
#include "platform/window/window.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct WindowClassEntry {
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    COLORREF background = CLR_NONE;
};

struct WindowObject {
    HWND handle = nullptr;
    DWORD thread = 0;
    std::shared_ptr<WindowClassEntry> cls;
    WNDPROC proc = nullptr;
    WindowObject* parent = nullptr;
    WindowObject* owner = nullptr;
    std::vector<WindowObject*> children;  // top of the z-order first
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    RECT rect;    // parent's client coordinates for a child, screen for a top-level
    RECT client;  // client area in window coordinates
    std::wstring text;
    HFONT font = nullptr;
    bool hasShape = false;
    std::vector<RECT> shape;  // window coordinates
    BYTE alpha = 255;
    RectSet update;  // client coordinates
    bool eraseDue = false;
    bool frameDue = false;  // non-client area needs WM_NCPAINT
    bool alive = true;
    bool destroying = false;
    int depth = 0;  // handlers of this window on the stack
    bool ncDestroyDue = false;
    bool iconic = false;
    bool shownOnce = false;
    std::unique_ptr<WindowClassData> classData;
    // Top-level windows only: the frame everything is drawn into.
    SurfacePtr frame;
    RECT frameDirty;
    std::uintptr_t nativeChild = 0;
    void* libraryObject = nullptr;

    bool IsChild() const { return (style & WS_CHILD) != 0 && parent; }
};
using WindowPtr = std::shared_ptr<WindowObject>;

struct SendRecord {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    DWORD sender = 0;
};

struct ThreadQueue {
    DWORD id = 0;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SendRecord>> sent;
    std::deque<MSG> input;  // input already routed to a window
    bool quit = false;
    int quitCode = 0;
    bool woken = false;
    std::condition_variable changed;
    DWORD lastMessageTime = 0;
    // Characters of routed key-downs, for TranslateMessage.
    std::deque<std::pair<MSG, wchar_t>> keyChars;
};

struct TimerEntry {
    HWND hwnd = nullptr;
    DWORD thread = 0;
    UINT_PTR id = 0;
    UINT elapse = 0;
    DWORD due = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t order = 0;
};

class WindowSystem {
public:
    static WindowSystem& Get();

    std::mutex lock;
    std::unordered_map<HWND, WindowPtr> windows;  // alive ones and those awaiting WM_NCDESTROY
    std::vector<WindowObject*> topLevels;         // top of the z-order first
    std::unordered_map<DWORD, ThreadQueue*> queues;
    std::map<std::wstring, std::shared_ptr<WindowClassEntry>> classes;  // key lower-cased
    std::vector<TimerEntry> timers;
    std::uint64_t timerOrder = 0;
    std::uintptr_t nextHandle = 0x10000;

    std::unique_ptr<WindowBackend> backend;
    DWORD backendThread = 0;
    std::deque<RawInput> raw;  // read by the backend thread
    bool displayLost = false;

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursorPos;
    HCURSOR cursor = nullptr;
    HWND cursorTop = nullptr;  // the top-level window the backend last showed `cursor` on
    std::uint8_t keyDown[256] = {};
    // Mouse tracking: the window last under the pointer and TrackMouseEvent state.
    HWND mouseWindow = nullptr;
    HWND trackLeave = nullptr;
    HWND trackHover = nullptr;
    DWORD hoverTime = 400;
    DWORD hoverStart = 0;
    POINT hoverPoint;
    // Double-click detection.
    HWND lastClickWindow = nullptr;
    int lastClickButton = -1;
    DWORD lastClickTime = 0;
    POINT lastClickPoint;
    bool lastClickWasDouble = false;

    // --- under the lock ---
    WindowObject* Find(HWND h);  // alive only
    WindowPtr FindAny(HWND h);   // including windows waiting for WM_NCDESTROY
    ThreadQueue* Queue(DWORD thread);
    void Wake(ThreadQueue& q);
    WindowObject* TopLevelOf(WindowObject* w);
    POINT ScreenOrigin(WindowObject* w);       // window's top-left in screen coordinates
    POINT ClientScreenOrigin(WindowObject* w);
    POINT FrameOrigin(WindowObject* w);        // window's top-left in its top-level frame
    bool VisibleChain(WindowObject* w);
    bool EnabledChain(WindowObject* w);
    DWORD Now();
};

// The layer's lock held for a scope together with the live window a handle names.
// Converts to the window, or to null when the handle names no live window; the lock
// is held either way until the scope ends.
class LockedWindow {
public:
    explicit LockedWindow(HWND hwnd) : ws_(WindowSystem::Get()), held_(ws_.lock), window_(ws_.Find(hwnd)) {}
    LockedWindow(const LockedWindow&) = delete;
    LockedWindow& operator=(const LockedWindow&) = delete;

    WindowSystem& System() const { return ws_; }
    WindowObject* get() const { return window_; }
    operator WindowObject*() const { return window_; }
    WindowObject* operator->() const { return window_; }

private:
    WindowSystem& ws_;
    std::lock_guard<std::mutex> held_;
    WindowObject* window_;
};

// The calling thread's queue (made on first use).
ThreadQueue& CurrentQueue();
// Runs a window's procedure on the calling thread, which must own the window.
LRESULT DeliverMessage(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam);
// Takes and handles messages sent from other threads to the calling thread.
void HandleIncomingSends();
// Fills `rawOut`/`input` side of retrieval: routes raw input for the calling thread.
bool RouteOneRawInput();
// Paint and timer messages the calling thread may take now.
bool FindPaintMessage(DWORD thread, HWND filter, MSG* out);
bool FindTimerMessage(DWORD thread, HWND filter, bool remove, MSG* out);
bool FindHoverMessage(DWORD thread, MSG* out);
int NextTimerDelay(DWORD thread);  // ms until the next timer or hover check, -1 for none
// Puts finished frames on screen.
void PresentFrames();
// Runs a function on the thread that owns the window and answers its result.
LRESULT RunOnOwnerThread(HWND hwnd, const std::function<LRESULT()>& fn);
BOOL RunPreTranslate(MSG* msg);
// Forgets timers, focus, capture and tracking of a window that goes.
void ForgetWindowInput(HWND hwnd);
// Offers a non-client message to the scroll-bar handler; true when it took it.
bool OfferToScrollBars(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The loops of DefWindowProc.
void RunMoveSizeLoop(HWND hwnd, LRESULT hitCode);
void ChangeCursorForWindow(HWND hwnd, HCURSOR cursor);
// Sends WM_NCDESTROY and lets go of a destroyed window once no handler of it runs.
void FinishDestroy(const WindowPtr& w);
// Default processing of a window's icons (WM_SETICON, WM_GETICON) and their end.
LRESULT DefaultSetIcon(HWND hwnd, WPARAM which, HICON icon);
LRESULT DefaultGetIcon(HWND hwnd, WPARAM which);
void ForgetWindowIcons(HWND hwnd);
// A message of the layer's own that runs a function on the window's thread.
constexpr UINT kInvokeMessage = 0x03FE;
// Waits on the calling thread's queue until woken or `timeoutMs` passes (-1: no limit).
void WaitOnQueue(std::unique_lock<std::mutex>& held, ThreadQueue& q, int timeoutMs);
bool MessageMatches(WindowSystem& ws, const MSG& m, HWND filter, UINT min, UINT max);
// Painting bookkeeping, under the lock. `area` is in the window's client coordinates.
inline RECT ClientRectOf(const WindowObject* w) { return {0, 0, w->client.Width(), w->client.Height()}; }
void InvalidateLocked(WindowSystem& ws, WindowObject* w, RectSet area, bool erase, bool allChildren);
void InvalidateWhole(WindowSystem& ws, WindowObject* w);
// The part of a window's client area (or whole window) that shows, in its frame's coordinates.
RectSet VisibleArea(WindowSystem& ws, WindowObject* w, bool wholeWindow);
WindowObject* WindowAtScreenPoint(WindowSystem& ws, POINT screen);
// A top-level window turns iconic or back as the desktop says (or, without
// one to ask, as the program asked): WM_SIZE tells the window.
void FollowDesktopState(HWND hwnd, bool iconic);
