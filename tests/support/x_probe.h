// Looks at the X display from outside the window layer, as another client
// would: shapes, window sizes, screenshots and synthetic input (XTest).
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <string>
#include <vector>

// What a desktop reads from a top-level window's properties.
struct ProbedIdentity {
    std::string resName, resClass;  // WM_CLASS
    std::string netName;            // _NET_WM_NAME (UTF-8)
    long pid = 0;                   // _NET_WM_PID
    std::vector<int> iconWidths;    // one per picture of _NET_WM_ICON
    bool acceptsDelete = false;     // WM_DELETE_WINDOW among WM_PROTOCOLS
};
ProbedIdentity ProbeIdentity(unsigned long xid);

std::vector<RECT> ProbeShapeRects(unsigned long xid);
bool ProbeWindowSize(unsigned long xid, int* width, int* height, unsigned long* parent);
SurfacePtr ProbeScreenshot(unsigned long xid);
// The screen's pixels in a rectangle (screen coordinates), every window on it included.
SurfacePtr ProbeScreenPart(const RECT& rect);
// The opacity a window asks a compositing manager for (_NET_WM_WINDOW_OPACITY,
// 0xFFFFFFFF opaque); -1 when it asks for none.
long ProbeOpacity(unsigned long xid);
// Whether the window asks the window manager for decorations (no
// _MOTIF_WM_HINTS property, or one that does not turn them off).
bool ProbeWantsDecorations(unsigned long xid);
void ProbeClick(int x, int y);
// The first button pressed or released where the pointer is, for a drag
// made of ProbeMove steps between the two.
void ProbeButton(bool pressed);
// Turns the wheel where the pointer is, `notches` towards the user (down) or,
// when negative, away (up).
void ProbeWheel(int notches);

// The mapped top-level X windows whose _NET_WM_PID is `pid` (inside a window
// manager's frames too).
std::vector<unsigned long> ProbeWindowsOfProcess(long pid);
// What a task bar does: asks the window manager to iconify the window, or to
// bring it back and give it the focus.
void ProbeIconify(unsigned long xid);
void ProbeActivate(unsigned long xid);
// The window a window manager keeps it above (WM_TRANSIENT_FOR), 0 for none.
unsigned long ProbeTransientFor(unsigned long xid);
// The window's WM_STATE as the window manager keeps it (1 normal, 3 iconic),
// -1 when it has none.
long ProbeWmState(unsigned long xid);
// Whether the window shows on the screen (it and all its parents mapped).
bool ProbeViewable(unsigned long xid);
// The window's position on the screen.
bool ProbeWindowOrigin(unsigned long xid, int* x, int* y);
// Sends the window manager's close request (WM_DELETE_WINDOW) to the window.
void ProbeCloseRequest(unsigned long xid);
void ProbeMove(int x, int y);
// Moves a top-level window to a place on the screen, as a window manager or
// a user's drag would.
void ProbeMoveWindow(unsigned long xid, int x, int y);
// Another program's window, white, over a part of the screen (screen
// coordinates) while it lives: what it covered is exposed when it goes.
class ProbeCover {
public:
    explicit ProbeCover(const RECT& place);
    ~ProbeCover();
    ProbeCover(const ProbeCover&) = delete;
    ProbeCover& operator=(const ProbeCover&) = delete;

private:
    unsigned long m_window = 0;
};
// Resizes a top-level window from outside, as a window manager would.
void ProbeResizeWindow(unsigned long xid, int width, int height);
// The least and most size the window names to a window manager
// (WM_NORMAL_HINTS); 0 x 0 where it names none.
struct ProbedSizeLimits {
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};
ProbedSizeLimits ProbeSizeLimits(unsigned long xid);
// The place the window names to a window manager (WM_NORMAL_HINTS), which a
// manager takes for a window it shows; false where it names none.
bool ProbeNamedPlace(unsigned long xid, int* x, int* y);
// What a task bar or a user's key asks of the window manager: to maximise
// the window, or to move it to a place on the screen.
void ProbeMaximize(unsigned long xid);
void ProbeManagerMove(unsigned long xid, int x, int y);
// Presses and releases the key of an X keysym (XK_Return, XK_Escape, ...),
// with a modifier's key (XK_Control_L, ...) held when one is given.
void ProbeKey(unsigned long keysym, unsigned long modifier = 0);
// Puts keysyms the keyboard map lacks (dead keys, letters of other languages)
// on spare key codes, one key each, while it lives; ProbeKey then reaches them.
// The old map comes back at the end, for the tests after it on the display.
class ProbeExtraKeys {
public:
    explicit ProbeExtraKeys(const std::vector<unsigned long>& keysyms);
    ~ProbeExtraKeys();
    ProbeExtraKeys(const ProbeExtraKeys&) = delete;
    ProbeExtraKeys& operator=(const ProbeExtraKeys&) = delete;
    // False when the map had too few spare key codes.
    bool Placed() const { return !m_codes.empty(); }

private:
    std::vector<int> m_codes;
    int m_perCode = 0;
    std::vector<unsigned long> m_old;  // m_perCode keysyms of each code
};
// Types printable ASCII text key by key, with Shift where the keyboard map
// puts a character on the shifted level; false when a character has no key.
bool ProbeType(const std::string& text);
