// INI files read and written the way the system's settings code expects: sections
// and keys without regard to case, ';' comment lines, a missing file reads as
// empty, and every write replaces the whole file atomically. UTF-8 on disk.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The lines of `section` as "key=value" (keys and values trimmed), in file order,
// comments and blank lines left out. Empty when the file or section is missing.
std::vector<std::wstring> GetPrivateProfileSectionW(const std::wstring& section,
                                                    const std::filesystem::path& file);

// The trimmed value of `key` in `section`, or `defaultValue` when either is missing.
std::wstring GetPrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                      const std::wstring& defaultValue,
                                      const std::filesystem::path& file);

// The value read as a decimal integer (sign, leading digits; 0 when there are
// none), or `defaultValue` when the key is missing.
int GetPrivateProfileIntW(const std::wstring& section, const std::wstring& key, int defaultValue,
                          const std::filesystem::path& file);

// Sets `key` in `section`, creating the file and the section as needed; the
// rest of the file is kept as it was. The new file is written beside the old one
// and renamed over it. False when the folder cannot be written.
bool WritePrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                const std::wstring& value, const std::filesystem::path& file);
bool WritePrivateProfileIntW(const std::wstring& section, const std::wstring& key, int value,
                             const std::filesystem::path& file);
