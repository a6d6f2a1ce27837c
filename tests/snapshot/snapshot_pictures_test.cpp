// The snapshot dialog's picture files: new pictures are real JPEG files under
// names never taken twice, the folder is private and only its own files go
// with it, and a save never replaces a file, on one file system or across two.
#include "platform/graphics/picture.h"
#include "platform/system/file_move.h"
#include "snapshot/snapshot_pictures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reads the whole file and accepts it only if it is longer than four bytes and opens with FF D8
// FF, the JPEG start-of-image marker and the next marker's first byte, so a truncated or empty
// file fails.
bool HasJpegSignature(const fs::path& file)
{
    std::string bytes = ReadText(file);
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// Builds a 32x16 picture whose pixels all differ by position: the top byte is fixed, the next
// rises by 8 per column (0 to 248), the one below by 16 per row (0 to 240), so no step spills into
// a neighbouring byte.
Surface Gradient()
{
    Surface picture(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            picture.SetPixel(x, y, 0xFF000000u | (x * 8u) << 16 | (y * 16u) << 8 | 0x40);
    return picture;
}

// Points TMPDIR at a folder of the test while it lives.
class TempDirectory {
public:
    // Keeps the old TMPDIR before pointing it at `folder`, so the destructor can put it back.
    explicit TempDirectory(const fs::path& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempDirectory()
    {
        // An empty saved value stands for "was not set", so a TMPDIR that was set to an empty
        // string ends unset too.
        if (m_old.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

TEST(SnapshotPictures, NewPicturesAreJpegFilesUnderFreshNamesInAPrivateFolder)
{
    ScratchFolder scratch;
    TempDirectory temp(scratch.Path());
    // A file beside the picture folder's parent with a similar prefix; it must still be there
    // after the folder goes, showing cleanup removes only its own folder.
    fs::path earlierRun = scratch / "daskeno-keep.txt";
    WriteText(earlierRun, "another run's file");

    fs::path folder;
    {
        SnapshotPictureFolder pictures;
        ASSERT_TRUE(pictures.Create());
        folder = pictures.Path();
        // The picture folder sits two levels below TMPDIR, so it follows the variable rather than
        // a fixed path.
        EXPECT_EQ(folder.parent_path().parent_path(), scratch.Path());
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        // A name someone else took is skipped and left as it was.
        WriteText(folder / "znt2.jpg", "planted");
        Surface picture = Gradient();
        // With znt2.jpg already present, numbering passes over it: first gives znt1.jpg, second
        // znt3.jpg, and the planted file keeps its text.
        fs::path first = pictures.SaveNewPicture(picture);
        fs::path second = pictures.SaveNewPicture(picture);
        EXPECT_EQ(first.filename(), "znt1.jpg");
        EXPECT_EQ(second.filename(), "znt3.jpg");
        EXPECT_EQ(ReadText(folder / "znt2.jpg"), "planted");
        for (const fs::path& file : {first, second}) {
            EXPECT_TRUE(HasJpegSignature(file)) << file;
            // Loading each file back checks that it decodes and keeps the 32x16 size of Gradient.
            SurfacePtr back = LoadPicture(file);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->Width(), 32);
            EXPECT_EQ(back->Height(), 16);
        }
        // Two dialogs never share a folder.
        SnapshotPictureFolder other;
        ASSERT_TRUE(other.Create());
        EXPECT_NE(other.Path(), folder);
    }
    // Leaving the block destroys `pictures`, which must remove its folder and everything in it.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(ReadText(earlierRun), "another run's file");
}

TEST(SnapshotPictures, AnEmptyPictureOrAMissingFolderWritesNothing)
{
    SnapshotPictureFolder pictures;
    // Before Create there is no folder, so saving answers an empty path instead of writing
    // anywhere.
    EXPECT_TRUE(pictures.SaveNewPicture(Gradient()).empty());
    ScratchFolder scratch;
    TempDirectory temp(scratch.Path());
    ASSERT_TRUE(pictures.Create());
    // A 0x0 surface is refused with an empty path, and the folder stays empty.
    EXPECT_TRUE(pictures.SaveNewPicture(Surface(0, 0)).empty());
    EXPECT_TRUE(fs::is_empty(pictures.Path()));
}

struct MoveCase {
    const char* name;
    std::vector<std::string> taken;  // names already in the folder
    bool folderExists;
    bool sourceExists;
    const char* movedTo;  // the name the picture gets; null: it does not move
};

class MoveToFolder : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveToFolder, MovesIntoAFreeNameAndNeverReplaces)
{
    const MoveCase& c = GetParam();
    ScratchFolder scratch;
    fs::path source = scratch / "znt1.jpg";
    fs::path folder = scratch / "Pictures";
    if (c.sourceExists)
        WriteText(source, "new picture");
    if (c.folderExists)
        fs::create_directory(folder);
    for (const std::string& name : c.taken)
        WriteText(folder / name, "the user's " + name);
    std::error_code error;
    // MoveFileToFolder answers the path the file ended at, or an empty path with `error` set when
    // nothing moved.
    const fs::path moved = MoveFileToFolder(source, folder, error);
    // In every case, files already in the folder keep their contents.
    for (const std::string& name : c.taken)
        EXPECT_EQ(ReadText(folder / name), "the user's " + name) << c.name;
    if (c.movedTo) {
        EXPECT_FALSE(error) << c.name;
        EXPECT_EQ(moved, folder / c.movedTo);
        EXPECT_FALSE(fs::exists(source));
        EXPECT_EQ(ReadText(folder / c.movedTo), "new picture");
        return;
    }
    EXPECT_TRUE(moved.empty()) << c.name;
    EXPECT_TRUE(error) << c.name;
    // A failed move leaves the source as it was: present if it existed, absent if not.
    EXPECT_EQ(fs::exists(source), c.sourceExists);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveToFolder,
    ::testing::Values(MoveCase{"free name", {}, true, true, "znt1.jpg"},
                      MoveCase{"name taken", {"znt1.jpg"}, true, true, "znt1 (2).jpg"},
                      MoveCase{"copies taken", {"znt1.jpg", "znt1 (2).jpg", "znt1 (4).jpg"}, true, true, "znt1 (3).jpg"},
                      MoveCase{"other names only", {"znt2.jpg", "znt1.png"}, true, true, "znt1.jpg"},
                      MoveCase{"no folder", {}, false, true, nullptr},
                      MoveCase{"no file", {}, true, false, nullptr}),
    [](const auto& info) {
        // Parameter names may hold only letters, digits and underscores, so "free name" becomes
        // "free_name".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(SnapshotPictures, AMoveAcrossFileSystemsCopiesIntoANewFileOnly)
{
    ScratchFolder here;
    const fs::path there = "/dev/shm";
    struct stat a {}, b {};
    // Runs only when /dev/shm is on a different device from the scratch folder, which forces a
    // copy instead of a rename.
    if (stat(here.Path().c_str(), &a) != 0 || stat(there.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    // The process id in the name keeps runs that happen at the same time from colliding in the
    // shared folder.
    const fs::path target = there / ("snapshot-move-" + std::to_string(getpid()) + ".jpg");
    here.WriteFile("one.jpg", "first");
    here.WriteFile("two.jpg", "second");
    // An unusual mode, checked after the move, shows that the copy carries the permissions over.
    chmod((here / "one.jpg").c_str(), 0640);

    std::error_code error;
    ASSERT_TRUE(MoveFileNoReplace(here / "one.jpg", target, error)) << error.message();
    EXPECT_FALSE(fs::exists(here / "one.jpg"));
    EXPECT_EQ(ReadText(target), "first");
    struct stat moved {};
    ASSERT_EQ(stat(target.c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mode & 0777, 0640u);

    // The target now exists, so a second move must fail with file_exists and leave both files
    // untouched.
    EXPECT_FALSE(MoveFileNoReplace(here / "two.jpg", target, error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(ReadText(target), "first");
    EXPECT_EQ(ReadText(here / "two.jpg"), "second");
    fs::remove(target);
}

} // namespace
