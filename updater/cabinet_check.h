// Judges an update cabinet before anything is extracted from it: one cabinet,
// not part of a set, whose every entry name is a plain relative path.
#pragma once

#include <filesystem>
#include <string>

// Whether the entry name (as stored in a cabinet, '\\' separators) may be
// extracted: not empty, not absolute, no drive, no "." or ".." component, no
// empty component, no control character, valid UTF-8 when it says it is.
bool IsSafeCabinetEntryName(const std::string& name, bool utf8);

// False, with the reason, for an unreadable cabinet, a file holding more than
// one cabinet or not starting with one, a member of a multi-part set, no
// entries, or any entry whose name is not safe.
bool CheckUpdateCabinet(const std::filesystem::path& cabinet, std::wstring* reason);
