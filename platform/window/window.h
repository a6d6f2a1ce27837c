// The window functions: one tree of windows of our own, driven by per-thread
// message queues, drawn into software surfaces and put on screen by a backend.
// Every function may be called from any thread unless it says otherwise; a window
// belongs to the thread that created it and its procedure runs only there.
#pragma once

#include "platform/graphics/painter.h"
#include "platform/graphics/region.h"
#include "platform/graphics/surface.h"
#include "platform/window/messages.h"
#include "platform/window/rect_set.h"
#include "platform/window/styles.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// --- window classes --------------------------------------------------------

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HCURSOR hCursor = nullptr;
    COLORREF background = CLR_NONE;  // class background erased by default processing
    const wchar_t* lpszClassName = nullptr;
};

// Registers a class by name (without regard to case); a class of that name is
// replaced. Controls are window classes whose procedure does their default
// processing and hands the rest to DefWindowProc.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(const wchar_t* className, WNDCLASS* out);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The class every window gets when its class name is empty or unknown, and the
// dialog class.
inline const wchar_t* const kPlainWindowClass = L"Window";
inline const wchar_t* const kDialogClass = L"#32770";

// --- creation and tree -----------------------------------------------------

// A child (WS_CHILD) takes `parent` as its parent; any other window is top-level
// and takes `parent` as its owner. `menuOrId` is a child's control id.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
HWND CreateWindowEx(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HMODULE module, void* param);
inline HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)); }
// Destroys the window, its children and owned windows. Handlers still running on
// the stack finish first: WM_NCDESTROY waits until the window's outermost handler returns.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetTopWindow(HWND parent);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
std::vector<HWND> GetChildWindows(HWND parent);  // direct children, top of the z-order first
std::vector<HWND> GetTopLevelWindows();          // top of the z-order first
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// --- state -----------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value)); }
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL ShowWindow(HWND hwnd, int command);
BOOL SetWindowText(HWND hwnd, const wchar_t* text);
int GetWindowText(HWND hwnd, wchar_t* buffer, int count);
int GetWindowTextLength(HWND hwnd);
std::wstring GetWindowTextString(HWND hwnd);
std::wstring GetClassNameString(HWND hwnd);

// Per-window state a window class keeps for itself (a control's model).
struct WindowClassData {
    virtual ~WindowClassData() = default;
};
void SetWindowClassData(HWND hwnd, std::unique_ptr<WindowClassData> data);
WindowClassData* GetWindowClassData(HWND hwnd);

// For the class library: the object that stands for a window, kept with it
// until WM_NCDESTROY has been handled; and a hook that runs for the next window
// the calling thread creates, before it gets any message.
void SetWindowLibraryObject(HWND hwnd, void* object);
void* GetWindowLibraryObject(HWND hwnd);
void HookNextWindowCreation(void (*hook)(HWND, void*), void* context);
// The pre-translation the loops run before dispatching each message.
using PreTranslateHook = BOOL (*)(MSG*);
void SetPreTranslateHook(PreTranslateHook hook);

// --- geometry (window rectangles in screen coordinates, client from 0,0) ----

BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);
int GetSystemMetrics(int index);

// Window shape: the part of the window (window coordinates) that is drawn and
// hit; an empty list removes the shape.
BOOL SetWindowShape(HWND hwnd, const std::vector<RECT>& rects, BOOL redraw);
BOOL GetWindowShape(HWND hwnd, std::vector<RECT>* rects);  // FALSE when the window has no shape
// The same with a region; null removes the shape.
BOOL SetWindowRgn(HWND hwnd, const Region* region, BOOL redraw);
// Constant opacity of a layered pop-up (WS_EX_LAYERED).
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BYTE GetWindowOpacity(HWND hwnd);

// --- painting --------------------------------------------------------------

// Where a window's drawing goes: the frame surface of its top-level window, the
// origin of the client area in that surface and the area drawing may touch
// (surface coordinates). The graphics layer's device context wraps one.
struct PaintTarget {
    HWND hwnd = nullptr;
    SurfacePtr surface;
    POINT origin;
    RectSet clip;
};

struct PAINTSTRUCT {
    PaintTarget* target = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;  // client coordinates
};

// A painter drawing in client coordinates, clipped to the target's area.
Painter MakePainter(const PaintTarget& target);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateArea(HWND hwnd, const RectSet& area, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, UINT flags);
BOOL UpdateWindow(HWND hwnd);
// BeginPaint validates the update area and sends WM_ERASEBKGND (wParam: the
// PaintTarget*) when an erase is due; the target lives until EndPaint.
PaintTarget* BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Drawing outside WM_PAINT: the target covers the visible client area.
std::unique_ptr<PaintTarget> GetPaintTarget(HWND hwnd);
void ReleasePaintTarget(HWND hwnd, std::unique_ptr<PaintTarget> target);
// Paints what is due and returns a copy of a top-level window's frame.
SurfacePtr CaptureWindowFrame(HWND hwnd);
// Drawing in the whole window, non-client area included: the origin is the
// window's top-left corner. Give it back with ReleasePaintTarget.
std::unique_ptr<PaintTarget> GetWindowPaintTarget(HWND hwnd);

// --- window scroll bars and scrolling --------------------------------------

// The scroll bars of a window with WS_HSCROLL or WS_VSCROLL live in its
// non-client area; the controls layer sizes, draws and drives them. Default
// processing offers the handler WM_NCCALCSIZE (after the border is taken off),
// WM_NCHITTEST, WM_NCPAINT (after the border is drawn) and the non-client
// button presses; it answers true with a result when it took the message.
using NonClientScrollBarHandler = bool (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
void SetNonClientScrollBarHandler(NonClientScrollBarHandler handler);
// Moves the client area's contents by (dx, dy): without `scroll` the child
// windows move with it; the area inside `clip` (client coordinates, all of it
// when null) is repainted.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// --- messages --------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessage(const MSG* msg);
// Runs `fn` on the thread that owns the window and answers its result: at once
// on that thread; from another thread the caller waits while the owner runs it
// between its messages (as a sent message). 0 when the window is gone.
LRESULT RunOnWindowThread(HWND hwnd, const std::function<LRESULT()>& fn);
// Characters arrive with their key; this posts WM_CHAR for a key-down that has one.
BOOL TranslateMessage(const MSG* msg);

// --- timers, input, focus, capture, cursor ---------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Milliseconds of the clock timers run on: the test's clock under the headless backend.
DWORD GetWindowClock();

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
BOOL GetCursorPos(POINT* pt);
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

HCURSOR LoadCursor(HMODULE module, const wchar_t* name);
HCURSOR LoadCursorFromFile(const wchar_t* path);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);

// --- native child windows --------------------------------------------------

// Gives the window a real native child window of its size that an outside
// program can draw into, and returns that window's native id (an X window id
// under X11); 0 when the backend cannot make one. It follows the window's
// position, size and visibility and goes with it.
std::uintptr_t CreateNativeChildWindow(HWND hwnd);
std::uintptr_t GetNativeWindowId(HWND hwnd);

// --- loops -----------------------------------------------------------------

// Runs the message loop of the calling thread until WM_QUIT; answers its code.
int RunMessageLoop();
// Whether the display went away under the program. The loop of the thread that
// reads the display then gets WM_QUIT, so every modal loop and then the program's
// own loop end as on a quit.
bool DisplayWasLost();
// Dispatches every message waiting now (with pre-translation); answers FALSE
// when WM_QUIT was taken.
BOOL PumpWaitingMessages();
