// How the snapshot module's skin build reads skin.ini: the key names of a
// section (not its lines), and comma-separated tokens without the skin
// library's backslash escape (a token always ends at the first comma).
#pragma once

#include "platform/system/types.h"
#include "skin/ini_file.h"

#include <string>
#include <vector>

namespace Stillgrab::nsSkin {

class CIniFile : public ::CIniFile {
public:
    // Room the key-name list of a section has, in characters; names beyond it
    // are cut off.
    static constexpr size_t kKeyNamesRoom = 16384;

    using ::CIniFile::CIniFile;

    // Empties `names`, then fills it with the section's key names in file
    // order; TRUE when at least one was read.
    BOOL GetSection(const std::wstring& section, std::vector<std::wstring>& names) const;
};

// One token up to the first comma (a backslash is an ordinary character);
// trimmed, then one pair of outer double quotes removed. The rest of `text`
// is trimmed; a missing token is empty.
std::wstring ExtractToken(std::wstring& text);
// Four tokens x, y, width, height.
RECT ExtractRect(std::wstring& text);
// Four tokens left, top, right, bottom.
RECT ExtractRectLTRB(std::wstring& text);
// Three tokens red, green, blue, each cut to its low 8 bits.
COLORREF ExtractColor(std::wstring& text);
// The next token as a decimal integer (0 without digits).
int ExtractInt(std::wstring& text);

}  // namespace Stillgrab::nsSkin
