// The combo boxes' text history file: where it lives, what a file of any
// length loads as, and that saving and loading keep the entries and their order.
#include "skin/combo_history.h"

#include "support/pattern_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using nsSkin::ReadHistoryFile;
using nsSkin::WriteHistoryFile;

// Binary mode keeps line endings as written, so byte comparisons see exactly what was saved.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ComboHistory, LivesInTheUsersConfigurationFolder)
{
    ScratchFolder config;
    // The variable is restored right after the call, before the check and before the scratch
    // folder is removed, so later tests see the original setting.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    std::filesystem::path path = nsSkin::DefaultHistoryPath();
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(path, config.Path() / "Daskeno" / "HistroyRecord.bin");
}

struct LoadCase {
    const char* name;
    // The file lists the newest entry first while the loaded list is oldest first, so loading
    // reverses the order.
    std::string file;                  // newest entry first
    std::vector<std::wstring> items;   // oldest first
};

// Names the case in test output instead of printing its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class HistoryLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(HistoryLoad, GivesTheNewestDistinctEntriesOldestFirst)
{
    ScratchFolder folder;
    folder.WriteFile("h.bin", GetParam().file);
    // The list starts with an entry so the test shows loading replaces the contents rather than
    // appending.
    std::vector<std::wstring> items{L"left over"};
    ASSERT_TRUE(ReadHistoryFile(folder.Path() / "h.bin", &items));
    EXPECT_EQ(items, GetParam().items);
}

// Only the ten newest lines load: of lines l down to a, the ten newest are l to c, listed c to l.
// Duplicates differing only in case load once, keeping the newest spelling, "Movie".
INSTANTIATE_TEST_SUITE_P(
    Files, HistoryLoad,
    ::testing::Values(
        LoadCase{"twelve_lines_keep_the_ten_newest", "l\nk\nj\ni\nh\ng\nf\ne\nd\nc\nb\na\n",
                 {L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j", L"k", L"l"}},
        LoadCase{"case_duplicates_load_once", "Movie\nmovie\nMOVIE\nclip\n", {L"clip", L"Movie"}},
        LoadCase{"empty_lines_and_crlf_skipped", "b\r\n\r\n\na\r\n", {L"a", L"b"}},
        LoadCase{"no_final_line_break", "b\na", {L"a", L"b"}},
        LoadCase{"utf8_text", "Fr\xC3\xBChling\n\xE5\xA4\x8F\n", {L"\u590F", L"Fr\u00FChling"}},
        LoadCase{"empty_file", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComboHistory, MissingFileLoadsNothing)
{
    ScratchFolder folder;
    std::vector<std::wstring> items{L"x"};
    // A missing file returns false yet still clears the list.
    EXPECT_FALSE(ReadHistoryFile(folder.Path() / "none.bin", &items));
    EXPECT_TRUE(items.empty());
}

TEST(ComboHistory, SaveWritesTheTenNewestNewestFirstAndLoadsBackInOrder)
{
    ScratchFolder folder;
    // The "sub" folder does not exist yet, so saving must create it.
    std::filesystem::path path = folder.Path() / "sub" / "h.bin";
    std::vector<std::wstring> items;
    for (int i = 0; i < 12; ++i)
        items.push_back(L"entry" + std::to_wstring(i));
    items.push_back(L"\u00C4pfel");
    ASSERT_TRUE(WriteHistoryFile(path, items));

    std::string bytes = ReadBytes(path);
    // The last item is written first: six bytes of "Äpfel", a line break, then "entry11", 14 bytes
    // in all.
    EXPECT_EQ(bytes.substr(0, 14), "\xC3\x84pfel\nentry11");
    std::vector<std::wstring> loaded;
    ASSERT_TRUE(ReadHistoryFile(path, &loaded));
    // Thirteen items were saved, so the ten newest are entry3 to entry11 and "Äpfel", read back
    // oldest first.
    std::vector<std::wstring> newest(items.end() - 10, items.end());
    EXPECT_EQ(loaded, newest);
    // Nothing but the file itself is left in the folder.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(ComboHistory, SaveReplacesTheOldFileAsAWhole)
{
    ScratchFolder folder;
    std::filesystem::path path = folder.Path() / "h.bin";
    folder.WriteFile("h.bin", "a\nb\nc\nd\ne\n");
    // Five old lines must not survive a save of one entry.
    ASSERT_TRUE(WriteHistoryFile(path, {L"z"}));
    EXPECT_EQ(ReadBytes(path), "z\n");
}

}  // namespace
