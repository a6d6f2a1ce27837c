// The disc job with the real modules: ISO images through Imgpress and
// genisoimage, burning through Discfire onto libburn's stdio: pseudo-drives.
#include "core/disc_output.h"
#include "core/project.h"
#include "platform/system/process_info.h"
#include "tests/support/disc_fixtures.h"
#include "support/recording_sink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The reports of the image stage in order. OnStep prints its flag as 0 or 1, so "step 5 0" opens
// the stage and "step 5 1" closes it.
const std::vector<std::string> kIsoSteps = {
    "step 5 0",
    "status Begin to Create ISO Image.",
    "step 5 1",
    "status ISO Image has finished Creating.",
};
// The reports of the burn stage. Unlike the image stage, it ends on a status text rather than a
// closing "step 6 1".
const std::vector<std::string> kBurnSteps = {
    "step 6 0",
    "status Begin to burn dvd disc.",
    "status packaging dvd disc finished.",
};

// `a` is taken by value, so the caller's vector is copied and extended. This lets an expected
// sequence be built from kIsoSteps, kBurnSteps and a tail in one expression.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The reports without percentages, disc questions or messages.
std::vector<std::string> Steps(RecordingSink& sink)
{
    // Only the stage reports are kept, so expectations do not depend on how many percentages a run
    // happened to report.
    std::vector<std::string> steps;
    // `rfind(prefix, 0) == 0` is a starts-with test: it can only match at position 0.
    for (const std::string& line : sink.Lines())
        if (line.rfind("step", 0) == 0 || line.rfind("status", 0) == 0 || line.rfind("finished", 0) == 0)
            steps.push_back(line);
    return steps;
}

// Every setter returns `*this`, so options chain as in
// `JobOptions().Iso(L"Vol.1").Burn().Label(L"Vol.1")`. Left alone, nothing is made and both names
// are empty; AnEmptyLabelGivesTheDefaultLabels relies on that empty label.
struct JobOptions {
    bool iso = false;
    bool burn = false;
    bool erase = false;
    std::wstring label;
    std::wstring isoName;

    JobOptions& Iso(const std::wstring& name)
    {
        iso = true;
        isoName = name;
        return *this;
    }
    JobOptions& Burn(bool eraseSetting = false)
    {
        burn = true;
        erase = eraseSetting;
        return *this;
    }
    JobOptions& Label(const std::wstring& text)
    {
        label = text;
        return *this;
    }
};

// The project is made with `new` and passed straight to RunOutputJob. The last test first holds it
// in a unique_ptr so it can lock the folder before moving it into the job.
CProject* NewProject(const fs::path& output, const JobOptions& options)
{
    auto* project = new CProject;
    // The temporary wstring lives until the end of the full expression, so its `c_str()` stays
    // valid for the assignment; the same holds for the label and image name below.
    project->m_outputFolder = output.wstring().c_str();
    project->m_createIso = options.iso;
    project->m_burnToDisc = options.burn;
    project->m_eraseDisc = options.erase;
    project->m_discLabel = options.label.c_str();
    project->m_isoFileName = options.isoName.c_str();
    return project;
}

// An output folder whose "dvd" is the tiny DVD-Video folder.
fs::path OutputFolder(const ScratchFolder& scratch)
{
    // The output folder starts with a single entry, the "dvd" link. Later tests count entries
    // against this: 1 means nothing was left behind, and 2 means the image plus the link.
    fs::path output = scratch / "output";
    fs::create_directories(output);
    // A link rather than a copy, so no test can write into the shared DVD folder through it.
    fs::create_directory_symlink(TinyDvdFolder(), output / "dvd");
    return output;
}

// An ASSERT inside a void helper only returns from the helper, so the calling test carries on
// after a failure. The label is put into the command unquoted, so it must be a single word, as
// "Fixed", "Old" and "Slow" are. The trailing "/." makes the folder's contents the image root.
void MakeIsoWithGenisoimage(const fs::path& image, const std::string& label)
{
    ASSERT_EQ(std::system(("/usr/bin/genisoimage -quiet -input-charset utf-8 -dvd-video -V " + label + " -o " +
                           Quoted(image) + " " + Quoted(TinyDvdFolder() / ".") + " 2>/dev/null")
                              .c_str()),
              0);
}

