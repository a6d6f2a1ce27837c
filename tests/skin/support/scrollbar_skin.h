// A small scroll-bar skin made at test time in a private temporary folder:
// every part and state one solid colour, so that a frame pixel tells which
// picture was drawn there.
#pragma once

#include "tests/support/scratch_folder.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

enum class BarPart { Up, Down, Left, Right, VThumb, HThumb, VTrack, HTrack, Corner };
// The colour (0xRRGGBB) of a part in a state: 0 normal, 1 hover, 2 pressed, 3 disabled.
std::uint32_t BarColour(BarPart part, int state);

class ScrollBarSkin {
public:
    // Writes scrollbar.png and skin.ini with a [SCROLLBAR] section.
    ScrollBarSkin();
    ScrollBarSkin(const ScrollBarSkin&) = delete;
    ScrollBarSkin& operator=(const ScrollBarSkin&) = delete;

    // The path of skin.ini.
    std::string Ini() const { return (m_folder / "skin.ini").string(); }
    // Writes another file beside it; answers its path.
    std::string WriteFile(const std::string& name, const std::string& text) const;

private:
    ScratchFolder m_folder;
};

}  // namespace test_support
