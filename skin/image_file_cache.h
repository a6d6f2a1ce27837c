// Whole image files loaded once per path and kept until exit (buttons and
// progress bars that take their states from one file share the picture).
#pragma once

#include "platform/graphics/surface.h"

#include <string>

// The picture of the file (exact path as key); null when it cannot be loaded,
// and then nothing is kept, so a later call tries again.
SurfacePtr LoadCachedBitmap(const std::wstring& path);
