// How the snapshot module's skin build reads skin.ini: the key names of a
// section (not its lines), and comma-separated tokens without the skin
// library's backslash escape (a token always ends at the first comma).
#pragma once

#include "platform/system/types.h"
#include "skin/ini_file.h"
#include "skin/skin_value.h"

#include <string>
#include <vector>

namespace Stillgrab::nsSkin {

class CIniFile : public ::CIniFile {
public:
    using ::CIniFile::CIniFile;

    // Empties `names`, then fills it with the section's key names in file
    // order; TRUE when at least one was read.
    BOOL GetSection(const std::wstring& section, std::vector<std::wstring>& names) const;
};

// The skin value syntax without the backslash escape: a token always ends at
// its first comma.
inline std::wstring ExtractToken(std::wstring& text) { return ::ExtractToken(text, CommaEscape::None); }
inline int ExtractInt(std::wstring& text) { return ::ExtractInt(text, CommaEscape::None); }
inline RECT ExtractRect(std::wstring& text) { return ::ExtractRect(text, CommaEscape::None); }
inline RECT ExtractRectLTRB(std::wstring& text) { return ::ExtractRectLTRB(text, CommaEscape::None); }
inline COLORREF ExtractColor(std::wstring& text) { return ::ExtractColor(text, CommaEscape::None); }

}  // namespace Stillgrab::nsSkin
