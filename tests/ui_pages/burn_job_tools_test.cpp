// Whole jobs from the started program with the real build module and tools: a
// project opened through the open command becomes a DVD folder, an ISO image or
// a disc on a libburn stdio: target, with the progress steps in order; an abort
// leaves nothing half made; a job without an output fails before any encoding.
#include "tests/support/disc_fixtures.h"
#include "support/pages_fixture.h"

#include "platform/system/utf8.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Runs the command through the shell with its output and errors thrown away, and answers true only
// when the status CommandOutput gives back is 0.
bool RunQuiet(const std::string& command)
{
    int status = 0;
    CommandOutput(command + " >/dev/null 2>&1", &status);
    return status == 0;
}

// Each test gets its own scratch folder, and inside it an output folder that the burning page is
// pointed at.
class BurnJob : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The folder is made here so that it already exists when the page is given it, and so that
        // ExpectOnly can list it even when a job writes nothing.
        output = scratch / "output";
        fs::create_directories(output);
    }
    void TearDown() override
    {
        PagesTest::TearDown();
        // The stdio tests set this variable before Start; it is removed after the base teardown so
        // that no later test in the process sees their target.
        unsetenv("DISCFIRE_DRIVES");
    }

    // Two 2-second clips as two titles, template 2 with background music.
    fs::path WriteProject()
    {
        ProjectFileRecord record;
        for (int i = 0; i < 2; ++i) {
            // Each clip comes from ffmpeg's test sources: 320x240 at 25 frames for 2 seconds with
            // a 440 Hz tone, and -shortest makes picture and sound end together.
            fs::path clip = scratch / ("clip" + std::to_string(i) + ".mp4");
            EXPECT_TRUE(RunQuiet("ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i "
                                 "sine=frequency=440:duration=2 -shortest -pix_fmt yuv420p " + Quoted(clip)));
            // One part per title gives two titles of one chapter each, which is what lsdvd is
            // later expected to list.
            record.titles.push_back({L"Title " + std::to_wstring(i + 1), {{L"Part 1", PathText(clip)}}});
        }
        fs::path music = scratch / "music.wav";
        EXPECT_TRUE(RunQuiet("ffmpeg -v error -f lavfi -i sine=frequency=220:duration=2 " + Quoted(music)));
        record.templateNum = 2;
        record.backgroundMusic = PathText(music);
        record.format = 0;
        record.threadCount = 1;
        record.volume = L"100";
        // discLabel becomes the image's volume id, which the ISO and stdio tests check as
        // "HOLIDAY"; isoLabel is the image's file name.
        record.discLabel = L"HOLIDAY";
        record.isoLabel = L"holiday.iso";
        fs::path file = scratch / "holiday.kzv";
        // EXPECT rather than ASSERT, so the path is still returned when the write fails.
        EXPECT_TRUE(WriteProjectFile(file, record));
        return file;
    }

    // Opens the project as the user does and points the output at the scratch folder.
    void OpenProject()
    {
        fs::path project = WriteProject();
        // The queued answer is for the open command's file dialog: OK with the project's path.
        Answer({{IDOK, {PathText(project)}}});
        // The source page loads the titles behind its loading dialog.
        WithClock([&] { Click(L"BtnOpenProject"); });
        ASSERT_TRUE(Setting() && module->SourcePage()->HasProject());
        // Typed into the edit: the page keeps what the edit shows.
        CWnd* folder = Burning()->FindSkinControl(L"editDestFolder");
        ASSERT_TRUE(folder && folder->m_hWnd);
        // The text is set on the edit and then the page's change and kill-focus handlers are
        // called in that order, as typing and leaving the field would do; the next check proves
        // the page kept the path.
        folder->SetWindowText(PathText(output).c_str());
        Burning()->OnEditChanged(L"editDestFolder", PathText(output).c_str());
        Burning()->OnEditKillFocus();
        ASSERT_EQ(Burning()->DestFolder(), PathText(output));
    }
    void Choose(bool iso, bool burn)
    {
        // The check boxes toggle, so each is clicked only when its state differs from the one
        // wanted; calling Choose twice with the same values clicks nothing the second time.
        if (Burning()->Output().m_createIso != iso)
            Burning()->OnButtonClicked(L"checkCreateISO");
        if (Burning()->Output().m_burnToDisc != burn)
            Burning()->OnButtonClicked(L"checkBurnToDisc");
    }
    // Presses the burn button; the closing message box is answered.
    std::vector<std::string> Burn(std::deque<CommonDialogAnswer> boxes = {{IDOK, {}}})
    {
        // The answers are used in order; the default single OK is for the result box, and tests
        // that expect a question or a reason first pass one answer per box.
        Answer(std::move(boxes));
        WithClock([&] { Click(L"BtnBurnOrStop"); });
        return Burning()->Recorder()->Lines();
    }
    std::vector<std::string> Steps(const std::vector<std::string>& lines)
    {
        std::vector<std::string> steps;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(steps),
                     [](const std::string& l) { return l.rfind("step", 0) == 0 || l.rfind("finished", 0) == 0; });
        return steps;
    }
    // Nothing of a build is left in the output folder but what is named.
    void ExpectOnly(const std::set<std::string>& names)
    {
        // Only the top level is listed, so a DVD folder counts as the single name "dvd" whatever
        // it holds.
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(output))
            found.insert(entry.path().filename().string());
        EXPECT_EQ(found, names);
    }

    ScratchFolder scratch;
    fs::path output;
};