// Every test gets a fresh scratch folder, sink and page. `page` is declared after `sink`, so it is
// built with a pointer to a sink that already exists.
class DiscJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Program-folder lookups go to the build's binary folder. TheBurnedBytesEqualTheImage and
        // ACancelInsideTheBurnIsAnAbort replace it with a folder of their own.
        SetProgramFolder(DASKENO_BIN_DIR);
        // The jobs' logs go to the user's temporary folder, named by the disc
        // label: tests running side by side with one label must not share it.
        const char* tmp = std::getenv("TMPDIR");
        // An optional tells "unset" apart from "set but empty", so TearDown can restore exactly
        // what was there.
        oldTmp = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        // The third argument 1 overwrites any existing value.
        setenv("TMPDIR", scratch.Path().c_str(), 1);
    }
    void TearDown() override
    {
        SetProgramFolder({});
        // Cleared so a later test's Load does not inherit this test's drive list.
        unsetenv("DISCFIRE_DRIVES");
        if (oldTmp)
            setenv("TMPDIR", oldTmp->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // The page's burner on the given stdio: targets, the first selected.
    void UseTargets(RecordingPage& page, const std::string& addresses)
    {
        // Each test here sets the variable before calling Load. As in MakeIsoWithGenisoimage, a
        // failed ASSERT only leaves this helper.
        setenv("DISCFIRE_DRIVES", addresses.c_str(), 1);
        ASSERT_EQ(page.burner.Load(), S_OK);
        ASSERT_EQ(page.burner.SelectEngine(0), S_OK);
        ASSERT_NE(page.burner.GetCurrentBurner(), nullptr);
    }

    // This member comes before `oldTmp`, and SetUp points TMPDIR into it.
    ScratchFolder scratch;
    std::optional<std::string> oldTmp;
    RecordingSink sink;
    RecordingPage page{&sink};
};

// A program folder of its own whose genisoimage always gives one fixed image,
// after `delay` seconds.
fs::path ProgramFolderWithFixedImage(const ScratchFolder& scratch, const fs::path& image, int delay)
{
    // Modules are copied rather than linked, so they load from this folder beside the script. Any
    // image the job makes is then the given one, byte for byte.
    fs::path folder = scratch / "bin";
    fs::create_directories(folder);
    for (const char* module : {"Imgpress.so", "Discfire.so"})
        fs::copy_file(fs::path(DASKENO_BIN_DIR) / module, folder / module);
    // With -print-size among the arguments, the script prints the size in 2048-byte sectors and
    // exits; a 4 MiB image gives 2048. Padding `$*` with spaces lets the pattern match the option
    // even when it comes first or last. Any other call waits `delay` seconds and then writes the
    // image to standard output.
    WriteText(folder / "genisoimage",
                   "#!/bin/sh\n"
                   "case \" $* \" in *' -print-size '*) echo " + std::to_string(fs::file_size(image) / 2048) +
                       "; exit 0;; esac\n"
                       "sleep " + std::to_string(delay) + "\n"
                       "exec cat " + Quoted(image) + "\n");
    // The script must be executable for the job to run it.
    fs::permissions(folder / "genisoimage", fs::perms::owner_all);
    return folder;
}

} // namespace

TEST_F(DiscJob, AnIsoOnlyJobWritesTheImageAndReportsItsSteps)
{
    fs::path output = OutputFolder(scratch);
    HRESULT hr = RunOutputJob(&page, NewProject(output, JobOptions().Iso(L"Vol.1").Label(L"Vol.1")));
    ASSERT_EQ(hr, S_OK);
    // A successful job ends with "step 7 1" and a finish of 0x00000000, which is S_OK.
    EXPECT_EQ(Steps(sink), Concat(kIsoSteps, {"step 7 1", "finished 0x00000000"}));
    // "Vol.1" already contains a dot, yet it still becomes "Vol.1.ISO". Names that already end in
    // ".iso", such as "plain.iso" and "Vol.1.iso", are kept as given.
    EXPECT_EQ(IsoVolumeId(output / "Vol.1.ISO"), "Vol.1");
    EXPECT_EQ(sink.Lines("percent").front(), "percent 0");
    EXPECT_EQ(sink.Lines("percent").back(), "percent 100");
    // A job that only makes an image never loads the burner.
    EXPECT_FALSE(page.burner.IsLoaded());
    // Nothing else is left beside the image, and the log is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 2);
    // The log is named by the label inside DiscLogFolder(), and a successful job removes it.
    EXPECT_FALSE(fs::exists(DiscLogFolder() / "Vol.1.log"));
}

