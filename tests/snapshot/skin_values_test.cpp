// How the snapshot module's skin build splits skin values and lists a
// section's keys.
#include "snapshot/skin/skin_values.h"

#include "platform/system/utf8.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

namespace sk = Stillgrab::nsSkin;

namespace {

// Each case splits one line: the token loses surrounding blanks and quotes, the rest loses the
// comma and its leading blanks, and a backslash does not protect a comma from ending the token.
TEST(SnapshotSkinValues, TokensEndAtTheFirstComma)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* token;
        const wchar_t* rest;
    };
    const Case cases[] = {
        {L"  name , 1,2", L"name", L"1,2"},
        {L"a\\,b", L"a\\", L"b"},
        {L"\"quoted\",x", L"quoted", L"x"},
        {L"\"", L"", L""},
        {L"last", L"last", L""},
        {L"", L"", L""},
        {L",next", L"", L"next"},
    };
    for (const Case& c : cases) {
        std::wstring line = c.line;
        EXPECT_EQ(sk::ExtractToken(line), c.token) << WideToUtf8(c.line);
        EXPECT_EQ(line, c.rest) << WideToUtf8(c.line);
    }
    std::wstring numbers = L"10, 20,x, 255";
    // The third and fourth values are a width and a height added to the first two; "x" reads as 0,
    // so right is 10 + 0 and bottom is 20 + 255 = 275.
    EXPECT_EQ(sk::ExtractRect(numbers), (RECT{10, 20, 10, 275}));
    std::wstring colour = L"256,1,2";
    // A red of 256 comes out as 0, as if only its low byte is kept.
    EXPECT_EQ(sk::ExtractColor(colour), RGB(0, 1, 2));
}

TEST(SnapshotSkinValues, KeyNamesOfASectionAndTheirRoom)
{
    ScratchFolder scratch;
    std::string text = "[S]\n1=a\nthree=b\n; note\n2=\n[Long]\n";
    // Names of 99 characters: 163 of them fill 16300 characters of the list.
    for (int i = 0; i < 170; ++i)
        text += std::string(96, 'k') + std::to_string(100 + i) + "=v\n";
    scratch.WriteFile("skin.ini", text);
    const sk::CIniFile ini(PathText(scratch / "skin.ini"));

    std::vector<std::wstring> names{L"stale"};
    // "s" finds "[S]" whatever the case; the stale entry is replaced, the comment line is skipped
    // and "2=" still counts as a key.
    EXPECT_TRUE(ini.GetSection(L"s", names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"1", L"three", L"2"}));
    // A missing section returns false and leaves the list empty rather than stale.
    EXPECT_FALSE(ini.GetSection(L"Missing", names));
    EXPECT_TRUE(names.empty());
    ini.GetSection(L"Long", names);
    // Each name takes 100 characters with its terminator and one more is kept for the end of the
    // list, so only whole names that fit are listed, fewer than the 170 written.
    EXPECT_EQ(names.size(), (sk::CIniFile::kKeyNamesRoom - 1) / 100);
}

}  // namespace
