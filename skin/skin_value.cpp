/*
 * Parses skin-file values. ExtractToken cuts one token at a time off the front of a string, then
 * trims and unquotes it. The integer, rectangle and colour readers each take their tokens through
 * it in turn, so calling them one after another walks a comma list from left to right. TokenToInt
 * reads tokens as decimal numbers, while ParseFormatNumber reads a whole string as a C-style
 * literal. The remaining helpers change case, tabs, line-break pairs and a leading group word.
 */
#include "skin/skin_value.h"

#include "platform/system/text.h"

#include <algorithm>
#include <cstdint>

bool IsSkinSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

std::wstring TrimSkinSpace(std::wstring_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsSkinSpace(text[first]))
        ++first;
    while (last > first && IsSkinSpace(text[last - 1]))
        --last;
    return std::wstring(text.substr(first, last - first));
}

// Example with the backslash escape: `a\,b, c` loses its backslash, and the search resumes after
// the comma that stays. The token is `a,b` and `c` remains. A token of a lone double quote becomes
// empty.
std::wstring ExtractToken(std::wstring& text, CommaEscape escape)
{
    size_t comma = text.find(L',');
    while (escape == CommaEscape::Backslash && comma != std::wstring::npos && comma > 0 && text[comma - 1] == L'\\') {
        text.erase(comma - 1, 1);  // the comma, now at comma - 1, belongs to the token
        comma = text.find(L',', comma);
    }
    std::wstring token = TrimSkinSpace(comma == std::wstring::npos ? text : text.substr(0, comma));
    text = comma == std::wstring::npos ? std::wstring() : TrimSkinSpace(std::wstring_view(text).substr(comma + 1));
    if (!token.empty() && token.front() == L'"' && token.back() == L'"')
        token = token.size() == 1 ? std::wstring() : token.substr(1, token.size() - 2);
    return token;
}

std::wstring ExtractPlainToken(std::wstring& text)
{
    // Without a comma the whole text, untrimmed, is the token and nothing remains.
    size_t comma = text.find(L',');
    std::wstring token;
    if (comma == std::wstring::npos) {
        token.swap(text);
        text.clear();
    } else {
        token = text.substr(0, comma);
        text = TrimSkinSpace(std::wstring_view(text).substr(comma + 1));
    }
    return token;
}

int TokenToInt(std::wstring_view token) { return LeadingInteger(token); }

RECT RectFromXYWH(int x, int y, int width, int height)
{
    // Unsigned sums wrap instead of overflowing for hostile sizes.
    auto add = [](int a, int b) {
        return static_cast<LONG>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    return RECT{x, y, add(x, width), add(y, height)};
}

int ExtractInt(std::wstring& text, CommaEscape escape)
{
    return TokenToInt(ExtractToken(text, escape));
}

RECT ExtractRect(std::wstring& text, CommaEscape escape)
{
    // The four reads run in this order, taking x, y, width and height from the front of `text`.
    const int x = ExtractInt(text, escape);
    const int y = ExtractInt(text, escape);
    const int width = ExtractInt(text, escape);
    const int height = ExtractInt(text, escape);
    return RectFromXYWH(x, y, width, height);
}

RECT ExtractRectLTRB(std::wstring& text, CommaEscape escape)
{
    RECT r;
    r.left = ExtractInt(text, escape);
    r.top = ExtractInt(text, escape);
    r.right = ExtractInt(text, escape);
    r.bottom = ExtractInt(text, escape);
    return r;
}

COLORREF ExtractColor(std::wstring& text, CommaEscape escape)
{
    // Only the low 8 bits of each value survive, so 300 gives 44 and -1 gives 255.
    auto channel = [&] { return static_cast<BYTE>(ExtractInt(text, escape) & 0xFF); };
    BYTE r = channel();
    BYTE g = channel();
    BYTE b = channel();
    return RGB(r, g, b);
}

// Examples: "0x1F" gives 31 and "010" gives 8. "-5" becomes the unsigned 5 negated, which casts
// back to -5.
int ParseFormatNumber(std::wstring_view text)
{
    bool negative = !text.empty() && text.front() == L'-';
    if (negative)
        text.remove_prefix(1);
    std::uint32_t value = 0;
    if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        for (wchar_t c : text.substr(2)) {
            std::uint32_t digit = c >= L'0' && c <= L'9' ? static_cast<std::uint32_t>(c - 48)
                                                         : static_cast<std::uint32_t>((c | 0x20) - 87);
            value = value * 16 + digit;
        }
    } else {
        std::uint32_t base = !text.empty() && text[0] == L'0' ? 8 : 10;
        for (wchar_t c : text)
            value = value * base + static_cast<std::uint32_t>(c - 48);
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

std::wstring UpperCaseName(std::wstring name)
{
    for (wchar_t& c : name)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return name;
}

std::wstring TabsToBlanks(std::wstring line)
{
    for (wchar_t& c : line)
        if (c == L'\t')
            c = L' ';
    return line;
}

std::wstring ExpandLineBreaks(std::wstring text)
{
    // The search resumes one past the inserted line break. So a, backslash, n, b becomes a, a line
    // break and b.
    for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 1))
        text.replace(at, 2, L"\n");
    return text;
}

bool TakeGroupPrefix(std::wstring& text)
{
    // Only the five letters are removed: "Group 2" leaves " 2", which is not trimmed.
    if (text.size() < 5 || !EqualNoCase(std::wstring_view(text).substr(0, 5), L"group"))
        return false;
    text.erase(0, 5);
    return true;
}
