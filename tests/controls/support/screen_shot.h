// Screenshots of a window as another X client sees it, for x11 tests.
#pragma once

#include "platform/graphics/surface.h"

// The pixels of the X window; null when there is no display or window.
SurfacePtr ScreenShotOfXWindow(unsigned long xid);