TEST_F(DiscJob, AnEmptyLabelGivesTheDefaultLabels)
{
    fs::path output = OutputFolder(scratch);
    fs::path target = scratch / "disc.img";
    UseTargets(page, "stdio:" + target.string());
    ASSERT_EQ(RunOutputJob(&page, NewProject(output, JobOptions().Iso(L"plain.iso").Burn())), S_OK);
    // With no label given, the image and the burned disc get two different default volume ids.
    EXPECT_EQ(IsoVolumeId(output / "plain.iso"), "Zintar DVD Video");
    EXPECT_EQ(IsoVolumeId(target), "Zintarmeda");
}

TEST_F(DiscJob, ACancelledImageLeavesNoFile)
{
    fs::path output = OutputFolder(scratch);
    // The cancel is requested at the image stage's first status, before any image data is written.
    sink.cancelOnStatus = "Begin to Create ISO Image.";
    EXPECT_EQ(RunOutputJob(&page, NewProject(output, JobOptions().Iso(L"gone").Burn())), E_ABORT);
    // 0x80004004 is E_ABORT. No burn step follows, although the options asked for one.
    EXPECT_EQ(Steps(sink), (std::vector<std::string>{"step 5 0", "status Begin to Create ISO Image.",
                                                      "finished 0x80004004"}));
    // The cancel request does not outlive the job that acted on it.
    EXPECT_FALSE(sink.IsCancelled());
    // Only the "dvd" link is left, so the partial image was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
    EXPECT_FALSE(page.burner.IsLoaded());
}

TEST_F(DiscJob, AFailedImageIsReportedAndLeavesNoFile)
{
    ScratchFolder empty;
    // The empty folder has no "dvd" in it, so the image cannot be made.
    EXPECT_EQ(RunOutputJob(&page, NewProject(empty.Path(), JobOptions().Iso(L"x"))), E_FAIL);
    // The message carries style 0.
    EXPECT_EQ(sink.Lines("message"), (std::vector<std::string>{"message Create ISO image file failed. 0x00000000"}));
    // 0x80004005 is E_FAIL.
    EXPECT_EQ(Steps(sink), (std::vector<std::string>{"step 5 0", "status Begin to Create ISO Image.",
                                                      "finished 0x80004005"}));
    EXPECT_TRUE(fs::is_empty(empty.Path()));
}

TEST_F(DiscJob, AnImageNameWithFolderPartsIsRefused)
{
    fs::path output = OutputFolder(scratch);
    // All three names are refused: a parent reference, a subfolder, and a bare "..".
    for (const wchar_t* name : {L"../escape", L"sub/inner.iso", L".."}) {
        // A fresh sink and page per name make each refusal's single message countable on its own.
        RecordingSink local;
        RecordingPage localPage(&local);
        EXPECT_EQ(RunOutputJob(&localPage, NewProject(output, JobOptions().Iso(name))), E_INVALIDARG);
        EXPECT_EQ(local.Lines("message").size(), 1u);
    }
    // "../escape" would have landed in the scratch folder, one level above the output folder.
    EXPECT_FALSE(fs::exists(scratch / "escape.ISO"));
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
}

TEST_F(DiscJob, BurnsOntoABlankTargetAfterTheImage)
{
    fs::path output = OutputFolder(scratch);
    fs::path target = scratch / "disc.img";
    UseTargets(page, "stdio:" + target.string());
    ASSERT_EQ(RunOutputJob(&page, NewProject(output, JobOptions().Iso(L"Vol.1.iso").Burn().Label(L"Vol.1"))),
              S_OK);
    EXPECT_EQ(Steps(sink), Concat(Concat(kIsoSteps, kBurnSteps), {"step 7 1", "finished 0x00000000"}));
    // The page is marked as burning when the burn starts and unmarked when it ends.
    EXPECT_EQ(page.marks, (std::vector<bool>{true, false}));
    // A blank target draws neither the insert question nor the erase question.
    EXPECT_EQ(sink.Lines("ask"), std::vector<std::string>{});
    EXPECT_EQ(sink.Lines("percent").back(), "percent 100");
    // genisoimage's padding and dates differ from run to run: the same files
    // in the same places make the same image.
    fs::path iso = output / "Vol.1.iso";
    // The burned disc carries the label as its volume id.
    EXPECT_EQ(IsoVolumeId(target), "Vol.1");
    EXPECT_EQ(fs::file_size(target), fs::file_size(iso));
    EXPECT_EQ(IsoListing(target), IsoListing(iso));
}

