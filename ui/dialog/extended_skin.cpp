/*
 * Turns hexadecimal digit text into a COLORREF, two digits per byte, lowest byte first, at most
 * four bytes.
 */
#include "ui/dialog/extended_skin.h"

#include <algorithm>

COLORREF ParseHexColor(std::wstring_view text)
{
    if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        text.remove_prefix(2);
    auto nibble = [](wchar_t c) { return c <= L'9' ? (c & 15) : (c & 15) + 9; };
    COLORREF result = 0;
    for (int byte = 0; byte < 4 && !text.empty(); ++byte) {
        // A lone last digit fills the high half: "0x12345" gives bytes 0x12, 0x34, 0x50.
        unsigned value = static_cast<unsigned>(nibble(text[0]) & 15) << 4;
        if (text.size() >= 2)
            value |= static_cast<unsigned>(nibble(text[1]) & 15);
        result |= static_cast<COLORREF>(value) << (8 * byte);
        text.remove_prefix(std::min<size_t>(2, text.size()));
    }
    return result;
}
