// Comparisons of wide text without regard to letter case, as the system compares
// control names, INI keys and file extensions.
#pragma once

#include <string>
#include <string_view>

bool EqualNoCase(std::wstring_view a, std::wstring_view b);
bool EndsWithNoCase(std::wstring_view text, std::wstring_view tail);
std::wstring ToLower(std::wstring text);
