// Whole-picture operations that make new surfaces: cutting a part out, turning by
// quarter turns and scaling.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

// A copy of the rectangle of the picture; parts outside the picture are transparent
// black. Null for an empty rectangle.
SurfacePtr CropSurface(const Surface& picture, const RECT& rect);

// The picture turned clockwise by 90, 180 or 270 degrees; any other angle gives a
// plain copy.
SurfacePtr RotateSurface(const Surface& picture, int degrees);

// The picture scaled to width x height, smoothly (area average / linear) or by the
// nearest pixel. Null for a size that is not positive.
SurfacePtr ScaleSurface(const Surface& picture, int width, int height, bool smooth);
