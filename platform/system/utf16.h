// Text in 16-bit little-endian units, as the menu template list is stored, to
// and from UTF-8.
#pragma once

#include <string>
#include <string_view>

// The text of UTF-16LE bytes as UTF-8: a leading byte-order mark is skipped, the
// text ends at the first NUL unit, a lone surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
// UTF-8 text as UTF-16LE bytes, after a byte-order mark when `withBom`.
std::string Utf8ToUtf16Le(std::string_view utf8, bool withBom);
