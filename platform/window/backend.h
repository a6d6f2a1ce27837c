// What the window tree needs from the screen it lives on: native top-level
// windows to show frames in, input, a clock, and a way to wait for events.
// Two backends implement it: headless (tests) and X11.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/window/messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One input event in screen coordinates, as the backend saw it.
struct RawInput {
    enum class Kind {
        MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, PointerLeft, Close, Moved, DisplayLost,
        Iconified, Restored  // the desktop iconified or restored `target`
    };
    Kind kind = Kind::MouseMove;
    POINT pt{};
    int button = 0;     // 0 left, 1 right, 2 middle
    int wheel = 0;      // multiples of WHEEL_DELTA
    UINT vk = 0;
    wchar_t ch = 0;     // the character a key-down types, 0 for none
    HWND target = nullptr;  // Close: the window asked to close; Moved: the window, now at `pt`;
                            // Iconified, Restored: the window
    SIZE size{};            // Moved: the window's new size; 0 x 0 when it kept its size
};

// A cursor: a standard shape or a picture with its hot spot.
struct CursorData {
    int standardId = 0;
    SurfacePtr image;
    POINT hotspot;
};

struct TopLevelInfo {
    RECT rect;           // screen
    DWORD style = 0;
    DWORD exStyle = 0;
    bool overrideRedirect = false;  // unmanaged pop-up (menus, drop-downs, tooltips)
    HWND owner = nullptr;           // the top-level window it belongs to, if any
    std::wstring title;
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Milliseconds; timers and hover run on this clock.
    virtual DWORD Now() = 0;
    virtual SIZE ScreenSize() = 0;

    virtual void CreateTopLevel(HWND, const TopLevelInfo&) {}
    virtual void DestroyTopLevel(HWND) {}
    virtual void ShowTopLevel(HWND, bool /*show*/, bool /*activate*/) {}
    virtual void MoveTopLevel(HWND, const RECT& /*screen*/) {}
    virtual void SetTopLevelShape(HWND, const std::vector<RECT>* /*rects, null = none*/) {}
    virtual void SetTopLevelOpacity(HWND, BYTE) {}
    virtual void SetTopLevelTitle(HWND, const std::wstring&) {}
    // The style changed after creation: a caption removed or added shows at once.
    virtual void SetTopLevelStyle(HWND, DWORD /*style*/, DWORD /*exStyle*/) {}
    // The window's icon pictures (big and small), for the desktop to show.
    virtual void SetTopLevelIcon(HWND, const std::vector<SurfacePtr>& /*pictures*/) {}
    virtual void RestackTopLevels(const std::vector<HWND>& /*topFirst*/) {}
    // Asks the screen to iconify the window. True when it is iconic now; false
    // when whoever decides (a window manager) answers later with Iconified, or
    // never: then the window stays as it is and keeps working.
    virtual bool MinimizeTopLevel(HWND) { return true; }
    // The window became the active one: it should have the keyboard. Where a
    // window manager gives the focus, the backend leaves that to it.
    virtual void ActivateTopLevel(HWND) {}
    // A frame (window coordinates) is ready; `dirty` is the part that changed.
    virtual void Present(HWND, const Surface&, const RECT& /*dirty*/) {}
    virtual void SetCursorShape(HWND /*topLevel*/, const CursorData*) {}
    // Routes every pointer event to the window while it holds the capture; null releases.
    virtual void GrabPointer(HWND /*topLevel*/) {}

    virtual std::uintptr_t CreateNativeChild(HWND /*topLevel*/, const RECT& /*inTopLevel*/, bool /*visible*/) { return 0; }
    virtual void UpdateNativeChild(std::uintptr_t, HWND /*topLevel*/, const RECT& /*inTopLevel*/, bool /*visible*/) {}
    virtual void DestroyNativeChild(std::uintptr_t) {}

    // Event reading by the thread that installed the backend: `Poll` hands
    // waiting events to `sink` without blocking; `Wait` blocks until an event,
    // `Wake` or the timeout (milliseconds, -1 for none). A backend without an
    // event source answers false from HasEventSource and the queue waits itself.
    virtual bool HasEventSource() { return false; }
    virtual void Poll(const std::function<void(const RawInput&)>& /*sink*/) {}
    virtual void Wait(int /*timeoutMs*/) {}
    virtual void Wake() {}
};

// Installs a backend for the whole process; the calling thread becomes the one
// that reads its events. Windows must not exist yet.
void InstallWindowBackend(std::unique_ptr<WindowBackend> backend);
WindowBackend* CurrentWindowBackend();
// Hands an input event to the queue of the thread that owns the windows; the
// backends and the headless tests call it.
void DeliverRawInput(const RawInput& input);
