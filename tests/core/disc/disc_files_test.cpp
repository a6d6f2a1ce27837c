// The file side of disc output: CFile64, the image file with its name rule,
// plain image names, the VIDEO_TS folder and its size, and the job's start.
#include "core/disc_output.h"
#include "core/file64.h"
#include "core/iso_file.h"
#include "core/project.h"
#include "tests/support/disc_fixtures.h"
#include "support/recording_sink.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(CFile64, ReadsWritesSeeksAndSizes)
{
    ScratchFolder scratch;
    std::wstring name = (scratch / "data.bin").wstring();
    CFile64 file;
    // CREATE_NEW with read and write access. It succeeds here only because the file does not exist
    // yet.
    ASSERT_EQ(file.Create(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW), S_OK);
    DWORD written = 0;
    ASSERT_EQ(file.Write("abcdef", 6, &written), S_OK);
    EXPECT_EQ(written, 6u);
    std::int64_t size = 0;
    ASSERT_EQ(file.GetSize(&size), S_OK);
    EXPECT_EQ(size, 6);
    // After seeking to 2 and reading 3 bytes, the position is 5.
    ASSERT_EQ(file.Seek(2, FILE_BEGIN), S_OK);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 3), S_OK);
    EXPECT_STREQ(buffer, "cde");
    std::int64_t position = 0;
    ASSERT_EQ(file.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 5);
    // Only one byte is left: a short read is the end of the file.
    EXPECT_EQ(file.Read(buffer, 4), HRESULT_FROM_WIN32(ERROR_HANDLE_EOF));
    OVERLAPPED at;
    at.Offset = 1;
    // Only Offset is set: the read starts at byte 1 whatever the current position, and the count
    // comes from GetOverlappedResult.
    EXPECT_EQ(file.Read(buffer, 2, &at), S_OK);
    DWORD moved = 0;
    EXPECT_EQ(file.GetOverlappedResult(&at, &moved, TRUE), S_OK);
    EXPECT_EQ(moved, 2u);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    // SetSize cuts the file to 3 bytes.
    ASSERT_EQ(file.SetSize(3), S_OK);
    ASSERT_EQ(file.GetSize(&size), S_OK);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(file.LockRange(0, 2), S_OK);
    EXPECT_EQ(file.UnlockRange(0, 2), S_OK);
    EXPECT_EQ(file.Flush(), S_OK);
}