TEST_F(DiscJob, TheBurnedBytesEqualTheImage)
{
    fs::path fixed = scratch / "fixed.iso";
    MakeIsoWithGenisoimage(fixed, "Fixed");
    SetProgramFolder(ProgramFolderWithFixedImage(scratch, fixed, 0));
    fs::path output = OutputFolder(scratch);
    fs::path target = scratch / "disc.img";
    UseTargets(page, "stdio:" + target.string());
    ASSERT_EQ(RunOutputJob(&page, NewProject(output, JobOptions().Iso(L"Fixed").Burn().Label(L"Fixed"))),
              S_OK);
    // The name "Fixed" has ".ISO" appended.
    std::string image = ReadText(output / "Fixed.ISO");
    EXPECT_EQ(image, ReadText(fixed));
    // The target is a plain file behind a stdio: address, so the burned bytes can be read back and
    // compared whole.
    EXPECT_EQ(ReadText(target), image);
}

TEST_F(DiscJob, AWrittenDiscIsErasedOnlyWithLeave)
{
    // The cases, traced: with erasing off and the answer FALSE, the user is asked once and the job
    // fails with the old disc left intact. With the answer TRUE, the user is asked and the disc is
    // rewritten. With erasing on, nobody is asked and the disc is rewritten.
    struct Case {
        bool eraseSetting;
        BOOL answer;
        HRESULT result;
        bool asked;
    } cases[] = {
        {false, FALSE, E_FAIL, true},
        {false, TRUE, S_OK, true},
        {true, FALSE, S_OK, false},
    };
    for (const Case& c : cases) {
        ScratchFolder local;
        fs::path target = local / "disc.img";
        // The target starts as a written image, so it is not blank.
        MakeIsoWithGenisoimage(target, "Old");
        std::string before = ReadText(target);
        RecordingSink localSink;
        localSink.eraseAnswer = c.answer;
        RecordingPage localPage(&localSink);
        UseTargets(localPage, "stdio:" + target.string());
        HRESULT hr = RunOutputJob(&localPage, NewProject(OutputFolder(local),
                                                        JobOptions().Burn(c.eraseSetting).Label(L"New")));
        // The streamed values name the failing case.
        EXPECT_EQ(hr, c.result) << c.eraseSetting << c.answer;
        EXPECT_EQ(localSink.Lines("ask erase").size(), c.asked ? 1u : 0u);
        if (SUCCEEDED(c.result)) {
            EXPECT_EQ(IsoVolumeId(target), "New");
        } else {
            EXPECT_EQ(ReadText(target), before);
            EXPECT_EQ(localSink.LastFinished(), E_FAIL);
        }
    }
}

TEST_F(DiscJob, ACancelInsideTheBurnIsAnAbort)
{
    fs::path fixed = scratch / "fixed.iso";
    MakeIsoWithGenisoimage(fixed, "Slow");
    SetProgramFolder(ProgramFolderWithFixedImage(scratch, fixed, 3));
    UseTargets(page, "stdio:" + (scratch / "disc.img").string());
    sink.cancelOnStatus = "Begin to burn dvd disc.";
    // Only Burn is set, so no image file is made; the burn draws on the script, whose 3-second
    // delay keeps it from finishing at once.
    EXPECT_EQ(RunOutputJob(&page, NewProject(OutputFolder(scratch), JobOptions().Burn().Label(L"Slow"))), E_ABORT);
    EXPECT_EQ(sink.LastFinished(), E_ABORT);
    EXPECT_FALSE(sink.IsCancelled());
    // The burning mark is cleared on an abort just as after a success.
    EXPECT_EQ(page.marks, (std::vector<bool>{true, false}));
}

