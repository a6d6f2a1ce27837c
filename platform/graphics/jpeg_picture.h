// JPEG pictures through libjpeg-turbo: a large frame decodes several times
// faster than through the generic picture decoder.
#pragma once

#include "platform/graphics/surface.h"

#include <cstdint>
#include <span>

bool IsJpeg(const std::uint8_t* head, size_t size);

// The picture, turned as the camera's EXIF orientation says, or null when
// libjpeg-turbo does not decode it cleanly (damaged data, a colour model it
// cannot turn into RGB, more than `maxPixels` pixels): the caller's generic
// decoder then has the last word. With `reduce` 2, 4 or 8 it is decoded at
// that fraction of its size, which the decoder does as it reads.
SurfacePtr DecodeJpeg(std::span<const std::uint8_t> bytes, long long maxPixels, int reduce = 1);
