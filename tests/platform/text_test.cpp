/*
 * Table-driven tests for the text helpers: conversions between UTF-8 bytes, wide text, paths and
 * UTF-16LE, the escaped forms used to show text in messages, cutting a UTF-8 prefix, reading a
 * leading integer, comparing without regard to case in any script, and the GUID and HRESULT
 * helpers. Invalid UTF-8 is expected to decode byte by byte into wide units DC00 plus the byte's
 * value, so that encoding gives back the exact bytes and the display functions can show each such
 * unit as a \xNN escape. The tests share no state; the path test relies on the process keeping the
 * "C" locale.
 */
#include "platform/system/com.h"
#include "platform/system/text.h"
#include "platform/system/utf16.h"
#include "platform/system/utf8.h"
#include "platform/system/visible_line.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsAllPlanes)
{
    // The text holds markup characters, letters needing two and three UTF-8 bytes and one
    // character beyond the first plane, so every sequence length is exercised.
    std::wstring text = L"a&<>\"é Кино 映画 \U0001F3AC";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    // A fixed byte result catches a pair of conversions that are wrong in matching ways and still
    // round-trip.
    EXPECT_EQ(WideToUtf8(L"é"), "\xC3\xA9");
}

TEST(Utf8, InvalidBytesComeBackAsTheyWereAndShowEscaped)
{
    // Each case gives the raw bytes, the wide text they must decode to, and the escaped form a
    // user is shown.
    struct Case {
        std::string bytes;
        std::wstring wide;
        std::string visible;
    };
    // Every byte that is not part of a valid sequence becomes its own unit, even when it begins
    // what looks like a sequence: the cut three-byte case gives two units, not one. Valid
    // sequences next to bad bytes still decode as the real character, as the mixed case shows.
    const Case cases[] = {
        {"a\xFF" "b", L"a\xDCFF" L"b", "a\\xFFb"},
        {"\xC3", L"\xDCC3", "\\xC3"},                            // cut sequence
        {"\xC0\x80", L"\xDCC0\xDC80", "\\xC0\\x80"},              // overlong
        {"/tmp/caf\xE9/\xC3\xA9", L"/tmp/caf\xDCE9/\u00E9", "/tmp/caf\\xE9/\xC3\xA9"}, // Latin-1 beside UTF-8
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80", "\\xED\\xA0\\x80"}, // an encoded surrogate
        {"\xE6\x98", L"\xDCE6\xDC98", "\\xE6\\x98"},               // cut three-byte sequence
        {"\xF0\x9F\x8E", L"\xDCF0\xDC9F\xDC8E", "\\xF0\\x9F\\x8E"}, // cut four-byte sequence
        {"\xE0\x80\xAF", L"\xDCE0\xDC80\xDCAF", "\\xE0\\x80\\xAF"}, // overlong slash
        {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80", "\\xF4\\x90\\x80\\x80"}, // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", L"\xDCF8\xDC88\xDC80\xDC80\xDC80", "\\xF8\\x88\\x80\\x80\\x80"}, // five-byte form
        {"\x80" "a", L"\xDC80" L"a", "\\x80a"},                 // lone continuation byte
    };
    for (const Case& c : cases) {
        // The visible form is streamed so a failure names the case without printing raw bytes.
        EXPECT_EQ(Utf8ToWide(c.bytes), c.wide) << c.visible;
        EXPECT_EQ(WideToUtf8(c.wide), c.bytes) << c.visible;
        // Path conversion must follow the same byte-preserving rule as the plain text functions.
        EXPECT_EQ(WidePath(PathText(std::filesystem::path(c.bytes))).native(), c.bytes) << c.visible;
        // The byte and wide escaping functions must agree on the same visible text.
        EXPECT_EQ(VisibleUtf8(c.bytes), c.visible);
        EXPECT_EQ(WideToUtf8(VisibleText(c.wide)), c.visible);
    }
    // Wide text UTF-8 cannot hold, other than an escaped byte.
    for (wchar_t c : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDC41), static_cast<wchar_t>(0xDFFF),
                      static_cast<wchar_t>(0x110000)})
        EXPECT_EQ(WideToUtf8(std::wstring(1, c)), "\xEF\xBF\xBD") << static_cast<unsigned>(c);
}

