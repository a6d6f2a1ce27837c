// Numbers read from update files, checked: a value that does not fit is caught
// instead of wrapping, and counts are never negative.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Leading blanks, an optional sign and the leading decimal digits, as the
// platform's _wtoi reads them (no digits: 0). Empty when the value does not fit
// in a signed 32-bit number.
std::optional<int> ParseInt32(std::wstring_view text);

// A count or size: ParseInt32's value when it fits and is not negative, else 0.
int ParseCount(std::wstring_view text);

// Profile readers on top of them; a missing key reads as 0.
int ReadProfileCount(const std::wstring& section, const std::wstring& key, const std::filesystem::path& file);
