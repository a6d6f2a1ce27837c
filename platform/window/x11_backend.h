// The backend for a real X display: one X window per top-level window showing
// its frame, XShape for shapes, override-redirect pop-ups, real X child windows
// for outside programs, and X input turned into the tree's input.
#pragma once

#include "platform/window/backend.h"

#include <string>

// Opens the display named by DISPLAY and installs the X11 backend for the
// process; the calling thread reads its events. False, with the reason, when
// there is no display.
bool UseX11Backend(std::string* error);
// Closes what UseX11Backend opened (the backend and its clipboard) and leaves
// the process without a backend; its windows must be gone.
void StopX11Backend();
// Whether the display named by DISPLAY has a top-level window of this process
// (by its _NET_WM_PID). A library with its own copy of the window layer asks
// before it opens the display, to know whether the program it serves is on it.
bool DisplayHasWindowsOfThisProcess();
// The X window that shows a top-level window; 0 when there is none.
unsigned long X11WindowOf(HWND topLevel);
