/*
 * Helpers that build program-folder paths ending in '/', read comma-separated integers into a RECT
 * or a COLORREF, convert and format text, and hold two process-wide strings. CutNumber consumes
 * one token from the front of a working copy of the text on each call, so values are read left to
 * right.
 */
#include "core/utilities.h"

#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <cwchar>

namespace {

// An empty folder gives an empty text rather than a lone "/"; a folder that already ends in '/'
// gets no second one.
std::wstring WithSeparator(const std::filesystem::path& folder)
{
    if (folder.empty())
        return {};
    std::wstring text = Utf8ToWide(folder.string());
    if (text.back() != L'/')
        text += L'/';
    return text;
}

// Cuts the text up to the next comma (the comma is consumed) and reads it.
int CutNumber(std::wstring& rest)
{
    // For "10,20,30", the first call returns 10 and leaves "20,30". The last token has no comma,
    // so the rest becomes empty, and any further call reads an empty token.
    size_t comma = rest.find(L',');
    std::wstring token = rest.substr(0, comma);
    rest = comma == std::wstring::npos ? std::wstring() : rest.substr(comma + 1);
    return LeadingInteger(token);
}

} // namespace

std::wstring GetAppFolder()
{
    return WithSeparator(ProgramFolder());
}

std::wstring GetAppFilePath(const std::wstring& name)
{
    if (name.empty())
        return {};
    return GetAppFolder() + name;
}

std::wstring GetExeFolder()
{
    return WithSeparator(ProgramFolder());
}

// For "5,10,100,50" the result is left 5, top 10, right 105, bottom 60. The sums are taken in long
// long, so adding two int values cannot overflow before the cast.
RECT StringToRect(const std::wstring& text)
{
    std::wstring rest = text;
    long long l = CutNumber(rest);
    long long t = CutNumber(rest);
    long long w = CutNumber(rest);
    long long h = CutNumber(rest);
    RECT r;
    r.left = static_cast<LONG>(l);
    r.top = static_cast<LONG>(t);
    r.right = static_cast<LONG>(l + w);
    r.bottom = static_cast<LONG>(t + h);
    return r;
}

COLORREF StringToColor(const std::wstring& text)
{
    std::wstring rest = text;
    int r = CutNumber(rest);
    int g = CutNumber(rest);
    int b = CutNumber(rest);
    // The BYTE cast keeps the low 8 bits, so 300 becomes 44.
    return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

int StringToInt(const std::wstring& text)
{
    return LeadingInteger(text);
}

void WideToAnsi(const std::wstring& text, std::string& buffer)
{
    if (text.empty())
        return;
    buffer = WideToUtf8(text);
}

std::wstring FormatDuration(int seconds)
{
    if (seconds <= 0)
        return L"00:00:00";
    // For 3725 seconds this gives "01:02:05"; hours are not capped, so 360000 gives "100:00:00".
    return FormatW(L"%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void CloseFile(FILE*& file)
{
    if (file)
        std::fclose(file);
    // The pointer is cleared even when it was already null, so a second call does nothing.
    file = nullptr;
}

const std::wstring& CurrentInputPathKey()
{
    // A function-local static, built on the first call and returned by reference afterwards.
    static const std::wstring key = L"CurrentInputPath";
    return key;
}

std::wstring& CurrentSkinFolder()
{
    static std::wstring folder;
    return folder;
}
