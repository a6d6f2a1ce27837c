/*
 * Makes new surfaces from an existing one: cropping and scaling draw the source through a painter
 * into a fresh surface, while rotation copies pixels one by one into a surface whose sides swap
 * for quarter turns.
 */
#include "platform/graphics/surface_ops.h"

#include "platform/graphics/painter.h"

SurfacePtr CropSurface(const Surface& picture, const RECT& rect)
{
    if (rect.IsEmpty())
        return nullptr;
    // Fill 0 is transparent black, the value left wherever the copy does not write.
    auto part = Surface::Create(rect.Width(), rect.Height());
    Painter painter(part);
    painter.BitBlt(0, 0, rect.Width(), rect.Height(), picture, rect.left, rect.top, SRCCOPY);
    return part;
}

SurfacePtr RotateSurface(const Surface& picture, int degrees)
{
    int w = picture.Width();
    int h = picture.Height();
    bool quarter = degrees == 90 || degrees == 270;
    // For 90 or 270 the sides swap: a 4x2 picture becomes 2x4.
    auto turned = Surface::Create(quarter ? h : w, quarter ? w : h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = picture.Row(y);
        for (int x = 0; x < w; ++x) {
            switch (degrees) {
            case 90:
                // Pixel (x, y) goes to (h-1-y, x): in a 4x2 picture the top-left (0,0) lands at
                // (1,0), the top-right of the turned 2x4 result.
                turned->SetPixel(h - 1 - y, x, row[x]);
                break;
            case 180:
                turned->SetPixel(w - 1 - x, h - 1 - y, row[x]);
                break;
            case 270:
                turned->SetPixel(y, w - 1 - x, row[x]);
                break;
            default:
                turned->SetPixel(x, y, row[x]);
                break;
            }
        }
    }
    return turned;
}

SurfacePtr ScaleSurface(const Surface& picture, int width, int height, bool smooth)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto scaled = Surface::Create(width, height);
    Painter painter(scaled);
    painter.SetStretchBltMode(smooth ? HALFTONE : COLORONCOLOR);
    painter.StretchBlt(0, 0, width, height, picture, 0, 0, picture.Width(), picture.Height(), SRCCOPY);
    return scaled;
}
