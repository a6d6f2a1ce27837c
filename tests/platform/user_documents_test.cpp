// The documents and pictures folders from the XDG user folders.
#include "platform/system/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes a unique empty folder under the system temporary folder with mkdtemp and removes it with
// all its contents on destruction, ignoring errors through the error_code overload.
struct HomeFolderForTest {
    HomeFolderForTest()
    {
        std::string pattern = (fs::temp_directory_path() / "documents-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~HomeFolderForTest()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    const fs::path& Path() const { return path; }
    fs::path path;
};

class UserDocuments : public ::testing::Test {
protected:
    // HOME and XDG_CONFIG_HOME point at the temporary home so the folder functions read only the
    // test's own user-dirs.dirs.
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            saved.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
        setenv("HOME", home.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.Path() / ".config").c_str(), 1);
        fs::create_directories(home.Path() / ".config");
    }
    void TearDown() override
    {
        for (auto& [name, value] : saved)
            value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
    }
    // Creates or replaces the user-dirs.dirs file that the folder functions read.
    void UserDirs(const std::string& text) { std::ofstream(home.Path() / ".config" / "user-dirs.dirs") << text; }

    HomeFolderForTest home;
    std::vector<std::pair<const char*, std::string>> saved;
};

TEST_F(UserDocuments, ReadsTheUserDirsEntryOrFallsBackToDocuments)
{
    struct Case {
        const char* file;
        fs::path expected;  // relative to home unless absolute
    } cases[] = {
        {nullptr, "Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Papers"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "Documents"},
        {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", "Documents"},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", "Documents"},
        {"XDG_DOCUMENTS_DIR_OLD=\"$HOME/Old\"\n", "Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente mit Ümlaut\"\n", "Dokumente mit Ümlaut"},
    };
    for (const Case& c : cases) {
        // Removing the file each round keeps one case's file from reaching the next; fs::remove is
        // no error when the file is absent.
        fs::remove(home.Path() / ".config" / "user-dirs.dirs");
        if (c.file)
            UserDirs(c.file);
        fs::path expected = c.expected.is_absolute() ? c.expected : home.Path() / c.expected;
        EXPECT_EQ(UserDocumentsFolder(), expected) << (c.file ? c.file : "no file");
    }
}

TEST_F(UserDocuments, ThePicturesFolderHasItsOwnEntry)
{
    // Without a file the pictures folder falls back to Pictures under home.
    EXPECT_EQ(UserPicturesFolder(), home.Path() / "Pictures");
    // Both keys sit in one file, so each lookup must pick its own entry.
    UserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_PICTURES_DIR=\"$HOME/Photos\"\n");
    EXPECT_EQ(UserPicturesFolder(), home.Path() / "Photos");
    EXPECT_EQ(UserDocumentsFolder(), home.Path() / "Papers");
}

} // namespace
