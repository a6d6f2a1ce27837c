// Cursor files (.cur) from 32-bit pictures: one image, its alpha kept, with the
// one-bit mask older readers use.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <filesystem>

namespace skinart {

bool WriteCursorFile(const Surface& picture, POINT hotspot, const std::filesystem::path& path);

}  // namespace skinart
