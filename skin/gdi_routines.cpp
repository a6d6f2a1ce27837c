/*
 * Drawing helpers over Surface and Painter: color-key regions, transparent blits, copies of a
 * rectangle of one surface into a new surface, plain and stretched blits, tiling, and a
 * classification of Windows version numbers. All three copy helpers go through
 * CreateBitmapFromRect, which checks the rectangle's size before allocating. The other helpers
 * check their pointers for null and pass the work to Painter.
 */
#include "skin/gdi_routines.h"

namespace {

// Pictures made from skin rectangles are refused beyond this size per side, as
// pictures read from files are.
constexpr int kMaxSide = 16384;

}  // namespace

std::optional<Region> BitmapToRegion(const Surface* bitmap, COLORREF key, COLORREF tolerance)
{
    if (!bitmap)
        return std::nullopt;
    return Region::FromColorKey(*bitmap, key, tolerance);
}

void DrawTransparent(Painter& dc, int x, int y, int width, int height, const Surface& source, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight, COLORREF key)
{
    dc.TransparentBlt(x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, key);
}

void DrawTransparentBitmap(Painter& dc, const Surface* bitmap, COLORREF key, int x, int y)
{
    if (!bitmap)
        return;
    dc.TransparentBlt(x, y, bitmap->Width(), bitmap->Height(), *bitmap, 0, 0, bitmap->Width(), bitmap->Height(),
                      key);
}

BOOL CreateBitmapFromRect(const Surface* source, SurfacePtr* out, const RECT* rect)
{
    if (!source || !out)
        return FALSE;
    // A null rect means the whole source.
    RECT part = rect ? *rect : RECT{0, 0, source->Width(), source->Height()};
    // Widths of hostile rectangles may not fit an int.
    long long width = static_cast<long long>(part.right) - part.left;
    long long height = static_cast<long long>(part.bottom) - part.top;
    // Sizes are checked in 64 bits. For example, left -2147483648 and right 2147483647 give a
    // width of 4294967295, which is refused rather than wrapped to a negative int.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return FALSE;
    auto made = Surface::Create(static_cast<int>(width), static_cast<int>(height), 0xFF000000u);
    Painter(made).BitBlt(0, 0, made->Width(), made->Height(), *source, part.left, part.top);
    *out = std::move(made);
    return TRUE;
}

void CopyBitmapRect(SurfacePtr& bitmap, const Surface* source, const RECT& rect)
{
    SurfacePtr part;
    // When the copy fails, bitmap keeps whatever it held before.
    if (CreateBitmapFromRect(source, &part, &rect))
        bitmap = std::move(part);
}

SurfacePtr CopyBitmapPart(const Surface* source, const RECT& part)
{
    SurfacePtr copy;
    if (!source || !CreateBitmapFromRect(source, &copy, &part))
        return nullptr;
    return copy;
}

SurfacePtr CopyBitmapTopLeft(const Surface* bitmap, int width, int height)
{
    // A zero or negative size gives null without touching the source.
    if (width <= 0 || height <= 0)
        return nullptr;
    return CopyBitmapPart(bitmap, RECT{0, 0, width, height});
}

BOOL DrawBitmap(Painter* dc, const Surface* bitmap, const RECT& rect, BOOL stretch)
{
    if (!dc || !bitmap)
        return FALSE;
    // Save and Restore bracket the blit, so the stretch mode set here does not carry over into
    // later drawing on the same painter.
    int saved = dc->Save();
    dc->SetStretchBltMode(COLORONCOLOR);
    // Without stretch, only the rectangle's width and height are taken from the bitmap's top-left
    // corner. With stretch, the whole bitmap is scaled to fit the rectangle.
    bool ok = stretch ? dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), *bitmap, 0, 0,
                                       bitmap->Width(), bitmap->Height())
                      : dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), *bitmap, 0, 0);
    dc->Restore(saved);
    return ok ? TRUE : FALSE;
}

BOOL DrawBitmapAt(Painter& dc, const Surface& bitmap, const RECT& rect)
{
    return dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), bitmap, 0, 0) ? TRUE : FALSE;
}

void TileBitmap(const Surface* bitmap, const RECT& rect, Painter* dc)
{
    // An empty rectangle or an empty bitmap draws nothing.
    if (!dc || !bitmap || rect.IsEmpty() || bitmap->IsEmpty())
        return;
    dc->Tile(rect, *bitmap, RECT{0, 0, bitmap->Width(), bitmap->Height()});
}

int ClassifyWindowsVersion(DWORD platformId, DWORD major, DWORD minor)
{
    // For example, WIN32_WINDOWS 4.10 gives 3, NT 5.1 gives 8 and NT 6 with any minor gives 9. An
    // unlisted NT major falls back to 5, and an unknown platform gives 0.
    switch (platformId) {
    case VER_PLATFORM_WIN32s:
        return 1;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (major != 4)
            return 2;
        return minor == 10 ? 3 : minor == 90 ? 4 : 2;
    case VER_PLATFORM_WIN32_NT:
        if (major == 4)
            return 6;
        if (major == 5)
            return minor == 0 ? 7 : minor == 1 ? 8 : 5;
        return major == 6 ? 9 : 5;
    default:
        return 0;
    }
}

int GetWindowsVersionClass()
{
    // Always classifies NT 6.1, whatever the running system is, so the result is always 9.
    return ClassifyWindowsVersion(VER_PLATFORM_WIN32_NT, 6, 1);
}