TEST(CFile64, FailuresCarryTheSystemError)
{
    ScratchFolder scratch;
    CFile64 file;
    // System errors come back as HRESULT_FROM_WIN32 codes: a missing file on OPEN_EXISTING, and
    // CREATE_NEW on an existing file. Reading through an object whose opens all failed gives
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(file.Create((scratch / "missing").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    WriteText(scratch / "there", "x");
    EXPECT_EQ(file.Create((scratch / "there").wstring().c_str(), GENERIC_WRITE, 0, CREATE_NEW),
              HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
}

TEST(IsoFileName, KeepsTheNameAndGivesItOneIsoExtension)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* file;
    } cases[] = {
        {L"movie", L"movie.ISO"},
        {L"Vol.1", L"Vol.1.ISO"},
        {L"a.b.c", L"a.b.c.ISO"},
        {L"My DVD.iso", L"My DVD.iso"},
        {L"BACKUP.ISO", L"BACKUP.ISO"},
        {L"x.Iso", L"x.Iso"},
        {L".iso", L".iso.ISO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithIsoExtension(c.name), c.file);
}

TEST(IsoFileName, OnlyPlainNamesAreTaken)
{
    struct Case {
        const wchar_t* name;
        bool plain;
    } cases[] = {
        {L"My DVD.iso", true}, {L"..x.iso", true},  {L"Vol.1", true},    {L"", false},
        {L".", false},         {L"..", false},      {L"../x.iso", false}, {L"a/b.iso", false},
        {L"/tmp/x.iso", false}, {L"a\\b.iso", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << std::string(c.name, c.name + wcslen(c.name));
}

TEST(CIsoFile, TheImageAppearsOnlyWhenCommitted)
{
    ScratchFolder scratch;
    fs::path wanted = scratch / "new" / "Vol.1";
    {
        CIsoFile image(wanted);
        ASSERT_EQ(image.OpenResult(), S_OK);
        EXPECT_EQ(image.ImagePath(), scratch / "new" / "Vol.1.ISO");
        ULONG written = 0;
        ASSERT_EQ(image.Write("image", 5, &written), S_OK);
        EXPECT_EQ(written, 5u);
        EXPECT_FALSE(fs::exists(image.ImagePath()));
        ASSERT_EQ(image.Commit(), S_OK);
    }
    EXPECT_EQ(ReadText(scratch / "new" / "Vol.1.ISO"), "image");
    {
        // This one is destroyed without Commit. The older image stays, and the folder keeps one
        // entry, so nothing is left behind.
        CIsoFile abandoned(wanted);
        ASSERT_EQ(abandoned.OpenResult(), S_OK);
        abandoned.Write("partial", 7, nullptr);
    }
    // The older image stays; nothing of the abandoned one is left.
    EXPECT_EQ(ReadText(scratch / "new" / "Vol.1.ISO"), "image");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "new"), fs::directory_iterator()), 1);
}

TEST(CIsoFile, NeverWritesIntoAFileThatIsAlreadyThere)
{
    ScratchFolder scratch;
    WriteText(scratch / "a.iso.part", "not ours");
    {
        CIsoFile image(scratch / "a.iso");
        ASSERT_EQ(image.OpenResult(), S_OK);
        image.Write("ours", 4, nullptr);
        ASSERT_EQ(image.Commit(), S_OK);
    }
    EXPECT_EQ(ReadText(scratch / "a.iso.part"), "not ours");
    EXPECT_EQ(ReadText(scratch / "a.iso"), "ours");
}

TEST(VideoTsFolder, JoinsTheFolderAndMeasuresItsFiles)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "dvd" / "VIDEO_TS" / "inner");
    // The comma operator writes the empty file first, then gives its path to resize_file.
    fs::resize_file((WriteText(scratch / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB", ""),
                     scratch / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB"),
                    3 * 1048576 + 5);
    WriteText(scratch / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO", std::string(1048576, 'x'));
    // Files in folders below do not count.
    WriteText(scratch / "dvd" / "VIDEO_TS" / "inner" / "extra", std::string(1048576, 'y'));

    fs::path folder = scratch / "dvd";
    ASSERT_TRUE(ToVideoTsFolder(folder));
    EXPECT_EQ(folder, scratch / "dvd" / "VIDEO_TS");
    EXPECT_EQ(FolderSizeMB(folder), 4u);
    ASSERT_TRUE(ToVideoTsFolder(folder));
    EXPECT_EQ(folder, scratch / "dvd" / "VIDEO_TS");

    fs::path missing = scratch / "nothing";
    EXPECT_FALSE(ToVideoTsFolder(missing));
    fs::create_directories(scratch / "bare");
    fs::path bare = scratch / "bare";
    EXPECT_FALSE(ToVideoTsFolder(bare));
    // The dvd folder holds only a folder, so it measures 0, and a missing folder measures 0 too. A
    // lowercase video_ts is measured like any other.
    EXPECT_EQ(FolderSizeMB(scratch / "dvd"), 0u);
    EXPECT_EQ(FolderSizeMB(scratch / "nothing" / "VIDEO_TS"), 0u);
    fs::create_directories(scratch / "lower" / "video_ts");
    WriteText(scratch / "lower" / "video_ts" / "a", std::string(2 * 1048576, 'z'));
    EXPECT_EQ(FolderSizeMB(scratch / "lower" / "video_ts"), 2u);
}

namespace {

// Sets the flag from its destructor, so each test can see that the job deleted the project it was
// handed.
class WatchedProject : public CProject {
public:
    explicit WatchedProject(bool* deleted) : m_deleted(deleted) {}
    ~WatchedProject() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

} // namespace

TEST(OutputJob, AThreadThatCannotStartStillFinishesTheRun)
{
    RecordingSink sink;
    RecordingPage page(&sink);
    bool deleted = false;
    auto* project = new WatchedProject(&deleted);
    project->m_createIso = true;
    // The starter given here refuses to run the thread. StartOutputJobWith then returns 0, still
    // deletes the project, and reports exactly one finish, with E_FAIL.
    EXPECT_EQ(StartOutputJobWith(&page, project, [](std::function<void()>) { return false; }), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(sink.FinishedCount(), 1);
    EXPECT_EQ(sink.LastFinished(), E_FAIL);
}

TEST(OutputJob, ACancelBeforeTheStartEndsTheJob)
{
    RecordingSink sink;
    RecordingPage page(&sink);
    bool deleted = false;
    auto* project = new WatchedProject(&deleted);
    project->m_createIso = true;
    project->m_burnToDisc = true;
    // With cancel already requested, RunOutputJob ends with E_ABORT (0x80004004). It reports that
    // one finish, deletes the project, clears the flag and leaves the burner unloaded.
    sink.RequestCancel();
    EXPECT_EQ(RunOutputJob(&page, project), E_ABORT);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"finished 0x80004004"}));
    EXPECT_FALSE(sink.IsCancelled());
    EXPECT_FALSE(page.burner.IsLoaded());
}

TEST(OutputJob, AProjectWithoutAnOutputFolderFails)
{
    RecordingSink sink;
    RecordingPage page(&sink);
    bool deleted = false;
    auto* project = new WatchedProject(&deleted);
    project->m_createIso = true;
    // An image name with no output folder ends with E_INVALIDARG (0x80070057). The project is
    // still deleted.
    project->m_isoFileName = L"x.iso";
    EXPECT_EQ(RunOutputJob(&page, project), E_INVALIDARG);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"finished 0x80070057"}));
}