// Steps 0 to 4 each report a start and a done line in both ISO and disc jobs; each test appends
// its own ending: step 5 for the image, step 6 for the disc, and in both cases only a done line
// for step 7.
const std::vector<std::string> kBuildSteps = {
    "step 0", "step 0 done", "step 1", "step 1 done", "step 2", "step 2 done",
    "step 3", "step 3 done", "step 4", "step 4 done",
};

TEST_F(BurnJob, AnOpenedProjectBecomesADvdFolderAndAnIsoImage)
{
    Start(true);
    OpenProject();
    Choose(true, false);
    std::vector<std::string> lines = Burn();
    std::vector<std::string> expected = kBuildSteps;
    expected.insert(expected.end(), {"step 5", "step 5 done", "step 7 done", "finished ok"});
    EXPECT_EQ(Steps(lines), expected);
    // The last of the two recorded boxes is the result box.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back().text, L"Task has finished successfully.");
    // Masking with MB_ICONMASK compares only the icon, so other flags such as MB_TOPMOST do not
    // matter here.
    EXPECT_EQ(asked.back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));

    const std::string lsdvd = CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
    EXPECT_NE(lsdvd.find("Title: 01, Length: 00:00:02"), std::string::npos) << lsdvd;
    EXPECT_NE(lsdvd.find("Title: 02, Length: 00:00:02"), std::string::npos) << lsdvd;
    EXPECT_NE(lsdvd.find("Chapters: 01"), std::string::npos) << lsdvd;
    // No third title: the DVD holds exactly the project's two.
    EXPECT_EQ(lsdvd.find("Title: 03"), std::string::npos) << lsdvd;
    // The menu: the VMG holds a menu stream.
    EXPECT_GT(fs::file_size(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.VOB"), 0u);
    EXPECT_EQ(IsoVolumeId(output / "holiday.iso"), "HOLIDAY");
    // Only the DVD folder and the image remain; no working files are left beside them.
    ExpectOnly({"dvd", "holiday.iso"});
}

TEST_F(BurnJob, TheBuildReportsItsStepsInTheChosenLanguage)
{
    Start(true);
    // The Language folder from the build tree is copied in first, so that the menu entry chosen
    // next has translations to load.
    fs::copy(fs::path(DASKENO_BIN_DIR) / "Language", layout.Folder() / "Language", fs::copy_options::recursive);
    Click(L"MenuID", static_cast<INT_PTR>(LANGUAGE_COMMAND_BASE + 1031));
    OpenProject();
    Choose(true, false);
    std::vector<std::string> lines = Burn();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "finished ok");
    // A report with values: its pattern translated, then the values put in.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "status Titel 2 von 2, Kapitel 1 von 1"), lines.end());
    // No status line may still carry the untranslated pattern.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("status Title"), std::string::npos) << line;
}

