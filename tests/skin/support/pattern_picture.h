// Pictures for the skin tests.
#pragma once

#include "platform/graphics/surface.h"
#include "tests/support/scratch_folder.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

// A picture whose every pixel tells where it is: opaque, red = x, green = y,
// blue = 0x80 (so no pixel is black, white or a key colour of the skin).
SurfacePtr PatternPicture(int width, int height);
constexpr std::uint32_t PatternPixel(int x, int y)
{
    return 0xFF000080u | (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8);
}

}  // namespace test_support
