#include "snapshot/skin/skin_values.h"

#include "skin/skin_value.h"

namespace Stillgrab::nsSkin {

BOOL CIniFile::GetSection(const std::wstring& section, std::vector<std::wstring>& names) const
{
    names.clear();
    std::vector<std::wstring> lines;
    ::CIniFile::GetSection(section, lines);
    // Each name takes its length and a terminator; the list ends with one more.
    size_t used = 1;
    for (const std::wstring& line : lines) {
        std::wstring name = line.substr(0, line.find(L'='));
        if (used + name.size() + 1 > kKeyNamesRoom)
            break;
        used += name.size() + 1;
        names.push_back(std::move(name));
    }
    return names.empty() ? FALSE : TRUE;
}

std::wstring ExtractToken(std::wstring& text)
{
    std::wstring token = ExtractPlainToken(text);
    token = TrimSkinSpace(token);
    if (!token.empty() && token.front() == L'"' && token.back() == L'"')
        token = token.size() == 1 ? std::wstring() : token.substr(1, token.size() - 2);
    return token;
}

int ExtractInt(std::wstring& text)
{
    return TokenToInt(ExtractToken(text));
}

RECT ExtractRect(std::wstring& text)
{
    const int x = ExtractInt(text);
    const int y = ExtractInt(text);
    const int width = ExtractInt(text);
    const int height = ExtractInt(text);
    return RectFromXYWH(x, y, width, height);
}

RECT ExtractRectLTRB(std::wstring& text)
{
    RECT r;
    r.left = ExtractInt(text);
    r.top = ExtractInt(text);
    r.right = ExtractInt(text);
    r.bottom = ExtractInt(text);
    return r;
}

COLORREF ExtractColor(std::wstring& text)
{
    const int red = ExtractInt(text);
    const int green = ExtractInt(text);
    const int blue = ExtractInt(text);
    return RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
}

}  // namespace Stillgrab::nsSkin
