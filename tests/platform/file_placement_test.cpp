// Files put into a folder tree as new files, never through a link.
#include "platform/system/file_placement.h"
#include "platform/system/private_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// A temporary folder holding a "staging" source folder and an "app" target folder, removed whole
// when the object goes away.
struct Scratch {
    Scratch()
    {
        std::string pattern = (TempFolder() / "placement-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it is given the string's own writable
        // buffer.
        path = mkdtemp(pattern.data());
        std::filesystem::create_directories(path / "staging");
        std::filesystem::create_directories(path / "app");
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::filesystem::path Staged(const std::string& text)
    {
        // The counter names the sources f1, f2 and so on, so each staged file is a distinct
        // source.
        const auto file = path / "staging" / ("f" + std::to_string(++count));
        std::ofstream(file) << text;
        return file;
    }
    std::filesystem::path path;
    int count = 0;
};

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ino_t Inode(const std::filesystem::path& file)
{
    struct stat st {};
    // If stat fails, the zeroed struct makes the result inode 0.
    stat(file.c_str(), &st);
    return st.st_ino;
}

} // namespace

TEST(FilePlacement, ReplacesWithNewFileKeepingMode)
{
    Scratch s;
    const auto target = s.path / "app" / "Daskeno";
    std::ofstream(target) << "old";
    std::filesystem::permissions(target, std::filesystem::perms(0755));
    // The hard link keeps the old inode alive under another name. If placement rewrote the file in
    // place, "held" would read "new" and the inode would stay the same.
    std::filesystem::create_hard_link(target, s.path / "held"); // a running program's view
    const ino_t before = Inode(target);

    ASSERT_TRUE(PlaceFileInto(s.Staged("new"), s.path / "app", "Daskeno"));
    EXPECT_EQ(Read(target), "new");
    EXPECT_NE(Inode(target), before);
    EXPECT_EQ(Read(s.path / "held"), "old");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0755));
}

TEST(FilePlacement, MakesFoldersOnTheWay)
{
    Scratch s;
    // The intermediate folders Skins and blue do not exist yet and must be created on the way.
    ASSERT_TRUE(PlaceFileInto(s.Staged("x"), s.path / "app", "Skins/blue/a.bmp"));
    EXPECT_EQ(Read(s.path / "app" / "Skins" / "blue" / "a.bmp"), "x");
}

TEST(FilePlacement, NeverThroughALink)
{
    Scratch s;
    std::filesystem::create_directories(s.path / "elsewhere");
    // "lib" inside app is a symlink to a folder outside it, so placing "lib/a.so" would have to
    // pass through the link.
    std::filesystem::create_directory_symlink(s.path / "elsewhere", s.path / "app" / "lib");
    std::string error;
    EXPECT_FALSE(PlaceFileInto(s.Staged("x"), s.path / "app", "lib/a.so", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(s.path / "elsewhere" / "a.so"));

    // A link standing at the target is replaced, its target untouched.
    std::ofstream(s.path / "elsewhere" / "keep") << "keep";
    std::filesystem::create_symlink(s.path / "elsewhere" / "keep", s.path / "app" / "b.so");
    // A link as the final component is replaced by a regular file rather than followed, so the
    // file it pointed to keeps its content.
    ASSERT_TRUE(PlaceFileInto(s.Staged("new"), s.path / "app", "b.so"));
    EXPECT_FALSE(std::filesystem::is_symlink(s.path / "app" / "b.so"));
    EXPECT_EQ(Read(s.path / "elsewhere" / "keep"), "keep");
}

TEST(FilePlacement, RefusesPathsThatLeaveTheFolder)
{
    Scratch s;
    // Each attempt stages a fresh source. The refused forms are: climbing above the folder,
    // directly or after a descent, an absolute path, the folder itself, and an empty path.
    for (const char* relative : {"../x", "a/../../x", "/etc/x", ".", ""})
        EXPECT_FALSE(PlaceFileInto(s.Staged("x"), s.path / "app", relative)) << relative;
    // "x" one level above app must not appear after any of these refused attempts.
    EXPECT_FALSE(std::filesystem::exists(s.path / "x"));
}

TEST(FilePlacement, FolderAtTheTargetIsKept)
{
    Scratch s;
    std::filesystem::create_directories(s.path / "app" / "dir");
    // An existing folder at the target makes placement fail instead of replacing the folder with a
    // file.
    EXPECT_FALSE(PlaceFileInto(s.Staged("x"), s.path / "app", "dir"));
    EXPECT_TRUE(std::filesystem::is_directory(s.path / "app" / "dir"));
}
