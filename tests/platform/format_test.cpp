/*
 * Checks FormatW, a printf-style formatter that produces wide strings. %s and %ls take wide text,
 * while %hs and %S take narrow UTF-8. Integers accept both Windows and C length modifiers. A null
 * string argument, a null format and a trailing lone % each give a fixed result.
 */
#include "platform/system/format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatW, WideStringConversionTakesWideArguments)
{
    EXPECT_EQ(FormatW(L"[%s]", L"wide"), L"[wide]");
    EXPECT_EQ(FormatW(L"[%ls]", L"wide"), L"[wide]");
    // A width pads on the left by default: "ab" in width 10 gives eight blanks, then "ab".
    EXPECT_EQ(FormatW(L"[%10s]", L"ab"), L"[        ab]");
    EXPECT_EQ(FormatW(L"[%-4s|%.2s]", L"ab", L"xyz"), L"[ab  |xy]");
    EXPECT_EQ(FormatW(L"%s", L"Кино 映画"), L"Кино 映画");
}

TEST(FormatW, NarrowStringConversionsReadUtf8)
{
    EXPECT_EQ(FormatW(L"%hs", "narrow"), L"narrow");
    EXPECT_EQ(FormatW(L"%S", "Кино"), L"Кино");
    EXPECT_EQ(FormatW(L"%hc%c", 'a', L'ж'), L"aж");
}

TEST(FormatW, NumbersAndLengthModifiers)
{
    struct Case {
        std::wstring got, want;
    } cases[] = {
        {FormatW(L"%d|%5d|%-3d|%03d", 42, 7, 1, 5), L"42|    7|1  |005"},
        {FormatW(L"%I64d", static_cast<long long>(1) << 40), L"1099511627776"},
        {FormatW(L"%lld %llu", -5LL, 18446744073709551615ULL), L"-5 18446744073709551615"},
        {FormatW(L"%x %X %08X", 255u, 255u, 0xABCu), L"ff FF 00000ABC"},
        {FormatW(L"%.2f %g", 3.14159, 0.5), L"3.14 0.5"},
        {FormatW(L"%*d|%.*f", 4, 9, 1, 2.25), L"   9|2.2"},
        {FormatW(L"100%% %zu", static_cast<size_t>(3)), L"100% 3"},
        {FormatW(L"Cost %d Init Module %s %s", 12, L"{A}", L"Sucess"), L"Cost 12 Init Module {A} Sucess"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(FormatW, NullAndOddFormats)
{
    EXPECT_EQ(FormatW(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)");
    EXPECT_EQ(FormatW(nullptr), L"");
    // A % at the very end of the format has nothing to convert and is kept as written.
    EXPECT_EQ(FormatW(L"tail %"), L"tail %");
    std::wstring longText(10000, L'x');
    // 10000 characters plus "!" must come back as 10001, so the output is not cut off at any fixed
    // buffer size.
    EXPECT_EQ(FormatW(L"%s!", longText.c_str()).size(), 10001u);
}

} // namespace
