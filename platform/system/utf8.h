// Conversions between wide text (UTF-32 wchar_t) and the "ANSI code page",
// which is UTF-8 on this platform. Bytes are never lost: a byte that is not
// part of valid UTF-8 (as in a file name in another encoding) becomes U+DC80
// plus its value ("surrogate escape") and turns back into the same byte; any
// other character UTF-8 cannot hold becomes U+FFFD.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// The text for a person to read: each escaped byte shown as "\xNN" (wide text)
// or each byte of invalid UTF-8 so shown (bytes), so that the result is valid.
std::wstring VisibleText(std::wstring_view text);
std::string VisibleUtf8(std::string_view text);

// The longest prefix of the UTF-8 text `text` that has at most `maxBytes` bytes
// and does not end inside a character.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

// File-system paths from and to wide text, always as UTF-8 bytes. The standard
// library's own wide conversions go through the process locale, which is "C"
// here and cannot hold non-ASCII letters, so wide text never meets a path
// except through these two.
std::filesystem::path WidePath(std::wstring_view text);
std::wstring PathText(const std::filesystem::path& path);
