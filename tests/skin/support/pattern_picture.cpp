/*
 * Fills a new surface of the requested size with PatternPixel colours, so each pixel's colour
 * encodes its own x and y.
 */
#include "support/pattern_picture.h"


namespace test_support {

SurfacePtr PatternPicture(int width, int height)
{
    auto picture = Surface::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixel(x, y, PatternPixel(x, y));
    return picture;
}

}  // namespace test_support
