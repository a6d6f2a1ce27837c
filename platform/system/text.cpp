#include "platform/system/text.h"

#include <algorithm>
#include <climits>
#include <cwctype>

#include <locale.h>
#include <wctype.h>

namespace {

// A character-type locale object of its own, made once for the process and
// consulted without changing the process locale (which stays "C" and knows
// ASCII only); null when the system has none.
locale_t UnicodeCType()
{
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return unicode;
}

// The lower-case form of a letter of any script (É, Ж as well as A-Z).
wint_t FoldCase(wchar_t c)
{
    const locale_t unicode = UnicodeCType();
    return unicode ? towlower_l(static_cast<wint_t>(c), unicode) : std::towlower(static_cast<wint_t>(c));
}

}  // namespace

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return FoldCase(x) == FoldCase(y); });
}

int CompareNoCase(std::wstring_view a, std::wstring_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        wint_t x = FoldCase(a[i]), y = FoldCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EndsWithNoCase(std::wstring_view text, std::wstring_view tail)
{
    return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

std::wstring ToLower(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(FoldCase(c));
    return text;
}

namespace {

template <class Char>
int LeadingIntegerOf(std::basic_string_view<Char> text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int>(std::min(value, static_cast<long long>(INT_MAX)));
}

} // namespace

int LeadingInteger(std::wstring_view text)
{
    return LeadingIntegerOf(text);
}

int LeadingInteger(std::string_view text)
{
    return LeadingIntegerOf(text);
}

bool IsLetterOrDigit(wchar_t c)
{
    // Without a locale object of its own, ASCII is still known.
    const locale_t unicode = UnicodeCType();
    return unicode ? iswalnum_l(static_cast<wint_t>(c), unicode) != 0 : std::iswalnum(static_cast<wint_t>(c)) != 0;
}
