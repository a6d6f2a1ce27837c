/*
 * Converts GUIDs to and from their braced text form, and supplies the malloc-based task memory
 * pair.
 */
#include "platform/system/com.h"

#include "platform/system/format.h"

#include <cstdlib>

std::wstring GuidToString(const GUID& g)
{
    return FormatW(L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                   g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                   g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

namespace {
int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

bool ReadHex(const std::wstring& s, size_t first, size_t count, std::uint32_t& out)
{
    out = 0;
    for (size_t i = 0; i < count; ++i) {
        int v = HexValue(s[first + i]);
        if (v < 0)
            return false;
        out = out * 16 + static_cast<std::uint32_t>(v);
    }
    return true;
}
} // namespace

bool GuidFromString(const std::wstring& s, GUID& out)
{
    // The text is 38 characters: a brace, 8-4-4-4-12 digits with four dashes, and a closing brace.
    // These checks also keep ReadHex inside the string.
    if (s.size() != 38 || s[0] != L'{' || s[9] != L'-' || s[14] != L'-' || s[19] != L'-' ||
        s[24] != L'-' || s[37] != L'}')
        return false;
    GUID g{};
    std::uint32_t v = 0;
    if (!ReadHex(s, 1, 8, v)) return false;
    g.Data1 = v;
    if (!ReadHex(s, 10, 4, v)) return false;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(s, 15, 4, v)) return false;
    g.Data3 = static_cast<std::uint16_t>(v);
    for (size_t i = 0; i < 8; ++i) {
        // The first two Data4 bytes sit before the fourth dash and the other six after it. So i 0
        // reads at 20, i 1 at 22, i 2 at 25 and i 7 at 35.
        size_t at = i < 2 ? 20 + 2 * i : 25 + 2 * (i - 2);
        if (!ReadHex(s, at, 2, v)) return false;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    // out is written only when every group parsed.
    out = g;
    return true;
}

void* CoTaskMemAlloc(std::size_t size)
{
    // A zero size asks for one byte, so a null result only ever means allocation failed.
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(void* memory)
{
    std::free(memory);
}