TEST_F(BurnJob, AbortDuringTheVideoStepLeavesNothingHalfMade)
{
    Start(true);
    OpenProject();
    Choose(true, false);
    // The hook sees every reported line; at the start of step 0 the abort is clicked on the
    // recorder's own window thread, so the abort lands while the video step is running.
    Burning()->Recorder()->onReport = [this](const std::string& line) {
        if (line == "step 0")
            RunOnWindowThread(Burning()->Recorder()->m_hWnd, [this]() -> LRESULT {
                Burning()->Recorder()->OnButtonClicked(L"BSDBtnAbort");
                return 0;
            });
    };
    std::vector<std::string> lines = Burn();
    // Step 0 never reports done and no later step starts before the job ends as aborted.
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"step 0", "finished abort"}));
    EXPECT_EQ(asked.back().text, L"Task has been aborted by user.");
    EXPECT_EQ(asked.back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    ExpectOnly({});
}

TEST_F(BurnJob, NoOutputChosenFailsBeforeAnyEncoding)
{
    Start(true);
    OpenProject();
    Choose(false, false);
    // The count is taken after the project is open, so only the boxes of this job are counted.
    const size_t before = asked.size();
    // Two OKs: the first for the box that gives the reason, the second for the result box; no step
    // line is reported at all.
    EXPECT_EQ(Steps(Burn({{IDOK, {}}, {IDOK, {}}})), std::vector<std::string>{"finished failed"});
    // Why first, then the result.
    ASSERT_EQ(asked.size(), before + 2);
    EXPECT_EQ(asked[before].text, L"Nothing to make: choose \"Create an ISO image\", \"Burn to a disc\" or both.");
    EXPECT_EQ(asked.back().text, L"Task was failed.");
    EXPECT_EQ(asked.back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    ExpectOnly({});
}

TEST_F(BurnJob, BurnsOntoAStdioTarget)
{
    fs::path target = scratch / "disc.img";
    // The variable must be set before Start so that the drive list offers the stdio target; the
    // last argument 1 overwrites any value already there.
    setenv("DISCFIRE_DRIVES", ("stdio:" + target.string()).c_str(), 1);
    Start(true);
    EXPECT_EQ(Burning()->Combos().SelectedText(L"coboBurnDrive"), Utf8ToWide("stdio:" + target.string()));
    OpenProject();
    Choose(false, true);
    std::vector<std::string> lines = Burn();
    std::vector<std::string> expected = kBuildSteps;
    expected.insert(expected.end(), {"step 6", "step 7 done", "finished ok"});
    EXPECT_EQ(Steps(lines), expected);
    EXPECT_EQ(asked.back().text, L"Task has finished successfully.");
    // What is written onto the stdio target is an image that carries the disc label as its volume
    // id.
    EXPECT_EQ(IsoVolumeId(target), "HOLIDAY");
}

TEST_F(BurnJob, AWrittenTargetWithEraseOffIsLeftUntouchedOnNo)
{
    fs::path target = scratch / "disc.img";
    // An earlier image labelled OLD is written first, so the target counts as a disc that is not
    // empty.
    ASSERT_TRUE(RunQuiet("genisoimage -quiet -V OLD -o " + Quoted(target) + " " + Quoted(scratch.Path())));
    const std::string before = ReadText(target);
    setenv("DISCFIRE_DRIVES", ("stdio:" + target.string()).c_str(), 1);
    Start(true);
    OpenProject();
    Choose(false, true);
    // Erasing is on by default here; one click turns it off, which the assert checks.
    Burning()->OnButtonClicked(L"checkAutoEarseDisc");
    ASSERT_FALSE(Burning()->Output().m_eraseDisc);
    // No answers the not-empty question, so the job fails without writing; OK answers the result
    // box.
    std::vector<std::string> lines = Burn({{IDNO, {}}, {IDOK, {}}});
    EXPECT_EQ(Steps(lines), std::vector<std::string>{"finished failed"});
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[1].text, L"The disc is not empty.Click 'Yes' to erase the disc.Click 'NO' to retry.");
    EXPECT_EQ(asked.back().text, L"Task was failed.");
    // The target's bytes are the same as before the job.
    EXPECT_EQ(ReadText(target), before);
}

} // namespace
