// Conversions between wide text (UTF-32 wchar_t) and the "ANSI code page",
// which is UTF-8 on this platform. Invalid input becomes U+FFFD, never a cut.
#pragma once

#include <string>
#include <string_view>

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// The longest prefix of the UTF-8 text `text` that has at most `maxBytes` bytes
// and does not end inside a character.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);
