/*
 * Implements wide printf by walking the format itself. Literal text is copied as it stands. Each
 * conversion is rebuilt as a glibc wide spec from its flags, width, precision, length and letter,
 * then formatted alone by swprintf with its one argument. Star widths and precisions are taken
 * from the arguments as they are met, so arguments are consumed in format order. Text and
 * characters always reach glibc as %ls and %lc, after any narrow input has been widened.
 */
#include "platform/system/format.h"

#include "platform/system/utf8.h"

#include <cwchar>
#include <vector>

namespace {

// Size covers I, z, t and j; BigL stands for long double, and q maps to Ll.
enum class Length { None, Hh, H, L, Ll, BigL, Size };

// Formats one conversion, already reduced to glibc's wide printf spelling.
template <typename T>
void AppendOne(std::wstring& out, const std::wstring& spec, T value)
{
    std::vector<wchar_t> buf(256);
    for (;;) {
        // swprintf returns a negative value when the output does not fit, so any failure grows the
        // buffer fourfold: 256, 1024, and on up to 67108864 wide characters. A failure at that
        // last size appends nothing.
        int n = std::swprintf(buf.data(), buf.size(), spec.c_str(), value);
        if (n >= 0 && static_cast<size_t>(n) < buf.size()) {
            out.append(buf.data(), static_cast<size_t>(n));
            return;
        }
        if (buf.size() > (1u << 24))
            return;
        buf.resize(buf.size() * 4);
    }
}

// A width or precision: digits, or '*' taken from the arguments.
void ReadNumber(const wchar_t*& p, std::wstring& spec, va_list& ap)
{
    if (*p == L'*') {
        // The number is written into the spec, so with 7 as the argument %*d becomes %7d.
        spec += std::to_wstring(va_arg(ap, int));
        ++p;
        return;
    }
    while (*p >= L'0' && *p <= L'9')
        spec.push_back(*p++);
}

// Flags, width and precision after the '%', onto `spec`.
void ReadFlagsWidthPrecision(const wchar_t*& p, std::wstring& spec, va_list& ap)
{
    while (*p && std::wcschr(L"-+ #0", *p))
        spec.push_back(*p++);
    ReadNumber(p, spec, ap);
    if (*p == L'.') {
        spec.push_back(*p++);
        ReadNumber(p, spec, ap);
    }
}

// The length modifier, the platform's I64, I32 and I among them.
Length ReadLength(const wchar_t*& p)
{
    // The three-character I64 and I32 are tested before the lone I, and hh and ll before h and l,
    // so the longer spelling wins.
    if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
        p += 3;
        return Length::Ll;
    }
    if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
        p += 3;
        return Length::None;
    }
    if (*p == L'I' || *p == L'z' || *p == L't' || *p == L'j') {
        ++p;
        return Length::Size;
    }
    if (p[0] == L'h' && p[1] == L'h') {
        p += 2;
        return Length::Hh;
    }
    if (*p == L'h') {
        ++p;
        return Length::H;
    }
    if (p[0] == L'l' && p[1] == L'l') {
        p += 2;
        return Length::Ll;
    }
    if (*p == L'l') {
        ++p;
        return Length::L;
    }
    if (*p == L'L' || *p == L'q') {
        const Length len = *p == L'q' ? Length::Ll : Length::BigL;
        ++p;
        return len;
    }
    return Length::None;
}

void AppendSigned(std::wstring& out, const std::wstring& spec, Length len, va_list& ap)
{
    if (len == Length::Ll)
        AppendOne(out, spec + L"lld", va_arg(ap, long long));
    else if (len == Length::L)
        AppendOne(out, spec + L"ld", va_arg(ap, long));
    else if (len == Length::Size)
        AppendOne(out, spec + L"td", va_arg(ap, std::ptrdiff_t));
    else
        AppendOne(out, spec + L"d", va_arg(ap, int));
}

void AppendUnsigned(std::wstring& out, const std::wstring& spec, wchar_t conv, Length len, va_list& ap)
{
    const wchar_t c[2] = {conv, 0};
    if (len == Length::Ll)
        AppendOne(out, spec + L"ll" + c, va_arg(ap, unsigned long long));
    else if (len == Length::L)
        AppendOne(out, spec + L"l" + c, va_arg(ap, unsigned long));
    else if (len == Length::Size)
        AppendOne(out, spec + L"z" + c, va_arg(ap, size_t));
    else
        AppendOne(out, spec + c, va_arg(ap, unsigned int));
}

