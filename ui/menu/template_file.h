// The template list is 16-bit little-endian text, with or without a byte-order
// mark; the parser reads UTF-8.
#pragma once

#include <string>
#include <string_view>

// The text of a UTF-16LE file's bytes as UTF-8: a leading byte-order mark is
// skipped, the text ends at the first NUL unit, a lone surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
