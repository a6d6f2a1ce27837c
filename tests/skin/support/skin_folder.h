// A private temporary folder for a skin test, removed with everything in it.
#pragma once

#include "platform/graphics/surface.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::wstring Wide() const;
    // Writes bytes to a file of the folder (subfolders are made as needed).
    void WriteFile(const std::string& name, const std::string& bytes) const;

    // Saves a picture as PNG in the folder.
    void WritePicture(const std::string& name, const Surface& picture) const;

private:
    std::filesystem::path m_path;
};

// A picture whose every pixel tells where it is: opaque, red = x, green = y,
// blue = 0x80 (so no pixel is black, white or a key colour of the skin).
SurfacePtr PatternPicture(int width, int height);
constexpr std::uint32_t PatternPixel(int x, int y)
{
    return 0xFF000080u | (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8);
}

}  // namespace test_support
