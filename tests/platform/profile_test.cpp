/*
 * Tests the INI profile functions on a file in a fresh scratch folder. Reading falls back to
 * defaults, matches sections and keys regardless of case, trims values and skips comments and a
 * UTF-8 byte-order mark. Writing creates the file and its sections, replaces a key where it
 * stands, and renames a new file over the old one with its mode kept.
 */
#include "platform/system/profile.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

class Profile : public ::testing::Test {
protected:
    // The file is not created here; each test either writes it or relies on its absence.
    void SetUp() override { m_file = m_scratch / "settings.ini"; }

    void Write(const std::string& text)
    {
        // Binary mode keeps the "\r\n" line ends exactly as given.
        std::ofstream(m_file, std::ios::binary) << text;
    }
    std::string Read() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ScratchFolder m_scratch;
    std::filesystem::path m_file;
};

TEST_F(Profile, MissingFileGivesDefaults)
{
    EXPECT_EQ(GetPrivateProfileStringW(L"Main", L"Key", L"lost value", m_file), L"lost value");
    EXPECT_EQ(GetPrivateProfileIntW(L"Main", L"Key", -1024, m_file), -1024);
    EXPECT_TRUE(GetPrivateProfileSectionW(L"Main", m_file).empty());
}

TEST_F(Profile, ReadsWithoutRegardToCaseAndSkipsComments)
{
    Write("\xEF\xBB\xBF; leading comment\r\n[Other]\r\nKey=other\r\n"
          "[ Main ]\r\n; Key=commented\r\n  Key  =  value with blanks  \r\nNumber=-12abc\r\n"
          "Text=\xC3\xA9t\xC3\xA9\r\n\r\n[Main]\r\nKey=second section\r\n");
    // "[ Main ]" with blanks matches "main", blanks around the key and value are trimmed, and the
    // first Main section wins over the later "second section".
    EXPECT_EQ(GetPrivateProfileStringW(L"main", L"KEY", L"", m_file), L"value with blanks");
    EXPECT_EQ(GetPrivateProfileStringW(L"MAIN", L"text", L"", m_file), L"été");
    // Only leading digits count: "-12abc" gives -12, and "été" gives 0 rather than the default 5.
    EXPECT_EQ(GetPrivateProfileIntW(L"Main", L"Number", 5, m_file), -12);
    EXPECT_EQ(GetPrivateProfileIntW(L"Main", L"Text", 5, m_file), 0);
    EXPECT_EQ(GetPrivateProfileStringW(L"Main", L"Missing", L"d", m_file), L"d");
    EXPECT_EQ(GetPrivateProfileStringW(L"Nowhere", L"Key", L"d", m_file), L"d");
    // The section list holds only the first Main section's entries, in file order, with the
    // commented key left out.
    EXPECT_EQ(GetPrivateProfileSectionW(L"MAIN", m_file),
              (std::vector<std::wstring>{L"Key=value with blanks", L"Number=-12abc", L"Text=été"}));
}

TEST_F(Profile, WriteCreatesFileAndSection)
{
    ASSERT_TRUE(WritePrivateProfileStringW(L"Main", L"Skin", L"Blue é", m_file));
    ASSERT_TRUE(WritePrivateProfileIntW(L"Numbers", L"Count", 42, m_file));
    // A new section is preceded by a blank line, and written lines end in "\n".
    EXPECT_EQ(Read(), "[Main]\nSkin=Blue \xC3\xA9\n\n[Numbers]\nCount=42\n");
    EXPECT_EQ(GetPrivateProfileIntW(L"numbers", L"count", 0, m_file), 42);
}

TEST_F(Profile, WriteReplacesKeyInPlaceAndKeepsTheRest)
{
    Write("; settings\n[Main]\nSKIN=old\nOther=1\n\n[Next]\nA=b\n");
    ASSERT_TRUE(WritePrivateProfileStringW(L"main", L"skin", L"new", m_file));
    ASSERT_TRUE(WritePrivateProfileStringW(L"MAIN", L"Added", L"x", m_file));
    // The replaced key takes the spelling used in the write, "skin", and a new key is added at the
    // end of its section, before the blank line.
    EXPECT_EQ(Read(), "; settings\n[Main]\nskin=new\nOther=1\nAdded=x\n\n[Next]\nA=b\n");
}

TEST_F(Profile, WriteReplacesTheFileAtomically)
{
    Write("[Main]\nKey=1\n");
    chmod(m_file.c_str(), 0640);
    struct stat before {};
    ASSERT_EQ(stat(m_file.c_str(), &before), 0);
    ASSERT_TRUE(WritePrivateProfileStringW(L"Main", L"Key", L"2", m_file));
    struct stat after {};
    ASSERT_EQ(stat(m_file.c_str(), &after), 0);
    // A new inode means the file was renamed into place, never rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    // The permission bits 0640 are carried over to the renamed file.
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_scratch.Path()),
                            std::filesystem::directory_iterator()), 1);
}

TEST_F(Profile, WriteIntoMissingFolderFailsCleanly)
{
    // A write into a folder that does not exist returns false.
    EXPECT_FALSE(WritePrivateProfileStringW(L"Main", L"Key", L"v", m_scratch / "no" / "such.ini"));
}

} // namespace
