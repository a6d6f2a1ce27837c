/*
 * Converts between UTF-16LE bytes and UTF-8 by way of wide strings. Decoding skips a leading
 * byte-order mark, stops at a zero unit, joins surrogate pairs and turns lone surrogates into
 * U+FFFD. Encoding splits code points above U+FFFF into pairs.
 */
#include "platform/system/utf16.h"

#include "platform/system/utf8.h"

std::string Utf16LeToUtf8(std::string_view bytes)
{
    auto unitAt = [&](size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]))
            | (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    };
    std::wstring text;
    text.reserve(bytes.size() / 2);
    size_t i = 0;
    if (bytes.size() >= 2 && unitAt(0) == 0xFEFF)
        i = 2;
    // An odd final byte is dropped, since each unit needs two bytes.
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        if (unit == 0)
            break;
        // The i + 3 check makes sure a second unit follows before it is read as the low half.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                i += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        text.push_back(static_cast<wchar_t>(unit));
    }
    return WideToUtf8(text);
}

std::string Utf8ToUtf16Le(std::string_view utf8, bool withBom)
{
    std::string bytes;
    if (withBom)
        bytes += "\xFF\xFE";
    auto unit = [&](unsigned u) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    };
    for (wchar_t c : Utf8ToWide(utf8)) {
        auto cp = static_cast<unsigned>(c);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // For example, 0x1F600 minus 0x10000 is 0xF600, which gives the units D83D and DE00.
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return bytes;
}
