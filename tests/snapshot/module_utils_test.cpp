// The snapshot module's folder helpers and picture loading.
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "snapshot/module_utils.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Wide path text in the form the helpers under test take.
std::wstring W(const fs::path& path)
{
    return PathText(path);
}

// Writes one byte, so each touched file is non-empty.
void Touch(const fs::path& file)
{
    std::ofstream(file) << "x";
}

TEST(DeleteDirectoryTreeTest, EmptiesTheTreeAndKeepsTheFolder)
{
    fs::path root = snapshot_test::FreshFolder("tree") / "scratch";
    fs::create_directories(root / "sub" / "deeper");
    Touch(root / "a.jpg");
    Touch(root / "sub" / "b.jpg");
    Touch(root / "sub" / "c.jpg");
    Touch(root / "sub" / "deeper" / "d.jpg");
    // Every file and nested folder goes, including the two-level one, while the folder named keeps
    // existing and is left empty.
    EXPECT_TRUE(DeleteDirectoryTree(W(root).c_str()));
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_TRUE(fs::is_empty(root));
}

TEST(DeleteDirectoryTreeTest, RefusesWhatIsNoFolder)
{
    fs::path folder = snapshot_test::FreshFolder("tree_refuse");
    Touch(folder / "file.jpg");
    // Null, a plain file and a missing path all give FALSE, and the file passed in stays in place.
    EXPECT_FALSE(DeleteDirectoryTree(nullptr));
    EXPECT_FALSE(DeleteDirectoryTree(W(folder / "file.jpg").c_str()));
    EXPECT_TRUE(fs::exists(folder / "file.jpg"));
    EXPECT_FALSE(DeleteDirectoryTree(W(folder / "missing").c_str()));
}

TEST(DeleteDirectoryTreeTest, NeverFollowsSymbolicLinks)
{
    fs::path folder = snapshot_test::FreshFolder("tree_links");
    fs::create_directories(folder / "precious");
    Touch(folder / "precious" / "keep.jpg");
    Touch(folder / "kept.txt");
    fs::create_directories(folder / "scratch");
    fs::create_directory_symlink(folder / "precious", folder / "scratch" / "link");
    fs::create_symlink(folder / "kept.txt", folder / "scratch" / "file-link");
    // Both links inside scratch are removed as links; their targets, the precious folder and
    // kept.txt, survive.
    EXPECT_TRUE(DeleteDirectoryTree(W(folder / "scratch").c_str()));
    EXPECT_TRUE(fs::is_empty(folder / "scratch"));
    EXPECT_TRUE(fs::exists(folder / "precious" / "keep.jpg"));
    EXPECT_TRUE(fs::exists(folder / "kept.txt"));
    // A link given as the folder itself is not emptied either.
    fs::create_directory_symlink(folder / "precious", folder / "top-link");
    // FALSE for a link passed as the root, and the folder it points at keeps its file.
    EXPECT_FALSE(DeleteDirectoryTree(W(folder / "top-link").c_str()));
    EXPECT_TRUE(fs::exists(folder / "precious" / "keep.jpg"));
}

TEST(CreateDirectoryPathTest, MakesEachMissingFolder)
{
    fs::path base = snapshot_test::FreshFolder("mkpath");
    struct Case {
        const char* path;
        const char* made;     // the deepest folder that must exist
        const char* notMade;  // what must not exist afterwards (or "")
    };
    // Each case holds the path passed, the deepest folder expected and what must stay absent: a
    // final part "pic.jpg" is left uncreated, while "z" and a trailing slash are made as folders,
    // and a dot in a middle part ("x.y") still names a folder.
    for (Case c : {Case{"a/b/c", "a/b/c", ""}, Case{"p/q/pic.jpg", "p/q", "p/q/pic.jpg"},
                   Case{"x.y/z", "x.y/z", ""}, Case{"m/n/", "m/n", ""}}) {
        EXPECT_TRUE(CreateDirectoryPath(W(base / c.path).c_str())) << c.path;
        EXPECT_TRUE(fs::is_directory(base / c.made)) << c.path;
        if (*c.notMade) {
            EXPECT_FALSE(fs::exists(base / c.notMade)) << c.path;
        }
    }
    // An existing path answers TRUE at once.
    EXPECT_TRUE(CreateDirectoryPath(W(base / "a/b").c_str()));
    // A file in the way ends the walk.
    Touch(base / "blocked");
    // "blocked" is a file, so "inner" under it cannot be made and the call fails.
    EXPECT_FALSE(CreateDirectoryPath(W(base / "blocked/inner").c_str()));
    EXPECT_FALSE(CreateDirectoryPath(nullptr));
}

TEST(LoadPictureFileTest, LoadsPicturesAndRefusesTheRest)
{
    fs::path folder = snapshot_test::FreshFolder("pictures");
    // An odd 37 x 21 size exposes a swapped width and height, and PNG keeps the colour exactly, so
    // the pixel can be compared bit for bit.
    auto picture = Surface::Create(37, 21, 0xFF336699);
    ASSERT_TRUE(SavePng(*picture, folder / "p.png"));
    SIZE size;
    SurfacePtr loaded = LoadPictureFile(W(folder / "p.png").c_str(), &size);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(size, (SIZE{37, 21}));
    EXPECT_EQ(loaded->Pixel(5, 5), 0xFF336699u);

    std::ofstream(folder / "empty.jpg").close();
    std::ofstream(folder / "text.jpg") << "no picture here";
    // The size is set to 9 x 9 first so the check after the failures proves that failed loads
    // leave it untouched; a null size pointer is accepted.
    size = SIZE{9, 9};
    EXPECT_EQ(LoadPictureFile(W(folder / "empty.jpg").c_str(), &size), nullptr);
    EXPECT_EQ(LoadPictureFile(W(folder / "text.jpg").c_str(), &size), nullptr);
    EXPECT_EQ(LoadPictureFile(W(folder / "missing.png").c_str(), nullptr), nullptr);
    EXPECT_EQ(size, (SIZE{9, 9}));

    SurfacePtr bitmap = Surface::Create(2, 2);
    // Keeps the old pointer to show that a failed load leaves the caller's bitmap as it was, while
    // a good load replaces it with the 37-wide picture.
    SurfacePtr before = bitmap;
    EXPECT_FALSE(LoadBitmapFile(W(folder / "text.jpg").c_str(), &bitmap, nullptr));
    EXPECT_EQ(bitmap, before);
    EXPECT_TRUE(LoadBitmapFile(W(folder / "p.png").c_str(), &bitmap, nullptr));
    EXPECT_EQ(bitmap->Width(), 37);
    // With no place to put the result, the load fails even for a good file.
    EXPECT_FALSE(LoadBitmapFile(W(folder / "p.png").c_str(), nullptr, nullptr));
}

} // namespace
