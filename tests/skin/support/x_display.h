// What another X client sees: a part of the screen and a window's requested
// opacity, for the x11 tests (X's own headers stay out of the test files).
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

namespace test_support {

// The screen's pixels in a rectangle (screen coordinates); null without a display.
SurfacePtr ScreenPart(const RECT& rect);
// The _NET_WM_WINDOW_OPACITY a window asks a compositing manager for
// (0xFFFFFFFF opaque); -1 when it asks for none.
long OpacityProperty(unsigned long xid);

}  // namespace test_support
