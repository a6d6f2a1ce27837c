/*
 * Checks the text and path helpers: how StringToRect, StringToColor and StringToInt parse loose or
 * bad text, how FormatDuration writes seconds, that WideToAnsi does not cut long text, how
 * program-relative paths are built, and that CloseFile nulls its pointer.
 */
#include "core/utilities.h"
#include "platform/system/process_info.h"

#include <gtest/gtest.h>

namespace {

// The text is left, top, width and height; the rect holds right = left + width. Empty or
// non-numeric fields count as 0 and anything past four is ignored: "1,,2,3,99" gives 1, 0, 3, 3.
TEST(Utilities, StringToRect)
{
    struct Case {
        const wchar_t* text;
        RECT expected;
    } cases[] = {
        {L"10,20,30,40", {10, 20, 40, 60}},
        {L" 1, 2 ,3,4", {1, 2, 4, 6}},
        {L"-5,-5,10,10", {-5, -5, 5, 5}},
        {L"7,8", {7, 8, 7, 8}},
        {L"", {0, 0, 0, 0}},
        {L"a,2,b,4", {0, 2, 0, 6}},
        {L"1,,2,3,99", {1, 0, 3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToRect(c.text), c.expected) << "text: " << testing::PrintToString(std::wstring(c.text));
}

// Each component keeps only its low byte, so 300 gives 44; missing components are 0.
TEST(Utilities, StringToColor)
{
    struct Case {
        const wchar_t* text;
        COLORREF expected;
    } cases[] = {
        {L"255,0,128", RGB(255, 0, 128)},
        {L"0,0,0", 0},
        {L"1,2", RGB(1, 2, 0)},
        {L"300,0,0", RGB(44, 0, 0)},
        {L"x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToColor(c.text), c.expected);
}

TEST(Utilities, StringToInt)
{
    EXPECT_EQ(StringToInt(L"42"), 42);
    EXPECT_EQ(StringToInt(L"  -17px"), -17);
    EXPECT_EQ(StringToInt(L"abc"), 0);
    EXPECT_EQ(StringToInt(L""), 0);
    // Leading spaces are skipped, trailing text is ignored and an overflowing value is capped at
    // 2147483647.
    EXPECT_EQ(StringToInt(L"99999999999"), 2147483647);
}

TEST(Utilities, FormatDuration)
{
    // 3725 s is 1 h 2 min 5 s. Negative values show as zero, and hours can exceed two digits:
    // 360000 s is 100 h.
    EXPECT_EQ(FormatDuration(3725), L"01:02:05");
    EXPECT_EQ(FormatDuration(0), L"00:00:00");
    EXPECT_EQ(FormatDuration(-5), L"00:00:00");
    EXPECT_EQ(FormatDuration(59), L"00:00:59");
    EXPECT_EQ(FormatDuration(360000), L"100:00:00");
}

TEST(Utilities, WideToAnsiKeepsLongTextWhole)
{
    std::string buffer = "unchanged";
    WideToAnsi(L"", buffer);
    EXPECT_EQ(buffer, "unchanged");
    std::wstring path = L"/home/user/" + std::wstring(400, L'é') + L"/file.mkv";
    WideToAnsi(path, buffer);
    // Each "é" becomes two bytes, so the result is 11 + 800 + 9 bytes with nothing cut off.
    EXPECT_EQ(buffer.size(), 11 + 800 + 9u);
    EXPECT_EQ(buffer.substr(0, 11), "/home/user/");
}

TEST(Utilities, PathsBesideTheProgram)
{
    // With the folder set, both folder getters add a trailing slash, and an empty relative path
    // gives an empty result. Once the override is cleared, the folder is still non-empty and still
    // ends in '/'.
    SetProgramFolder("/opt/daskeno");
    EXPECT_EQ(GetAppFolder(), L"/opt/daskeno/");
    EXPECT_EQ(GetExeFolder(), L"/opt/daskeno/");
    EXPECT_EQ(GetAppFilePath(L"Skins/Default/skin.ini"), L"/opt/daskeno/Skins/Default/skin.ini");
    EXPECT_EQ(GetAppFilePath(L""), L"");
    SetProgramFolder({});
    EXPECT_FALSE(GetAppFolder().empty());
    EXPECT_EQ(GetAppFolder().back(), L'/');
}

TEST(Utilities, CloseFileClearsThePointer)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // CloseFile nulls the caller's pointer, so the second call gets null and must do nothing.
    CloseFile(file);
    EXPECT_EQ(file, nullptr);
    CloseFile(file);
    EXPECT_EQ(CurrentInputPathKey(), L"CurrentInputPath");
    EXPECT_TRUE(CurrentSkinFolder().empty());
}

} // namespace
