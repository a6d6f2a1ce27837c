// Comparisons of wide text without regard to letter case, as the system compares
// control names, INI keys, list items and file extensions; the leading number
// of a text, as the C library's atoi reads it; and which characters make words.
#pragma once

#include <string>
#include <string_view>

bool EqualNoCase(std::wstring_view a, std::wstring_view b);
// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareNoCase(std::wstring_view a, std::wstring_view b);
bool EndsWithNoCase(std::wstring_view text, std::wstring_view tail);
std::wstring ToLower(std::wstring text);

// Blanks, an optional sign and the leading decimal digits; 0 when there are no
// digits. A value beyond int is clamped to INT_MIN or INT_MAX.
int LeadingInteger(std::wstring_view text);
int LeadingInteger(std::string_view text);

// Whether `c` is a letter or digit of any script (É, ō, Ж, 中 as well as a-z),
// whatever the process locale is: it is never set, so the C library's own
// classification would know ASCII only.
bool IsLetterOrDigit(wchar_t c);
