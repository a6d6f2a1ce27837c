// PNG pictures read row by row and reduced while they are read, so that a
// huge picture never lies whole in memory.
#pragma once

#include "platform/graphics/surface.h"

#include <cstdio>

// The picture in `file` (read from its start) reduced `factor` times in each
// direction: each pixel the mean of a block of factor x factor (fewer at the
// right and bottom edges), colours weighted by their opacity. Null when the
// file is not a PNG libpng reads cleanly, or an interlaced one, whose rows
// only come whole once all of them have been read.
SurfacePtr ReadPngReduced(std::FILE* file, int factor);