TEST(Utf8, ValidTextIsShownAsItIs)
{
    // Literal backslashes and a written "\x41" are valid text and are left as they are; only bytes
    // that fail to decode are escaped.
    for (const std::wstring text : {L"", L"clip.mpg", L"Фильм/клип.mkv", L"视频 é.iso", L"\U0001F3AC \\x41 back\\slash"}) {
        EXPECT_EQ(VisibleText(text), text);
        EXPECT_EQ(VisibleUtf8(WideToUtf8(text)), WideToUtf8(text));
    }
}

TEST(Utf8, ALineForAMessageShowsControlCharactersAsEscapes)
{
    // Line breaks and tabs are escaped by letter, other control characters including 0x7F as two
    // hex digits; an invalid byte is escaped while a valid two-byte sequence beside it stays.
    const std::pair<std::string, std::string> cases[] = {
        {"/clips/a.mp4", "/clips/a.mp4"},
        {"\n\t\t/clips/a.mp4\r\n", "\\n\\t\\t/clips/a.mp4\\r\\n"},
        {std::string("a\x01\x1F\x7F" "b"), "a\\x01\\x1F\\x7Fb"},
        {"caf\xE9 \xD0\x96", "caf\\xE9 \xD0\x96"},
    };
    for (const auto& [text, line] : cases)
        EXPECT_EQ(VisibleLine(text), line);
}

TEST(Utf8, PrefixNeverCutsInsideACharacter)
{
    // Utf8Prefix keeps at most n bytes and drops any character that would not fit whole: a limit
    // of 5 cuts off the whole three-byte character, leaving 3 bytes, and 2 keeps only "a".
    std::string s = WideToUtf8(L"aé映");  // 1 + 2 + 3 bytes
    EXPECT_EQ(Utf8Prefix(s, 6), s);
    EXPECT_EQ(Utf8Prefix(s, 5), "a\xC3\xA9");
    EXPECT_EQ(Utf8Prefix(s, 2), "a");
    EXPECT_EQ(Utf8Prefix(s, 0), "");
}

// The process keeps the "C" locale, where the standard library's own wide
// conversion of paths throws on these letters.
TEST(Utf8, PathsAndWideTextMeetAsUtf8Bytes)
{
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"/tmp/Фильм/клип.mp4", "/tmp/\xD0\xA4\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBC/\xD0\xBA\xD0\xBB\xD0\xB8\xD0\xBF.mp4"},
        {L"视频 é.iso", "\xE8\xA7\x86\xE9\xA2\x91 \xC3\xA9.iso"},
        {L"", ""},
    };
    for (const auto& [wide, bytes] : cases) {
        // WidePath must store UTF-8 bytes as the native form whatever the locale, and PathText
        // must read them back.
        EXPECT_EQ(WidePath(wide).native(), bytes);
        EXPECT_EQ(PathText(std::filesystem::path(bytes)), wide);
    }
    // filename() splits the native bytes at the slash and the last part still decodes.
    EXPECT_EQ(PathText(WidePath(L"/a/Фильм.mkv").filename()), L"Фильм.mkv");
}

TEST(Utf16, RoundTripsWithAndWithoutMark)
{
    // The text is 12 UTF-16 units: five for "Menü ", a surrogate pair for the four-byte character,
    // and five for " <a/>"; with the mark, 2 more bytes.
    const std::string text = "Menü \xF0\x9F\x8E\xAC <a/>";  // one character beyond the first plane
    for (bool mark : {true, false}) {
        const std::string bytes = Utf8ToUtf16Le(text, mark);
        EXPECT_EQ(bytes.size(), (mark ? 2u : 0u) + 2u * 12u);
        EXPECT_EQ(bytes.rfind("\xFF\xFE", 0) == 0, mark);
        EXPECT_EQ(Utf16LeToUtf8(bytes), text);
    }
    // The six bytes are the units 'a', NUL and 'b'; reading stops at the NUL unit.
    EXPECT_EQ(Utf16LeToUtf8(std::string("a\0\0\0b\0", 6)), "a") << "ends at the first NUL unit";
    // The first unit is a high surrogate followed by no low one; it decodes to the same three
    // bytes the wide test above expects for text UTF-8 cannot hold.
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x00\xD8x\0", 4)), "\xEF\xBF\xBDx") << "a lone surrogate";
}

