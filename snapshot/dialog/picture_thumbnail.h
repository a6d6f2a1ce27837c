// Pictures made to fit a button: the orientation a JPEG file's camera tag
// asks for, and a thumbnail of exactly the button's size, turned upright and
// optionally kept in aspect on a background colour.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

// Degrees of clockwise turn that show the picture upright: 0, 90, 180 or 270
// (0 for any file without a readable orientation tag).
int GetJpegRotation(const wchar_t* path);

// A new width x height picture of the file, or null (no path, a size that is
// not positive, a file the picture loader cannot read). The loader has turned
// a photo upright already.
SurfacePtr MakeThumbnailBitmap(const wchar_t* path, int width, int height, BOOL keepAspect, COLORREF backColor);
