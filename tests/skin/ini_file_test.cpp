/*
 * Tests the skin INI reader in two ways. The static FindValue looks a key up in key=value lines
 * that have already been read. A CIniFile on a file in a scratch folder reads and writes strings,
 * integers and whole sections. A section of thousands of lines and a value of ten thousand
 * characters must come back whole.
 */
#include "skin/ini_file.h"

#include "support/pattern_picture.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, FindValueMatchesTheWholeKeyAndItsCase)
{
    // Key 2 appears twice, and the expected y shows that the first matching line wins over the
    // later 2=second.
    const std::vector<std::wstring> lines = {L"12=x", L"2=y", L"main=a.bmp", L"Main= spaced ", L"2=second"};
    struct Case {
        const wchar_t* key;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"2", L"y"},            // key 2 never matches the line of key 12
        {L"1", L"default"},
        {L"MAIN", L"default"},   // case matters
        {L"Main", L" spaced "},  // untrimmed
        {L"main", L"a.bmp"},
        {L"", L"default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CIniFile::FindValue(lines, c.key, L"default"), c.expected) << testing::PrintToString(std::wstring(c.key));
    // An empty line list yields the default for any key.
    EXPECT_EQ(CIniFile::FindValue({}, L"2", L"d"), L"d");
}

TEST(IniFile, ReadsAndWritesThroughTheProfile)
{
    ScratchFolder dir;
    // The scratch folder is fresh, so the file does not exist yet and every read below falls back
    // to its default.
    CIniFile ini(dir.Wide() + L"/skin.ini");

    std::vector<std::wstring> lines = {L"stale"};
    // A missing section answers false and also empties the vector, so the stale entry must be gone
    // afterwards.
    EXPECT_FALSE(ini.GetSection(L"SKININFO", lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ini.GetString(L"SKININFO", L"ImageList", L"none"), L"none");
    EXPECT_EQ(static_cast<int>(ini.GetInt(L"Param", L"Missing", -1024)), -1024);

    EXPECT_TRUE(ini.WriteString(L"SKININFO", L"ImageList", L"sheet.png"));
    EXPECT_TRUE(ini.WriteInt(L"Param", L"Volume", -12));
    // Section and key names are matched without regard to case when read through the file, unlike
    // FindValue.
    EXPECT_EQ(ini.GetString(L"skininfo", L"imagelist", L""), L"sheet.png");
    EXPECT_EQ(static_cast<int>(ini.GetInt(L"Param", L"Volume", 0)), -12);
    // WriteInt stores the decimal text, so the same key also reads back as the string -12.
    EXPECT_EQ(ini.GetString(L"Param", L"Volume", L""), L"-12");

    EXPECT_TRUE(ini.GetSection(L"SKININFO", lines));
    EXPECT_EQ(lines, std::vector<std::wstring>{L"ImageList=sheet.png"});
}

TEST(IniFile, LongSectionsAndValuesAreNotCut)
{
    ScratchFolder dir;
    std::wstring value(10000, L'v');
    std::string text = "[Big]\n";
    // 3000 numbered sprite lines plus the Long line below make the 3001 lines expected.
    for (int i = 1; i <= 3000; ++i)
        text += std::to_string(i) + "=sprite" + std::to_string(i) + ",0,0,10,10\n";
    text += "Long=" + std::string(10000, 'v') + "\n";
    dir.WriteFile("skin.ini", text);
    CIniFile ini(dir.Wide() + L"/skin.ini");

    std::vector<std::wstring> lines;
    ASSERT_TRUE(ini.GetSection(L"Big", lines));
    EXPECT_EQ(lines.size(), 3001u);
    EXPECT_EQ(CIniFile::FindValue(lines, L"3000", L""), L"sprite3000,0,0,10,10");
    EXPECT_EQ(ini.GetString(L"Big", L"Long", L""), value);
}

}  // namespace
