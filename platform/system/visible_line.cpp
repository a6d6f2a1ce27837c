/*
 * Escapes a name for a one-line message. VisibleUtf8 first makes the text valid UTF-8, then each
 * byte below 0x20, and 0x7F, is written as an escape. Bytes from 0x80 up pass through unchanged,
 * because they are parts of multibyte characters.
 */
#include "platform/system/visible_line.h"

#include "platform/system/utf8.h"

std::string VisibleLine(std::string_view text)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : VisibleUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}
