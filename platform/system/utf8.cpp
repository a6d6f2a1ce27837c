/*
 * Converts between UTF-8 bytes and wide text so that any byte sequence survives a round trip.
 * Utf8ToWide decodes each well-formed sequence through SequenceLength and turns every other byte
 * into an escape code point. WideToUtf8, through AppendUtf8, turns each escape back into its byte.
 * VisibleText and VisibleUtf8 show those escaped bytes as \xNN, and WidePath and PathText pass
 * paths through the two conversions.
 */
#include "platform/system/utf8.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;
// Invalid bytes (0x80 to 0xFF) are carried as U+DC80 to U+DCFF.
constexpr char32_t kEscapeBase = 0xDC00;

// Only U+DC80 to U+DCFF count as escaped bytes; U+DC00 to U+DC7F are plain lone surrogates.
bool IsEscapedByte(char32_t c)
{
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

const char kHexDigits[] = "0123456789ABCDEF";

// Example: U+DCE9 pushes the single byte 0xE9 rather than three bytes. Any other surrogate, or a
// value above U+10FFFF, is first replaced by U+FFFD.
void AppendUtf8(std::string& out, char32_t c)
{
    if (IsEscapedByte(c)) {
        out.push_back(static_cast<char>(c - kEscapeBase));
        return;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 if none.
size_t SequenceLength(std::string_view s, char32_t& cp)
{
    auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c0 = b(0);
    if (c0 < 0x80) {
        cp = c0;
        return 1;
    }
    size_t n;
    char32_t min;
    if ((c0 & 0xE0) == 0xC0) {
        n = 2;
        cp = c0 & 0x1F;
        min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        n = 3;
        cp = c0 & 0x0F;
        min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        n = 4;
        cp = c0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected, so only its lead byte is escaped.
    if (s.size() < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives cp 0, below min 0x80), values past U+10FFFF and encoded
    // surrogates. Without the surrogate check an encoded U+DC80 would decode as an escape and come
    // back as a single byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
} // namespace

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        AppendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::wstring Utf8ToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t cp = 0;
        size_t n = SequenceLength(text, cp);
        if (n == 0) {
            // Only the lead byte is escaped and decoding resumes at the next byte. In E9 41, the
            // 0xE9 becomes U+DCE9 and the 0x41 still decodes as 'A'.
            out.push_back(static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(text[0])));
            n = 1;
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
        text.remove_prefix(n);
    }
    return out;
}

std::wstring VisibleText(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (IsEscapedByte(static_cast<char32_t>(c))) {
            const unsigned byte = static_cast<unsigned>(c) - kEscapeBase;
            out += L"\\x";
            out.push_back(static_cast<wchar_t>(kHexDigits[byte >> 4]));
            out.push_back(static_cast<wchar_t>(kHexDigits[byte & 0xF]));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string VisibleUtf8(std::string_view text)
{
    return WideToUtf8(VisibleText(Utf8ToWide(text)));
}

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character that
    // straddles the limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    // If text[1] through text[maxBytes] are all continuation bytes, end stops at 0 and the prefix
    // is empty.
    return text.substr(0, end);
}

std::filesystem::path WidePath(std::wstring_view text)
{
    return std::filesystem::path(WideToUtf8(text));
}

std::wstring PathText(const std::filesystem::path& path)
{
    return Utf8ToWide(path.native());
}