TEST(LeadingInteger, ReadsAsTheCLibraryAtoiWithinInt)
{
    // Leading blanks are skipped, then one sign and digits; a space after the sign ends reading,
    // giving 0. Values beyond int clamp to its limits rather than wrapping; the minimum is written
    // as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const std::pair<const char*, int> cases[] = {
        {"42", 42}, {"  \t-17kg", -17}, {"+8", 8}, {"", 0}, {"x12", 0}, {"- 3", 0},
        {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1}, {"99999999999999999999", 2147483647},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(LeadingInteger(std::string_view(text)), value) << text;
        // The wide overload must agree with the byte overload on every case.
        EXPECT_EQ(LeadingInteger(Utf8ToWide(text)), value) << text;
    }
}

TEST(NoCase, CompareOrdersWithoutRegardToCase)
{
    EXPECT_EQ(CompareNoCase(L"Apple", L"apple"), 0);
    EXPECT_LT(CompareNoCase(L"apple", L"Banana"), 0);
    // A string that is a prefix of the other, once folded, sorts first, so "pear" is greater than
    // "PE".
    EXPECT_GT(CompareNoCase(L"pear", L"PE"), 0);
    EXPECT_LT(CompareNoCase(L"", L"a"), 0);
    EXPECT_TRUE(EndsWithNoCase(L"disc.IsO", L".iso"));
}

// Names users see (file names, list items) are in any script; the process
// locale stays "C", which folds ASCII only.
TEST(NoCase, LettersOfEveryScriptFold)
{
    EXPECT_TRUE(EqualNoCase(L"ÉTÉ.MKV", L"été.mkv"));
    EXPECT_TRUE(EqualNoCase(L"ФИЛЬМ", L"фильм"));
    // Equality requires the same length once folded; a longer word is not equal.
    EXPECT_FALSE(EqualNoCase(L"фильм", L"фильмы"));
    EXPECT_EQ(CompareNoCase(L"Ωmega", L"ωMEGA"), 0);
    EXPECT_LT(CompareNoCase(L"Ärger", L"ärgerlich"), 0);
    EXPECT_TRUE(EndsWithNoCase(L"ПЕСНЯ.ÖGG", L"я.ögg"));
    // Characters without case, such as the CJK ones and spaces, pass through unchanged.
    EXPECT_EQ(ToLower(L"ÀÉÎ ÐЖΣ 映画 X"), L"àéî ðжσ 映画 x");
}

TEST(Guid, RegistryTextRoundTrip)
{
    // MakeGuid is constexpr, so the text is parsed at compile time.
    constexpr GUID g = MakeGuid("{525F9D75-0264-46B1-B930-73D329DA8516}");
    EXPECT_EQ(g.Data1, 0x525F9D75u);
    EXPECT_EQ(g.Data4[7], 0x16);
    EXPECT_EQ(GuidToString(g), L"{525F9D75-0264-46B1-B930-73D329DA8516}");
    GUID back{};
    // Lower-case hex digits are accepted; the braces are required and any non-hex digit makes
    // parsing fail.
    ASSERT_TRUE(GuidFromString(L"{525f9d75-0264-46b1-b930-73d329da8516}", back));
    EXPECT_EQ(back, g);
    EXPECT_FALSE(GuidFromString(L"525F9D75-0264-46B1-B930-73D329DA8516", back));
    EXPECT_FALSE(GuidFromString(L"{525F9D75-0264-46B1-B930-73D329DA85G6}", back));
    EXPECT_NE(g, GUID_NULL);
}

TEST(Hresult, SuccessAndFailure)
{
    EXPECT_TRUE(SUCCEEDED(S_OK));
    // S_FALSE is nonzero yet still counts as success.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(FAILED(E_ABORT));
    // The cast to unsigned compares the constant's bit pattern whatever signed type it is defined
    // with.
    EXPECT_EQ(static_cast<std::uint32_t>(E_INVALIDARG), 0x80070057u);
}

} // namespace
