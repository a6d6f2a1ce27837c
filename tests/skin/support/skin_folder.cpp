/*
 * TempFolder makes a uniquely named folder under the system temporary folder and removes it with
 * all its contents when destroyed; both writers create missing subfolders first. PatternPicture
 * fills a surface with PatternPixel colours.
 */
#include "support/skin_folder.h"

#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace test_support {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "daskeno-skin-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so pattern then holds the new folder's
    // path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::wstring TempFolder::Wide() const { return Utf8ToWide(m_path.string()); }

void TempFolder::WriteFile(const std::string& name, const std::string& bytes) const
{
    std::filesystem::path file = m_path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void TempFolder::WritePicture(const std::string& name, const Surface& picture) const
{
    std::filesystem::path file = m_path / name;
    std::filesystem::create_directories(file.parent_path());
    if (!SavePng(picture, file))
        throw std::runtime_error("cannot write " + file.string());
}

SurfacePtr PatternPicture(int width, int height)
{
    auto picture = Surface::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixel(x, y, PatternPixel(x, y));
    return picture;
}

}  // namespace test_support