void AppendFloating(std::wstring& out, const std::wstring& spec, wchar_t conv, Length len, va_list& ap)
{
    const wchar_t c[2] = {conv, 0};
    if (len == Length::BigL)
        AppendOne(out, spec + L"L" + c, va_arg(ap, long double));
    else
        AppendOne(out, spec + c, va_arg(ap, double));
}

// %c and %s: in a wide format wide unless %hc/%C or %hs/%S ask for narrow.
void AppendCharacter(std::wstring& out, const std::wstring& spec, wchar_t conv, Length len, va_list& ap)
{
    // For %c, narrow means %hc; for %C, it means anything but %lc. A narrow value keeps only its
    // low byte, so 0xE9 becomes the wide character 0xE9.
    const bool narrow = conv == L'C' ? len != Length::L : len == Length::H;
    const int v = va_arg(ap, int);
    const wchar_t ch = narrow ? static_cast<wchar_t>(static_cast<unsigned char>(v)) : static_cast<wchar_t>(v);
    AppendOne(out, spec + L"lc", static_cast<wint_t>(ch));
}

void AppendText(std::wstring& out, const std::wstring& spec, wchar_t conv, Length len, va_list& ap)
{
    const bool narrow = conv == L'S' ? len != Length::L : len == Length::H;
    std::wstring text;
    if (narrow) {
        const char* s = va_arg(ap, const char*);
        // A narrow string is read as UTF-8 and widened; a null pointer of either width prints as
        // (null).
        text = s ? Utf8ToWide(s) : L"(null)";
    } else {
        const wchar_t* s = va_arg(ap, const wchar_t*);
        text = s ? s : L"(null)";
    }
    AppendOne(out, spec + L"ls", text.c_str());
}

// One conversion; false for a conversion character it does not know.
bool AppendConversion(std::wstring& out, const std::wstring& spec, wchar_t conv, Length len, va_list& ap)
{
    switch (conv) {
    case L'd':
    case L'i':
        AppendSigned(out, spec, len, ap);
        return true;
    case L'u':
    case L'o':
    case L'x':
    case L'X':
        AppendUnsigned(out, spec, conv, len, ap);
        return true;
    case L'e':
    case L'E':
    case L'f':
    case L'F':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
        AppendFloating(out, spec, conv, len, ap);
        return true;
    case L'c':
    case L'C':
        AppendCharacter(out, spec, conv, len, ap);
        return true;
    case L's':
    case L'S':
        AppendText(out, spec, conv, len, ap);
        return true;
    case L'p':
        AppendOne(out, spec + L"p", va_arg(ap, void*));
        return true;
    default:
        return false;
    }
}

} // namespace

std::wstring VFormatW(const wchar_t* format, va_list args)
{
    std::wstring out;
    if (!format)
        return out;
    va_list ap;
    // Arguments are read only from this copy, never from args itself, and the copy is released by
    // va_end before returning.
    va_copy(ap, args);
    const wchar_t* p = format;
    while (*p) {
        if (*p != L'%') {
            out.push_back(*p++);
            continue;
        }
        const wchar_t* start = p++;
        if (*p == L'%') {
            out.push_back(L'%');
            ++p;
            continue;
        }
        std::wstring spec = L"%";
        ReadFlagsWidthPrecision(p, spec, ap);
        const Length len = ReadLength(p);
        const wchar_t conv = *p;
        if (!conv) {
            // A % with no conversion letter before the end: its text from the % on is kept as
            // written and formatting stops.
            out.append(start);
            break;
        }
        // p now points past the conversion letter, so an unknown conversion's kept text runs from
        // the % through that letter, while any * value it had is already taken from the arguments.
        ++p;
        // Unknown conversion: keep its text as written.
        if (!AppendConversion(out, spec, conv, len, ap))
            out.append(start, p);
    }
    va_end(ap);
    return out;
}

std::wstring FormatW(const wchar_t* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::wstring s = VFormatW(format, ap);
    va_end(ap);
    return s;
}
