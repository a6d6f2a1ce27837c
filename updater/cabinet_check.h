// Judges an update cabinet before anything is extracted from it: one cabinet,
// not part of a set, whose every entry name is a plain relative path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Whether the entry name (as stored in a cabinet, '\\' separators) may be
// extracted: not empty, not absolute, no drive, no "." or ".." component, no
// empty component, no control character, valid UTF-8 when it says it is.
bool IsSafeCabinetEntryName(const std::string& name, bool utf8);

// The name an entry takes below the extraction folder ('/' separators).
std::string CabinetEntryPath(const std::string& name);

// False, with the reason, for an unreadable cabinet, a file holding more than
// one cabinet or not starting with one, a member of a multi-part set, no
// entries, any entry whose name is not safe, two entries of one name (or a
// file named like another's folder), an entry in the updater's own folder
// "update", or entries that expand to more than `availableBytes`.
bool CheckUpdateCabinet(const std::filesystem::path& cabinet, std::uint64_t availableBytes, std::wstring* reason);

// After the extraction: false, with the reason, unless `folder` holds exactly
// the cabinet's entries, each a plain file of its listed size.
bool CheckExtractedCabinet(const std::filesystem::path& cabinet, const std::filesystem::path& folder,
                           std::wstring* reason);
