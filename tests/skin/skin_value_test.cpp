/*
 * Checks the skin value readers against tables of texts and expected results: comma splitting with
 * and without escapes and quotes, rectangles in two layouts, colours, two number readers and three
 * text conversions. Token, rectangle and colour readers consume the front of the string they are
 * given, so each case works on its own copy.
 */
#include "skin/skin_value.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One splitting case: the text and every token its reader should return.
struct TokenCase {
    const wchar_t* text;
    std::vector<std::wstring> tokens;  // in order, until the text is empty
};

// Calls the reader on a local copy until the copy is empty, collecting what each call removes from
// its front, so an empty text gives no tokens and a trailing comma adds no empty one ("end," gives
// only "end").
std::vector<std::wstring> AllTokens(std::wstring text, std::wstring (*extract)(std::wstring&))
{
    std::vector<std::wstring> out;
    // A bound that no case reaches keeps a fault from looping for ever.
    for (int i = 0; i < 20 && !text.empty(); ++i)
        out.push_back(extract(text));
    return out;
}

TEST(SkinValue, ExtractTokenCases)
{
    // Escaped commas become plain commas inside one token, outer white space is dropped, and
    // quotes around a whole token are removed, as is a lone quote, which gives one empty token;
    // empty pieces before or between commas are kept as empty tokens.
    const TokenCase cases[] = {
        {L"a, b ,c", {L"a", L"b", L"c"}},
        {L"Hello\\, world,next", {L"Hello, world", L"next"}},
        {L"x,a\\,b", {L"x", L"a,b"}},
        {L"a\\,b\\,c", {L"a,b,c"}},
        // Quotes do not protect commas: each piece keeps the quote at its one end.
        {L"\"one,two\"", {L"\"one", L"two\""}},
        {L"  \"abc\"  ,z", {L"abc", L"z"}},
        {L"\"", {L""}},
        {L"\"\"", {L""}},
        {L"\" in \"", {L" in "}},
        {L",x", {L"", L"x"}},
        {L"\\,lead", {L",lead"}},
        {L"a,,b", {L"a", L"", L"b"}},
        {L"tab\t,\tnext\t", {L"tab", L"next"}},
        {L"end,", {L"end"}},
    };
    // A capture-free lambda converts to the plain function pointer that AllTokens takes.
    for (const TokenCase& c : cases)
        EXPECT_EQ(AllTokens(c.text, [](std::wstring& t) { return ExtractToken(t); }), c.tokens) << "text: " << testing::PrintToString(std::wstring(c.text));
}

TEST(SkinValue, ExtractTokenLeavesTheRestTrimmed)
{
    std::wstring text = L"Hello\\, world,  next  ";
    EXPECT_EQ(ExtractToken(text), L"Hello, world");
    // Once a token is taken, the rest loses its white space at both ends, so "  next  " is left as
    // "next".
    EXPECT_EQ(text, L"next");
    std::wstring empty;
    EXPECT_EQ(ExtractToken(empty), L"");
    EXPECT_EQ(empty, L"");
}

