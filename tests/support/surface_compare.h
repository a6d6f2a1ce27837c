// Compares two pictures by colour, as a screenshot is held against the frame
// the window layer drew.
#pragma once

#include "platform/graphics/surface.h"

// How many pixels of `a` and `b` differ in colour (alpha aside); -1 when the
// two differ in size.
int DifferingPixels(const Surface& a, const Surface& b);