TEST_F(DiscJob, AFailingBurnIsAFailure)
{
    ScratchFolder empty;
    UseTargets(page, "stdio:" + (scratch / "disc.img").string());
    // With nothing to burn, the burn stage opens and then fails with E_FAIL. No image step comes
    // before it, since no image was asked for.
    EXPECT_EQ(RunOutputJob(&page, NewProject(empty.Path(), JobOptions().Burn())), E_FAIL);
    EXPECT_EQ(Steps(sink), (std::vector<std::string>{"step 6 0", "status Begin to burn dvd disc.",
                                                      "finished 0x80004005"}));
}

TEST_F(DiscJob, NoDiscEndsTheWaitWhenTheUserGivesUpOrNobodyIsAsked)
{
    // An empty stdio: address is a drive without a disc.
    UseTargets(page, "stdio:");
    // Without a sink there is nobody to ask, so the wait ends at once.
    EXPECT_FALSE(page.burner.WaitForDisc(nullptr));
    // The default answer FALSE gives up after a single question.
    EXPECT_FALSE(page.burner.WaitForDisc(&sink));
    EXPECT_EQ(sink.Lines("ask insert").size(), 1u);
    sink.insertAnswer = TRUE;
    // Even with the answer TRUE, a pending cancel still ends the wait with false.
    sink.RequestCancel();
    EXPECT_FALSE(page.burner.WaitForDisc(&sink));
    // The cancel is reset so the job below fails on the missing disc, not on a cancel.
    sink.ResetCancel();
    sink.insertAnswer = FALSE;
    EXPECT_EQ(RunOutputJob(&page, NewProject(OutputFolder(scratch), JobOptions().Burn())), E_FAIL);
}

TEST_F(DiscJob, WithoutADriveTheUserIsToldWhyBeforeTheJobFails)
{
    // A machine without a drive: the burning module loads, and lists nothing.
    setenv("DISCFIRE_DRIVES", "", 1);
    ASSERT_EQ(page.burner.Load(), S_OK);
    ASSERT_EQ(page.burner.SelectEngine(0), S_OK);
    // With no drive, the user is told so in a message and is never asked to insert a disc.
    EXPECT_FALSE(page.burner.WaitForDisc(&sink));
    const std::vector<std::string> said = sink.Lines("message");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("No disc drive to burn to was found."), std::string::npos) << said[0];
    EXPECT_TRUE(sink.Lines("ask insert").empty());
}

TEST_F(DiscJob, AFolderLargerThanTheDiscIsRefusedWithTheSizeMessage)
{
    // A block device of 1 MiB stands for a small disc; making one needs root.
    WriteText(scratch / "small.img", std::string(1048576, '\0'));
    // CommandOutput stores the command's exit status in `status`.
    int status = 0;
    std::string device = CommandOutput("losetup -f --show " + Quoted(scratch / "small.img") + " 2>/dev/null",
                                       &status);
    // losetup prints the device path followed by a newline, which must go before the path is used
    // in an address.
    while (!device.empty() && device.back() == '\n')
        device.pop_back();
    if (status != 0 || device.empty())
        GTEST_SKIP() << "no loop device";
    // Detaching in a destructor frees the loop device even when an assertion below fails.
    struct Detach {
        std::string device;
        ~Detach() { std::system(("losetup -d " + device).c_str()); }
    } detach{device};

    fs::path output = scratch / "output";
    // A real copy rather than a link, because the filler is written inside it and must not reach
    // the shared folder.
    fs::create_directories(output / "dvd");
    fs::copy(TinyDvdFolder() / "VIDEO_TS", output / "dvd" / "VIDEO_TS");
    // The 3 MiB filler makes the folder larger than the 1 MiB device. The message below reports
    // the two sizes as 3 and 1.
    WriteText(output / "dvd" / "VIDEO_TS" / "filler", std::string(3 * 1048576, 'f'));
    UseTargets(page, "stdio:" + device);
    // A folder that is too large ends with E_OUTOFMEMORY, not E_FAIL.
    EXPECT_EQ(RunOutputJob(&page, NewProject(output, JobOptions().Burn())), E_OUTOFMEMORY);
    EXPECT_EQ(sink.Lines("message"),
              (std::vector<std::string>{"message Current movie size 3 exceeds your specified target size 1, \n"
                                        "please remove some unecessary content.\n 0x00040040"}));
    EXPECT_EQ(sink.LastFinished(), E_OUTOFMEMORY);
}

