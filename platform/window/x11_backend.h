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
// The process's window backend: the one installed (a program's, or the
// headless one of a test), else the X11 backend. False, with the reason, when
// there is none and no display.
bool EnsureWindowBackend(std::string* error);
// The X window that shows a top-level window; 0 when there is none.
unsigned long X11WindowOf(HWND topLevel);
