// Looks at the X display from outside the window layer, as another client
// would: shapes, window sizes, screenshots and synthetic input (XTest).
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <vector>

std::vector<RECT> ProbeShapeRects(unsigned long xid);
bool ProbeWindowSize(unsigned long xid, int* width, int* height, unsigned long* parent);
SurfacePtr ProbeScreenshot(unsigned long xid);
// Whether the window asks the window manager for decorations (no
// _MOTIF_WM_HINTS property, or one that does not turn them off).
bool ProbeWantsDecorations(unsigned long xid);
void ProbeClick(int x, int y);