TEST(SkinValue, ExtractPlainTokenCases)
{
    // Unlike ExtractToken, backslashes and quotes stay as they are, so a backslash before a comma
    // does not stop the split.
    const TokenCase cases[] = {
        {L"btn_ok,0,0,20,10", {L"btn_ok", L"0", L"0", L"20", L"10"}},
        // Only white space before a comma stays; the rest is trimmed after each token.
        {L"name ,  1 , 2", {L"name ", L"1 ", L"2"}},
        {L"a\\,b", {L"a\\", L"b"}},
        {L"\"q\",x", {L"\"q\"", L"x"}},
        {L",x", {L"", L"x"}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(AllTokens(c.text, ExtractPlainToken), c.tokens) << "text: " << testing::PrintToString(std::wstring(c.text));
}

TEST(SkinValue, RectanglesAndColours)
{
    struct Case {
        const wchar_t* text;
        RECT xywh;
        RECT ltrb;
    };
    // ExtractRect reads x, y, width, height and answers right = x + width, bottom = y + height
    // ("10,20,30,40" gives 10,20,40,60); ExtractRectLTRB keeps the four values as read. Missing or
    // non-numeric values read as 0, extra text is ignored, and 2147483647 + 10 wraps to
    // -2147483639.
    const Case cases[] = {
        {L"10,20,30,40", {10, 20, 40, 60}, {10, 20, 30, 40}},
        {L" 1 , 2 ,3,4,rest", {1, 2, 4, 6}, {1, 2, 3, 4}},
        {L"5,6", {5, 6, 5, 6}, {5, 6, 0, 0}},
        {L"", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {L"-3,x,7,2", {-3, 0, 4, 2}, {-3, 0, 7, 2}},
        {L"2147483647,0,10,0", {2147483647, 0, -2147483639, 0}, {2147483647, 0, 10, 0}},
    };
    for (const Case& c : cases) {
        // Two copies, since each reader consumes its text.
        std::wstring a = c.text, b = c.text;
        EXPECT_EQ(ExtractRect(a), c.xywh) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(ExtractRectLTRB(b), c.ltrb) << testing::PrintToString(std::wstring(c.text));
    }

    struct ColorCase {
        const wchar_t* text;
        COLORREF color;
    };
    // Values are red, green, blue packed as 0x00BBGGRR using only each value's low byte: 300 is
    // 0x12C and gives red 0x2C, -1 gives 0xFF, and a missing blue is 0.
    const ColorCase colors[] = {
        {L"255,0,0", 0x0000FF}, {L"300,0,0", 0x00002C}, {L"0,128,255", 0xFF8000},
        {L"-1,0,0", 0x0000FF},  {L"1,2", 0x000201},     {L"", 0},
    };
    for (const ColorCase& c : colors) {
        std::wstring text = c.text;
        EXPECT_EQ(ExtractColor(text), c.color) << testing::PrintToString(std::wstring(c.text));
    }
    std::wstring rest = L"1,2,3,4,5";
    ExtractColor(rest);
    EXPECT_EQ(rest, L"4,5");
}

TEST(SkinValue, NumbersReadLikeAtoi)
{
    struct Case {
        const wchar_t* text;
        int value;
    };
    // TokenToInt skips leading blanks, takes one sign, stops at the first non-digit, ignores hex
    // prefixes and clamps out-of-range values to the int limits.
    const Case cases[] = {
        {L"42", 42},       {L"  -7", -7}, {L"+3", 3},         {L"12abc", 12},
        {L"abc", 0},       {L"", 0},      {L"0x10", 0},       {L"99999999999", 2147483647},
        {L"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokenToInt(c.text), c.value) << testing::PrintToString(std::wstring(c.text));
}

TEST(SkinValue, ParseFormatNumberCases)
{
    struct Case {
        const wchar_t* text;
        int value;
    };
    // ParseFormatNumber reads 0x or 0X as hex and a leading 0 as octal ("010" is 8), applies a
    // leading minus to either, gives 0 for a bare prefix or sign, and wraps 0xFFFFFFFF to -1.
    const Case cases[] = {
        {L"0x25", 37}, {L"0X2a", 42}, {L"-5", -5},  {L"010", 8}, {L"0", 0},
        {L"0x", 0},    {L"", 0},      {L"-", 0},    {L"37", 37}, {L"-0x10", -16},
        {L"0xFFFFFFFF", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFormatNumber(c.text), c.value) << testing::PrintToString(std::wstring(c.text));
}

TEST(SkinValue, TextConventions)
{
    // Only ASCII letters are upper-cased, and each tab becomes exactly one blank.
    EXPECT_EQ(UpperCaseName(L"btn_Ok-é1"), L"BTN_OK-é1");
    EXPECT_EQ(TabsToBlanks(L"1\tBtn\t,2"), L"1 Btn ,2");
    EXPECT_EQ(ExpandLineBreaks(L"one\\ntwo\\n"), L"one\ntwo\n");
    // A backslash in front of the escaping one is not an escape itself: a, backslash, backslash,
    // n, b gives a, backslash, line break, b.
    EXPECT_EQ(ExpandLineBreaks(L"a\\\\nb"), L"a\\\nb");
}

}  // namespace