TEST_F(DiscJob, TheImageAndTheBurnAreOfTheFolderTheBuildLockedWhateverTheLinkNamesLater)
{
    // The output folder is a link to the folder built into; the folder it is
    // changed to holds an older disc, with a file of its own.
    const fs::path real = scratch / "videos";
    const fs::path other = scratch / "other";
    const fs::path link = scratch / "link";
    struct Case {
        const char* when;
        // The status text at which the link is changed; empty: before the job.
        std::string changeAt;
        // The project comes with the folder locked, as a build leaves it.
        bool lockedByBuild;
    };
    // Each case changes the link at a different moment: before the job, at the image's first
    // status, or at the burn's first status. The last case repeats the image moment without the
    // build's lock, and still expects the locked folder's content.
    const Case cases[] = {
        {"between the build and the job", "", true},
        {"as the image begins", "Begin to Create ISO Image.", true},
        {"as the burn begins", "Begin to burn dvd disc.", true},
        {"as the image begins, unlocked before the job", "Begin to Create ISO Image.", false},
    };
    for (const Case& c : cases) {
        // The folders live in the shared scratch folder, so each case rebuilds them from nothing.
        fs::remove_all(real);
        fs::remove_all(other);
        fs::remove(link);
        fs::create_directories(real);
        fs::create_directories(other);
        fs::copy(TinyDvdFolder(), real / "dvd", fs::copy_options::recursive);
        fs::copy(TinyDvdFolder(), other / "dvd", fs::copy_options::recursive);
        // This file only exists in the other folder, so it shows up in a listing if the job read
        // from the wrong place.
        WriteText(other / "dvd" / "VIDEO_TS" / "OLD_DISC.TXT", "old");
        fs::create_directory_symlink(real, link);
        const auto repoint = [&] {
            fs::remove(link);
            fs::create_directory_symlink(other, link);
        };

        const fs::path target = scratch / "disc.img";
        fs::remove(target);
        RecordingSink localSink;
        RecordingPage localPage(&localSink);
        UseTargets(localPage, "stdio:" + target.string());
        // The unique_ptr keeps the project reachable so it can be locked before it is moved into
        // the job.
        std::unique_ptr<CProject> project(NewProject(link, JobOptions().Iso(L"Vol.1.iso").Burn().Label(L"Vol.1")));
        if (c.lockedByBuild) {
            // The lock is taken through the link, on the folder the link names at that moment.
            ASSERT_EQ(project->m_outputLock.AcquireThroughLink(link), FolderLock::Result::Acquired) << c.when;
        }
        if (c.changeAt.empty()) {
            repoint();
        } else {
            // The callback runs on the reporting thread, while the job is between stages.
            localSink.onStatus = [&](const std::string& text) {
                if (text == c.changeAt)
                    repoint();
            };
        }
        EXPECT_EQ(RunOutputJob(&localPage, std::move(project)), S_OK) << c.when;
        // Confirms that each case really did repoint the link.
        EXPECT_EQ(fs::read_symlink(link), other) << c.when;

        // The image is in the locked folder and holds its disc, as the burned one does.
        const fs::path image = real / "Vol.1.iso";
        EXPECT_TRUE(fs::exists(image)) << c.when;
        const std::string listing = IsoListing(image);
        // The image holds the locked folder's disc and none of the other folder's.
        EXPECT_NE(listing.find("VTS_01_1.VOB"), std::string::npos) << c.when << "\n" << listing;
        EXPECT_EQ(listing.find("OLD_DISC"), std::string::npos) << c.when << "\n" << listing;
        // The burn used the same disc as the image.
        EXPECT_EQ(IsoListing(target), listing) << c.when;
        EXPECT_EQ(IsoVolumeId(target), "Vol.1") << c.when;
        // Nothing was written beside the older disc.
        std::vector<std::string> names;
        // The other folder keeps only its "dvd", with no image or log beside it.
        for (const auto& entry : fs::directory_iterator(other))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"dvd"}) << c.when;
    }
}
