// The orientation a camera records in a photo's EXIF block, and the picture
// turned the way the photo is meant to be seen.
#pragma once

#include "platform/graphics/surface.h"

#include <cstdint>
#include <span>

// The EXIF orientation (1 to 8) in an APP1 segment's payload, or 1 (as stored)
// when the payload holds none or holds it damaged.
int ExifOrientation(std::span<const std::uint8_t> app1);

// The picture as a viewer shows a photo of that orientation: turned, mirrored
// or both. Orientation 1 and unknown values return the picture itself.
SurfacePtr ApplyExifOrientation(SurfacePtr picture, int orientation);
