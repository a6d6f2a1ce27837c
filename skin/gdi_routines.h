// The drawing and region routines the skinned windows are built from: window
// regions from colour-keyed masks, transparent blits, copying parts of pictures,
// tiling, and the platform class that decides whether pop-ups may be translucent.
// Pictures are shared surfaces and every picture is 32-bit, so no device is
// needed to make a compatible one. Every routine clips against the source picture
// and the destination: no rectangle can read or write outside a picture.
#pragma once

#include "platform/graphics/painter.h"
#include "platform/graphics/region.h"
#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <optional>

// The region of every pixel not in the key range ([key, key + tolerance] per
// channel, capped at 255; 0xFFFFFFFF is white). Null (no region) without a bitmap.
std::optional<Region> BitmapToRegion(const Surface* bitmap, COLORREF key, COLORREF tolerance);

// Copies the source part to the destination, stretched when the sizes differ,
// leaving out pixels of the key colour.
void DrawTransparent(Painter& dc, int x, int y, int width, int height, const Surface& source, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight, COLORREF key);
// The whole bitmap at (x, y), leaving out pixels of the key colour.
void DrawTransparentBitmap(Painter& dc, const Surface* bitmap, COLORREF key, int x, int y);

// A new picture holding `rect` of the source (the whole source without a
// rectangle); parts of the rectangle beyond the source are black. FALSE without
// an out pointer or a source, for an empty rectangle, or one too large to hold.
BOOL CreateBitmapFromRect(const Surface* source, SurfacePtr* out, const RECT* rect = nullptr);
// Replaces `bitmap` by the part of the source; left as it was on failure.
void CopyBitmapRect(SurfacePtr& bitmap, const Surface* source, const RECT& rect);
// A new picture of `part` of the source; null without a source or for an empty part.
SurfacePtr CopyBitmapPart(const Surface* source, const RECT& part);
// A new picture of the top-left width x height of the bitmap; null without a
// bitmap or for a size that is not positive.
SurfacePtr CopyBitmapTopLeft(const Surface* bitmap, int width, int height);

// Stretches the whole bitmap into the rectangle (nearest pixel), or copies its
// top-left part of the rectangle's size; the painter's state is kept.
BOOL DrawBitmap(Painter* dc, const Surface* bitmap, const RECT& rect, BOOL stretch);
// Copies the bitmap's top-left part of the rectangle's size into it, unscaled.
BOOL DrawBitmapAt(Painter& dc, const Surface& bitmap, const RECT& rect);
// Fills the rectangle with copies of the bitmap from its top-left corner, the
// last column and row cut; nothing for an empty rectangle or an empty bitmap.
void TileBitmap(const Surface* bitmap, const RECT& rect, Painter* dc);

// The class of a Windows version, as the skin's checks compare them.
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
int ClassifyWindowsVersion(DWORD platformId, DWORD major, DWORD minor);
// The class of the running system: always the newest, so translucent pop-ups
// are used.
int GetWindowsVersionClass();
