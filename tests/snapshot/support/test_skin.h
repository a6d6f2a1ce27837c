// Small skins written for one test: a skin.ini built line by line and plain
// coloured pictures beside it.
#pragma once

#include "platform/graphics/surface.h"
#include "tests/support/scratch_folder.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace snapshot_test {

class TestSkin {
public:
    // The skin lives in `folder` of the scratch folder.
    TestSkin(const ScratchFolder& scratch, const std::string& folder);

    // Appends "[section]" and then "key=value" lines.
    TestSkin& Section(const std::string& name);
    TestSkin& Key(const std::string& key, const std::string& value);
    // A w x h picture of one colour (0xAARRGGBB) saved as PNG beside skin.ini.
    TestSkin& Picture(const std::string& name, int width, int height, std::uint32_t argb);
    TestSkin& Picture(const std::string& name, const Surface& picture);
    // Any bytes beside skin.ini.
    TestSkin& File(const std::string& name, const std::string& bytes);
    // Writes skin.ini (again) and answers its full path.
    std::wstring Write() const;

    const std::filesystem::path& Folder() const { return m_folder; }
    std::wstring IniPath() const;

private:
    const ScratchFolder& m_scratch;
    std::string m_name;
    std::filesystem::path m_folder;
    std::string m_text;
};

}  // namespace snapshot_test
