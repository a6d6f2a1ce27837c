// The build driver against a program folder of stand-in tools: which failure is
// reported, cancels, clean-up, and the module's interfaces.
#include "authoring/app_module_discwright.h"
#include "authoring/chapter_pool.h"
#include "core/chapter_media.h"
#include "interfaces/module_loader.h"
#include "platform/system/folder_lock.h"
#include "platform/system/held_folder.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "support/build_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/open_hold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

namespace {
// One script stands in for every tool. It logs its arguments, removes the file
// that remove_on_run names (and the files remove_with_<tool> matches when that
// tool runs), fails when a file fail_<tool> names a word of its command line,
// and otherwise writes a little output where the real tool would, naming the
// file in it. The authoring tool reads the titles' streams in order, as the
// real one does, and copies each into its title's VOB.
const char* kFakeTool = R"SH(#!/bin/bash
tool=$(basename "$0"); dir=$(dirname "$0")
echo "$tool $*" >> "$dir/calls.log"
[ -f "$dir/remove_on_run" ] && rm -f "$(cat "$dir/remove_on_run")"
[ -f "$dir/remove_with_$tool" ] && rm -f $(cat "$dir/remove_with_$tool")
if [ -f "$dir/fail_$tool" ] && [[ " $* " == *"$(cat "$dir/fail_$tool")"* ]]; then
  echo "ERR: failing on purpose" >&2
  case $tool in spumux|dvdauthor) exit 0;; *) exit 1;; esac
fi
case $tool in
ffmpeg)
  out="${@: -1}"
  if [ -f "$dir/noaudio" ] && [[ " $* " == *" -map 0:"* ]]; then
    echo "Stream map '0:1' matches no streams." >&2; exit 1
  fi
  echo "  Duration: 00:00:02.00, start: 0.000000, bitrate: 1 kb/s" >&2
  if [ -f "$dir/slow" ] && [[ " $* " == *mpeg2video* ]]; then
    echo started > "$dir/slow_started"; sleep 30; echo "$tool ran to its end" >> "$dir/slow_ended"; exit 0
  fi
  if [ -f "$dir/await_menu" ] && [[ " $* " == *"-vcodec mpeg2video"* ]]; then
    for i in $(seq 1200); do
      grep -q '^spumux' "$dir/calls.log" && { echo seen > "$dir/menu_made_first"; break; }
      sleep 0.1
    done
  fi
  echo "frame=   50 fps=0.0 q=2.0 size=1kB time=00:00:02.00 bitrate=1k" >&2
  # Every video output holds the 50 picture headers of 2 s, as the driver
  # counts them after an encoder run that made several chapters; every sound
  # output the 64 kbit/s AC-3 frames (256 bytes each) of its length.
  length=2.000
  for a in "$@"; do
    [ "$previous" = -t ] && length=$a
    case $a in
    *.ac3) for i in $(seq $(( (10#${length/./} * 48 + 1535) / 1536 ))); do printf '\013\167\0\0\010%0251d' 0; done > "$a";;
    *.m2v) { for i in $(seq 50); do printf '\0\0\1\0'; done; echo "$a"; } > "$a";;
    esac
    previous=$a
  done
  case $out in *.ac3|*.m2v) ;; *) echo "data $out" > "$out";; esac;;
mkvextract) echo data > "${3#*:}";;
mplex)
  fed=
  while [ $# -gt 0 ]; do [ "$1" = -o ] && out="$2"; [ "$1" = /dev/stdin ] && fed=1; shift; done
  if [ -n "$fed" ]; then /bin/cat > "$out"; else echo data > "$out"; fi;;
spumux) exec cat;;
dvdauthor)
  [ "$1" = -o ] && [ "$3" = -x ] || exit 1
  dest="$2"
  mkdir -p "$dest/VIDEO_TS"
  n=0
  grep -o 'file="[^"]*title_[0-9]*\.mpg"' "$4" | sed 's/^file="//; s/"$//' | while read -r stream; do
    n=$((n + 1))
    echo "dvdauthor reaches $(basename "$stream")" >> "$dir/calls.log"
    echo "STAT: Processing $stream..." >&2
    /bin/cat "$stream" > "$dest/VIDEO_TS/VTS_0${n}_1.VOB" || exit 1
  done || exit 1
  echo ifo > "$dest/VIDEO_TS/VIDEO_TS.IFO";;
cat) exec /bin/cat "$@";;
esac
)SH";

// Each test gets a new scratch folder holding a program folder `bin`, an output folder and a
// temporary place. Every tool in `bin` is the kFakeTool script. Files that a test drops into `bin`
// steer that script: fail_<tool>, remove_on_run, remove_with_<tool>, slow, noaudio and await_menu.
// calls.log records each tool run in the order the runs began.
class BuildDriver : public testing::Test {
protected:
    void SetUp() override
    {
        // `work` itself is not created here. Projects get only its parent as their temporary
        // folder, and the build makes its own folder below that parent. MakePrivateWorkFolder
        // creates `work` when a test needs leftovers in it.
        bin = scratch.Path() / "bin";
        work = scratch.Path() / "tmp" / "MenuImage";
        output = scratch.Path() / "out";
        fs::create_directories(bin);
        fs::create_directories(output);
        // The same script is written under each tool's name and picks its behaviour from its
        // basename. genisoimage is not written, so a project that asks for an ISO image finds that
        // tool missing.
        for (const char* tool : {"ffmpeg", "mkvextract", "mplex", "spumux", "dvdauthor", "cat"})
            WriteScript(bin / tool, kFakeTool);
        // The menu pages use silence.ac3 from the program folder when the project has no
        // background music. MenuPagesFollowTheWritersFilesAndUseSilenceWithoutMusic looks for this
        // path in the calls.
        std::ofstream(bin / "silence.ac3") << "ac3";
        std::ofstream(scratch.Path() / "bg.png") << "png";
        // The build refuses a chapter file that does not exist or is not a regular file, so every
        // project's chapter source must be on disk before Build.
        std::ofstream(clip) << "clip";
        // The module looks up its tools in `bin`. The missing-tool messages name the path
        // bin/<tool>.
        SetProgramFolder(bin);
        // This sink collects the steps, percents, status texts and messages of every test that
        // does not set its own. A test that sets another sink must set this one back before it
        // checks `sink` after a later Build.
        module.SetSink(&sink);
    }
    void TearDown() override
    {
        // The program folder is cleared so that a later test in the same process does not keep a
        // path into a scratch folder that has been removed.
        SetProgramFolder({});
    }

    // titles x chapters of one source each, output into `output`.
    std::unique_ptr<CProject> MakeProject(int titles, int chapters, IMenuWriter* writer)
    {
        // m_id counts from 0, while file names and messages count from 1. For example, title 0's
        // chapter 1 is written as 1.2.m2v and named "title 1, chapter 2".
        auto project = std::make_unique<CProject>();
        project->m_outputFolder = PathText(output).c_str();
        project->m_menuWriter = writer;
        // The temporary folder is scratch/tmp. The build makes its own folder inside it and
        // removes that folder at its end.
        project->m_tempFolder = work.parent_path();
        project->m_audioChannels = AudioChannels::Stereo;
        for (int t = 0; t < titles; ++t) {
            auto* title = new Title;
            title->m_id = t;
            for (int c = 0; c < chapters; ++c) {
                // m_chapters holds unique_ptr, so each Chapter belongs to its title from
                // emplace_back on.
                auto* chapter = new Chapter;
                chapter->m_id = c;
                chapter->m_sourceFile = PathText(clip).c_str();
                chapter->m_width = 320;
                chapter->m_height = 240;
                chapter->m_frameRate = 25.0f;
                // The sound is read from stream 1 of the source. The noaudio file makes the
                // encoder reject any "-map 0:" run, as it would for a source without sound.
                chapter->m_audioStream = 1;
                chapter->m_channels = 2;
                title->m_chapters.emplace_back(chapter);
            }
            project->AddTitle(title);
        }
        return project;
    }

    // The folder gets owner-only rights. Files put in it then look like an earlier build's
    // leftovers, and ProjectProblemsFailBeforeAnythingRuns checks that a refused build leaves them
    // alone.
    void MakePrivateWorkFolder()
    {
        fs::create_directories(work);
        fs::permissions(work, fs::perms::owner_all);
    }

    // Each line is either "<tool> <arguments>" or "dvdauthor reaches <stream>", which the
    // authoring tool's script writes before it reads a title's stream.
    std::string Calls() { return ReadText(bin / "calls.log"); }

    // Declared first so that its path exists when clip and menuWriter are initialised from it.
    // Members are destroyed in reverse order, so the scratch folder goes last.
    ScratchFolder scratch;
    fs::path bin, work, output;
    fs::path clip = scratch.Path() / "clip.mp4";
    RecordingSink sink;
    // One module serves each whole test, so tests that build twice also check that a module runs
    // job after job.
    CAppModuleDiscwright module;
    TestMenuWriter noMenuWriter;
    // menuWriter makes a menu from bg.png. noMenuWriter, built with no arguments, leaves the
    // project without a menu, so neither spumux nor a -loop encode runs.
    TestMenuWriter menuWriter{1, scratch.Path() / "bg.png", scratch.Path() / "bg.png"};
};

TEST_F(BuildDriver, SucceedsWithoutReports)
{
    // Two titles of two chapters each give four chapter streams and two VOBs.
    auto project = MakeProject(2, 2, &menuWriter);
    EXPECT_EQ(module.Build(project.get()), S_OK);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(fs::exists(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"));
    // A good build reports the start (false) and the end (true) of each of its five steps, from 0
    // to 4, with none skipped or repeated.
    const std::vector<std::pair<int, bool>> steps = {{0, false}, {0, true}, {1, false}, {1, true}, {2, false},
                                                     {2, true},  {3, false}, {3, true}, {4, false}, {4, true}};
    EXPECT_EQ(sink.steps, steps);
    for (int p : sink.percents) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    // Each title's chapter streams reach its VOB through the multiplexer and
    // the authoring tool, in chapter order, from the work folder the menu
    // writer found in the project.
    const fs::path used = menuWriter.workFolder;
    // Each .m2v the script writes ends with its own path. The multiplexer and the authoring tool
    // copy the streams through, so 1.1.m2v appearing before 1.2.m2v in VTS_01_1.VOB shows the
    // chapter order.
    for (const char* title : {"1", "2"}) {
        const std::string vob = ReadText(output / "dvd" / "VIDEO_TS" / ("VTS_0" + std::string(title) + "_1.VOB"));
        const size_t first = vob.find((used / (std::string(title) + ".1.m2v")).string());
        const size_t second = vob.find((used / (std::string(title) + ".2.m2v")).string());
        EXPECT_NE(first, std::string::npos) << vob;
        EXPECT_NE(second, std::string::npos) << vob;
        EXPECT_LT(first, second) << vob;
    }
    // The build's own work folder, gone at its end.
    EXPECT_EQ(used.parent_path(), work.parent_path());
    // The build's own work folder is removed after a successful build.
    EXPECT_FALSE(fs::exists(used));
    // The build sets the menu size. With the video format that MakeProject leaves, the size is 720
    // by 576.
    EXPECT_EQ(project->m_menuWidth, 720);
    EXPECT_EQ(project->m_menuHeight, 576);
}

TEST_F(BuildDriver, EachJobsWorkGoesWhereTheJobSays)
{
    // Two jobs, one after the other in one module, each naming its own place.
    for (const char* place : {"first", "second"}) {
        auto project = MakeProject(1, 1, &menuWriter);
        // This overrides MakeProject's temporary folder, so each job names a different place under
        // the scratch folder.
        project->m_tempFolder = scratch.Path() / place;
        // The log is removed so that the searches below see only this job's tool runs.
        fs::remove(bin / "calls.log");
        ASSERT_EQ(module.Build(project.get()), S_OK) << place;
        const fs::path used = menuWriter.workFolder;
        EXPECT_EQ(used.parent_path(), scratch.Path() / place);
        EXPECT_NE(Calls().find((used / "1.1.m2v").string()), std::string::npos) << place;
        EXPECT_NE(Calls().find((used / "dvdauthor.xml").string()), std::string::npos) << place;
        // m_workFolder is emptied when the build ends, so the project does not name a work folder
        // that has been removed.
        EXPECT_TRUE(project->m_workFolder.empty());
    }
}

// Each case drops one file into `bin` that makes one tool fail. The build must end with E_FAIL and
// exactly one message, the text of the step that failed. The leading spaces in some of these texts
// are part of what the module reports.
TEST_F(BuildDriver, EachFailureIsReportedOnceWithItsStepsText)
{
    struct {
        std::string file; // written into the program folder
        std::string content;
        const wchar_t* text;
    } cases[] = {
        {"fail_ffmpeg", "mpeg2video", L"Encode video failed."},
        // The second chapter's stream, gone before it was fed to the multiplexer.
        {"remove_with_cat", (work.parent_path() / "*" / "1.2.m2v*").string(), L"Concat video failed."},
        {"fail_ffmpeg", "apad", L" Encode audio failed."},
        {"fail_cat", ".ac3", L"Concat audio failed."},
        {"fail_mplex", "title_", L"Mix streams failed."},
        {"fail_ffmpeg", "-loop", L" Create DVD menu failed."},
        {"fail_spumux", "menu_", L" Create DVD menu failed."},
        {"fail_dvdauthor", "-x", L"Generate DVD failed."},
    };
    // The file is written before each build and removed after it, so only one tool fails in each
    // case. When failing, spumux and dvdauthor still exit 0, so the build must notice those
    // failures without a non-zero exit code.
    for (const auto& c : cases) {
        std::ofstream(bin / c.file) << c.content;
        // A new sink for each case, so an earlier case's messages cannot count.
        RecordingSink failing;
        module.SetSink(&failing);
        auto project = MakeProject(1, 2, &menuWriter);
        EXPECT_EQ(module.Build(project.get()), E_FAIL) << c.file << " " << c.content;
        // The calls are printed so that a wrong step can be traced to the tools that ran.
        EXPECT_EQ(failing.messages, std::vector<std::wstring>{c.text}) << c.file << " " << c.content << "\n" << Calls();
        fs::remove(bin / c.file);
    }
}

TEST_F(BuildDriver, AChapterThatCannotBeEncodedIsNamedAsTheProgressCountsIt)
{
    // The second chapter of the second title: its track cannot be unpacked.
    auto project = MakeProject(2, 2, &menuWriter);
    // m_matroska makes the build unpack the track with mkvextract. The script fails when the
    // command line holds mkvtemp_2_2, which is title 2, chapter 2 counted from 1.
    project->m_titles[1]->m_chapters[1]->m_matroska = true;
    std::ofstream(bin / "fail_mkvextract") << "mkvtemp_2_2";
    EXPECT_EQ(module.Build(project.get()), E_FAIL);
    EXPECT_EQ(sink.messages, std::vector<std::wstring>{L"Encode video failed."});
    ASSERT_FALSE(sink.statusTexts.empty());
    // The error line names the chapter with the same numbers the progress line used just before
    // it, "Title: 2 of 2, chapter: 2 of 2".
    EXPECT_EQ(sink.statusTexts.back(), L"Error: Encode title: 2 ,chapter: 2 failed.");
    EXPECT_NE(std::find(sink.statusTexts.begin(), sink.statusTexts.end(), L"Title: 2 of 2,  chapter: 2 of 2 "),
              sink.statusTexts.end());
}

// A menu writer that could not write its files.
class UnwritableMenuWriter : public IMenuWriter {
public:
    // When GenerateMenuFiles returns false, the menu step fails before spumux runs, and dvdauthor
    // never runs either.
    bool GenerateMenuFiles(CProject*) override { return false; }
};

TEST_F(BuildDriver, AWriterThatCannotWriteFailsTheMenuStep)
{
    UnwritableMenuWriter writer;
    auto project = MakeProject(1, 1, &writer);
    EXPECT_EQ(module.Build(project.get()), E_FAIL);
    EXPECT_EQ(sink.messages, std::vector<std::wstring>{L" Create DVD menu failed."});
    EXPECT_EQ(Calls().find("spumux"), std::string::npos);
    EXPECT_EQ(Calls().find("dvdauthor"), std::string::npos);
}

// A menu writer whose pictures cannot all be read.
class BrokenPictureMenuWriter : public TestMenuWriter {
public:
    std::string MenuProblem(const CProject&) const override { return "the menu button picture /t/play.png is empty"; }
};

TEST_F(BuildDriver, ABusyOutputFolderOrABrokenMenuPictureStopsTheBuildBeforeAnyTool)
{
    BrokenPictureMenuWriter broken;
    // This lock stands for a second build writing into the same output folder.
    FolderLock otherBuild;
    fs::create_directories(output);
    struct Case {
        std::function<void()> before;
        IMenuWriter* writer;
        std::string says;
    };
    // The lock is taken inside `before`, after the first case has run, so the first case meets an
    // unlocked folder.
    const Case cases[] = {
        {[] {}, &broken, "the menu button picture /t/play.png is empty"},
        {[&] { ASSERT_EQ(otherBuild.Acquire(output), FolderLock::Result::Acquired); }, &noMenuWriter,
         "another build is writing into the output folder " + output.string() +
             "; wait for it to end or choose another output folder"},
    };
    for (const Case& c : cases) {
        c.before();
        RecordingSink refused;
        module.SetSink(&refused);
        auto project = MakeProject(1, 1, c.writer);
        // These problems give E_INVALIDARG, unlike tool failures, which give E_FAIL. No step is
        // reported, no tool is logged and nothing is written to the output folder.
        EXPECT_EQ(module.Build(project.get()), E_INVALIDARG) << c.says;
        EXPECT_EQ(refused.messages, std::vector<std::wstring>{Utf8ToWide(c.says)});
        EXPECT_TRUE(refused.steps.empty());
        EXPECT_FALSE(fs::exists(bin / "calls.log")) << c.says;
        EXPECT_TRUE(fs::is_empty(output)) << c.says;
    }
    // Once the lock is released, the same module builds normally, so a refused build leaves
    // nothing held.
    otherBuild.Release();
    module.SetSink(&sink);
    EXPECT_EQ(module.Build(MakeProject(1, 1, &noMenuWriter).get()), S_OK);
}

TEST_F(BuildDriver, AnOutputFolderThatIsALinkIsBuiltIntoTheFolderItNamedAtTheStart)
{
    // A link to a folder on another disk, as a videos folder often is; changed
    // to name another folder while the build runs, it leads the writes nowhere else.
    const fs::path real = scratch.Path() / "videos";
    const fs::path other = scratch.Path() / "other";
    const fs::path link = scratch.Path() / "link";
    fs::create_directories(real);
    fs::create_directories(other);
    for (bool changed : {false, true}) {
        fs::remove_all(real / "dvd");
        fs::remove(link);
        fs::create_directory_symlink(real, link);
        RecordingSink linked;
        // In the second pass, the first status text points the link at `other` while the build is
        // under way. The read_symlink check makes the change happen only once.
        linked.onStatus = [&](const std::wstring&) {
            if (changed && fs::read_symlink(link) == real) {
                fs::remove(link);
                fs::create_directory_symlink(other, link);
            }
        };
        module.SetSink(&linked);
        auto project = MakeProject(1, 1, &noMenuWriter);
        project->m_outputFolder = PathText(link).c_str();
        EXPECT_EQ(module.Build(project.get()), S_OK) << changed;
        EXPECT_TRUE(linked.messages.empty()) << changed;
        // Both times the disc lands in `real` and `other` stays empty, because the output folder
        // is resolved once, when the build starts.
        EXPECT_TRUE(fs::exists(real / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO")) << changed;
        EXPECT_TRUE(fs::is_empty(other)) << changed;
        // The link stays as the test left it. The build does not change the link back.
        EXPECT_EQ(fs::read_symlink(link), changed ? other : real);
    }
}

TEST_F(BuildDriver, TheOldDiscIsLookedAtInTheFolderTheBuildLockedAndReplacedOnlyThere)
{
    // The link names a folder with an old disc; the folder it is changed to
    // holds the user's own files in "dvd", beside a VIDEO_TS. Whenever the
    // change comes, the "dvd" the build looked at is the one it replaces.
    const fs::path real = scratch.Path() / "videos";
    const fs::path other = scratch.Path() / "other";
    const fs::path link = scratch.Path() / "link";
    // repoint swaps the link for one to `other`, whose dvd folder holds the user's holiday.mp4
    // beside a VIDEO_TS.
    const auto repoint = [&] {
        fs::remove(link);
        fs::create_directory_symlink(other, link);
    };
    struct Case {
        const char* when;
        bool whileLookedAt;
    };
    // In the first case the link is changed before the build starts. In the second, the hold
    // changes it while the build has real/dvd open.
    const Case cases[] = {{"before the build", false}, {"while the old disc is looked at", true}};
    for (const Case& c : cases) {
        fs::remove_all(real);
        fs::remove_all(other);
        fs::remove(link);
        fs::create_directories(real / "dvd" / "VIDEO_TS");
        std::ofstream(real / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO") << "old";
        fs::create_directories(other / "dvd" / "Videos");
        std::ofstream(other / "dvd" / "Videos" / "holiday.mp4") << "mine";
        fs::create_directories(other / "dvd" / "VIDEO_TS");
        std::ofstream(other / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO") << "theirs";
        fs::create_directory_symlink(real, link);
        std::optional<OpenHold> hold;
        if (c.whileLookedAt) {
            // Without the right to watch a folder's openings, the held case cannot be set up and
            // the test is skipped.
            hold.emplace(real / "dvd", repoint);
            if (!hold->Active())
                GTEST_SKIP() << "no right to hold a folder's openings: " << c.when;
        } else {
            repoint();
        }
        RecordingSink linked;
        module.SetSink(&linked);
        auto project = MakeProject(1, 1, &noMenuWriter);
        project->m_outputFolder = PathText(link).c_str();
        const HRESULT hr = module.Build(project.get());
        // The hold is ended before the checks so that nothing changes the link again.
        hold.reset();
        EXPECT_EQ(fs::read_symlink(link), other) << c.when;
        EXPECT_EQ(ReadText(other / "dvd" / "Videos" / "holiday.mp4"), "mine") << c.when;
        if (c.whileLookedAt) {
            EXPECT_EQ(hr, S_OK) << c.when;
            EXPECT_EQ(linked.messages, std::vector<std::wstring>{}) << c.when;
            // The build keeps to the folder it locked and looked at: real/dvd gets the new disc
            // and other's VIDEO_TS still reads "theirs".
            EXPECT_NE(ReadText(real / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"), "old") << c.when;
            EXPECT_EQ(ReadText(other / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"), "theirs") << c.when;
        } else {
            // The link was changed before the build, so the build looks at other/dvd. That folder
            // holds more than a DVD-Video folder, so the build refuses and names its canonical
            // path, and the old disc in `real` is untouched.
            EXPECT_EQ(hr, E_INVALIDARG) << c.when;
            EXPECT_EQ(linked.messages,
                      std::vector<std::wstring>{Utf8ToWide("the folder " + (fs::canonical(other) / "dvd").string() +
                                                           " holds more than a DVD-Video folder; move it away or "
                                                           "choose another output folder")})
                << c.when;
            EXPECT_EQ(ReadText(real / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"), "old") << c.when;
        }
    }
}

// A tool missing from the program folder is named before any tool runs, not
// found by the step that would run it after the encoding.
TEST_F(BuildDriver, AMissingToolIsNamedBeforeAnyToolRuns)
{
    struct Case {
        const char* tool;
        bool menu;
        bool image;
    };
    // spumux is needed only when the writer makes a menu, and genisoimage only when the project
    // asks for an ISO image. genisoimage never exists in `bin`, so removing it changes nothing.
    const Case cases[] = {
        {"ffmpeg", false, false},  {"mplex", false, false},      {"dvdauthor", false, false},
        {"spumux", true, false},   {"genisoimage", false, true},
    };
    for (const Case& c : cases) {
        fs::remove(bin / c.tool);
        RecordingSink refused;
        module.SetSink(&refused);
        auto project = MakeProject(1, 1, c.menu ? static_cast<IMenuWriter*>(&menuWriter) : &noMenuWriter);
        project->m_createIso = c.image;
        EXPECT_EQ(module.Build(project.get()), E_INVALIDARG) << c.tool;
        EXPECT_EQ(refused.messages, std::vector<std::wstring>{Utf8ToWide(
                                        "the tool " + std::string(c.tool) + " is missing: there is no program " +
                                        (bin / c.tool).string() + " in the program folder")});
        // No calls.log means the missing tool was found before any tool ran.
        EXPECT_FALSE(fs::exists(bin / "calls.log")) << c.tool << "\n" << Calls();
        // Each removed tool is put back so that the next case misses only its own tool.
        if (std::string(c.tool) != "genisoimage")
            WriteScript(bin / c.tool, kFakeTool);
    }
    // Without a menu, the subpicture tool is not needed.
    fs::remove(bin / "spumux");
    // With spumux gone and no menu, the build still succeeds.
    module.SetSink(&sink);
    auto project = MakeProject(1, 1, &noMenuWriter);
    EXPECT_EQ(module.Build(project.get()), S_OK);
}

// A chapter's file that goes while the build runs is named with its title and
// chapter, not left to the step that failed on it.
TEST_F(BuildDriver, AChapterFileThatGoesDuringTheBuildIsNamed)
{
    const fs::path second = scratch.Path() / "second.mp4";
    std::ofstream(second) << "clip";
    // Every video encode fails, so the build stops at the Encode video step.
    std::ofstream(bin / "fail_ffmpeg") << "mpeg2video";
    auto project = MakeProject(1, 2, &noMenuWriter);
    project->m_titles[0]->m_chapters[1]->m_sourceFile = PathText(second).c_str();
    // Gone once the first tool has started, and the encoder fails.
    std::ofstream(bin / "remove_on_run") << second.string();
    // Two messages come in order: the failing step's text, then the chapter whose file went away,
    // named as title 1, chapter 2.
    EXPECT_EQ(module.Build(project.get()), E_FAIL);
    EXPECT_EQ(sink.messages, (std::vector<std::wstring>{L"Encode video failed.",
                                                        Utf8ToWide("title 1, chapter 2: the file " + second.string() +
                                                                   " changed or disappeared during the build")}));
}

TEST_F(BuildDriver, AGoodBuildsProjectKeepsTheOutputFolderLockedUntilItGoes)
{
    struct Case {
        const char* failOn; // a word of the command line the stand-in tools fail on, or none
        HRESULT result;
        FolderLock::Result whileTheProjectLives;
    };
    const Case cases[] = {
        {nullptr, S_OK, FolderLock::Result::HeldElsewhere},
        {"mpeg2video", E_FAIL, FolderLock::Result::Acquired},
    };
    // fail_ffmpeg is written only for the failing case, which comes last, so the good build runs
    // first with no failing tool.
    for (const Case& c : cases) {
        if (c.failOn)
            std::ofstream(bin / "fail_ffmpeg") << c.failOn;
        auto project = MakeProject(1, 1, &noMenuWriter);
        EXPECT_EQ(module.Build(project.get()), c.result);
        // While the project of a good build still exists, another acquire gets HeldElsewhere.
        // After a failed build the folder is free at once.
        FolderLock next;
        EXPECT_EQ(next.Acquire(output), c.whileTheProjectLives) << c.failOn;
        next.Release();
        // Destroying the project lets the lock go in both cases.
        project.reset();
        EXPECT_EQ(next.Acquire(output), FolderLock::Result::Acquired) << c.failOn;
    }
}

// Encodes side by side each get their share of the processors; left to itself
// every encoder would start a thread per processor on top of the others.
TEST_F(BuildDriver, EncodesSideBySideShareTheProcessorsUnlessTheProjectSetsTheThreads)
{
    constexpr int kChapters = 4;
    // The expected share is worked out with the same functions the build uses, capped at the four
    // chapters, so the test does not depend on the machine's processor count.
    const int share = EncoderThreads(std::min<size_t>(ChapterWorkers(0), kChapters));
    // A thread count of 0 in the project means each encoder gets the share. Any other count, here
    // 3, is passed on as it is.
    const std::pair<int, int> cases[] = {{0, share}, {3, 3}}; // the project's count, each encoder's
    for (const auto& [projectThreads, encoderThreads] : cases) {
        fs::remove(bin / "calls.log");
        auto project = MakeProject(1, kChapters, &noMenuWriter);
        project->m_encoderThreads = projectThreads;
        ASSERT_EQ(module.Build(project.get()), S_OK);
        std::istringstream calls(Calls());
        int encodes = 0;
        for (std::string line; std::getline(calls, line);) {
            if (line.find("-vcodec mpeg2video") == std::string::npos)
                continue;
            ++encodes;
            // Every video encode must carry " -an -threads N ".
            EXPECT_NE(line.find(" -an -threads " + std::to_string(encoderThreads) + " "), std::string::npos) << line;
        }
        EXPECT_EQ(encodes, kChapters);
    }
}

// The menu needs nothing of the video: its streams are made while the video
// encodes (the stand-in encoder waits for the menu's last tool), and only the
// authoring file is written again once the chapters' lengths are known.
TEST_F(BuildDriver, TheMenuIsMadeWhileTheVideoEncodes)
{
    // await_menu makes each mpeg2video encode poll calls.log up to 1200 times, 0.1 s apart (120 s
    // in all), for a spumux line. menu_made_first is written only if that line appears.
    std::ofstream(bin / "await_menu") << "on";
    auto project = MakeProject(2, 2, &menuWriter);
    EXPECT_EQ(module.Build(project.get()), S_OK);
    EXPECT_TRUE(fs::exists(bin / "menu_made_first")) << Calls();
    // The writer is asked for its menu once, and its authoring file is written once after the
    // encodes.
    EXPECT_EQ(menuWriter.calls, 1);
    EXPECT_EQ(menuWriter.authoringWrites, 1);
}

// The menu's files are written on a thread of their own while the video
// encodes, so that pictures still being made (the title thumbnails) hold up
// only the menu: pages that wait for the first video encode make the disc.
TEST_F(BuildDriver, TheMenuFilesAreWrittenWhileTheVideoEncodes)
{
    const std::thread::id buildThread = std::this_thread::get_id();
    bool apart = false;
    bool whileEncoding = false;
    // This runs in the writer before it makes its pages. It records whether that is off the build
    // thread and, if so, waits for an encode to show in calls.log. A writer on the build thread
    // leaves both flags false.
    menuWriter.beforePages = [&] {
        apart = std::this_thread::get_id() != buildThread;
        whileEncoding =
            apart && WaitUntil([this] { return Calls().find("-vcodec mpeg2video") != std::string::npos; });
    };
    auto project = MakeProject(1, 1, &menuWriter);
    EXPECT_EQ(module.Build(project.get()), S_OK) << Calls();
    EXPECT_TRUE(apart);
    EXPECT_TRUE(whileEncoding) << Calls();
    EXPECT_NE(Calls().find("spumux"), std::string::npos);
}

// Each title is multiplexed as the authoring tool reaches it, straight into
// the pipe the tool reads: the titles one after another.
TEST_F(BuildDriver, EachTitleIsMultiplexedAsTheAuthoringToolReachesIt)
{
    // Two titles with one chapter each, so there is exactly one title_N.mpg per title to
    // multiplex.
    auto project = MakeProject(2, 1, &noMenuWriter);
    ASSERT_EQ(module.Build(project.get()), S_OK) << Calls();
    std::vector<std::string> order;
    std::istringstream calls(Calls());
    // The script logs "dvdauthor reaches title_N.mpg" before reading that stream, and each mplex
    // run is logged as it starts. The order of these lines shows that each title is multiplexed
    // only after the authoring tool reaches it.
    for (std::string line; std::getline(calls, line);) {
        for (const char* title : {"1", "2"}) {
            const std::string stream = std::string("title_") + title + ".mpg";
            if (line == "dvdauthor reaches " + stream)
                order.push_back(std::string("reached ") + title);
            else if (line.rfind("mplex ", 0) == 0 && line.find(stream) != std::string::npos)
                order.push_back(std::string("multiplexed ") + title);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"reached 1", "multiplexed 1", "reached 2", "multiplexed 2"}))
        << Calls();
}

TEST_F(BuildDriver, CancelBeforeAStepReturnsAbortWithoutReport)
{
    // The sink cancels once the audio step is reported, so the build must stop before the
    // multiplex step.
    sink.cancelAtStep = BUILD_STEP_AUDIO;
    auto project = MakeProject(1, 1, &noMenuWriter);
    EXPECT_EQ(module.Build(project.get()), E_ABORT);
    EXPECT_TRUE(sink.messages.empty());
    // No step from the multiplex on is started or finished.
    for (const auto& [step, finished] : sink.steps)
        EXPECT_LT(step, BUILD_STEP_MULTIPLEX);
    // The cancel request is cleared when Build returns, so the sink is ready for the next build.
    EXPECT_FALSE(sink.IsCancelled());
    EXPECT_EQ(Calls().find("mplex"), std::string::npos);
}

TEST_F(BuildDriver, CancelEndsARunningToolAndTheNextBuildSucceeds)
{
    // slow makes the mpeg2video encode write slow_started and then sleep 30 s before writing
    // slow_ended.
    std::ofstream(bin / "slow") << "";
    auto project = MakeProject(1, 1, &noMenuWriter);
    // The cancel comes while the encoder runs; a build that waited for it
    // would let it reach its end.
    std::thread abort([&] {
        // The cancel is sent only once the encoder is known to be running.
        WaitUntil([&] { return fs::exists(bin / "slow_started"); });
        sink.RequestCancel();
    });
    EXPECT_EQ(module.Build(project.get()), E_ABORT);
    abort.join();
    EXPECT_TRUE(fs::exists(bin / "slow_started"));
    // No slow_ended means the encoder was stopped rather than waited for.
    EXPECT_FALSE(fs::exists(bin / "slow_ended"));
    EXPECT_TRUE(sink.messages.empty());

    fs::remove(bin / "slow");
    EXPECT_FALSE(sink.IsCancelled());
    // The same project builds again once slow is gone, so a cancel leaves nothing held.
    EXPECT_EQ(module.Build(project.get()), S_OK);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(BuildDriver, AnOldDvdIsReplacedOnlyByACompleteNewOne)
{
    // keep.txt is a file of the user's beside the dvd folder, which holds an older disc.
    std::ofstream(output / "keep.txt") << "mine";
    fs::create_directories(output / "dvd" / "VIDEO_TS");
    fs::create_directories(output / "dvd" / "audio_ts");
    std::ofstream(output / "dvd" / "VIDEO_TS" / "VTS_09_0.IFO") << "old";

    // A failed build keeps the old DVD as it was and leaves nothing beside it.
    std::ofstream(bin / "fail_dvdauthor") << "-x";
    auto project = MakeProject(1, 1, &noMenuWriter);
    EXPECT_EQ(module.Build(project.get()), E_FAIL);
    // The failed build leaves the old disc exactly as it was.
    EXPECT_EQ(ReadText(output / "dvd" / "VIDEO_TS" / "VTS_09_0.IFO"), "old");
    fs::remove(bin / "fail_dvdauthor");

    EXPECT_EQ(module.Build(project.get()), S_OK);
    // After a good build, the old disc's VTS_09_0.IFO is gone: the whole disc was replaced, not
    // merged.
    EXPECT_FALSE(fs::exists(output / "dvd" / "VIDEO_TS" / "VTS_09_0.IFO"));
    EXPECT_TRUE(fs::exists(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"));
    EXPECT_EQ(ReadText(output / "keep.txt"), "mine");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(output))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only dvd and keep.txt remain in the output folder, with nothing left beside them by either
    // build.
    EXPECT_EQ(names, (std::vector<std::string>{"dvd", "keep.txt"}));
    // No folder whose name starts with build- is left in the temporary place, whether or not that
    // place exists with other content.
    EXPECT_TRUE(fs::is_empty(work.parent_path()) ||
                std::none_of(fs::directory_iterator(work.parent_path()), fs::directory_iterator(),
                             [](const fs::directory_entry& e) { return e.path().filename().string().rfind("build-", 0) == 0; }));
}

TEST_F(BuildDriver, ProblemsFoundBeforeAnyToolRunsSayWhatIsWrong)
{
    struct Case {
        std::function<void(CProject&)> spoil;
        std::string says;
    };
    const std::string out = output.string();
    // Each spoil breaks one thing in a new project. The message only has to begin with `says`, and
    // nothing may run.
    const Case cases[] = {
        {[](CProject& p) { p.m_videoFormat = static_cast<VideoFormat>(4); }, "the video format setting 4 is out of range (0 to 3)"},
        {[](CProject& p) { p.m_videoFormat = static_cast<VideoFormat>(-1); }, "the video format setting -1 is out of range (0 to 3)"},
        {[](CProject& p) { p.m_aspect = static_cast<AspectRatio>(2); }, "the aspect setting 2 is out of range (0 to 1)"},
        {[](CProject& p) {
             p.m_createIso = true;
             // 39 characters, over the 32 allowed for the label of an ISO image.
             p.m_discLabel = L"A LABEL OF MORE THAN THIRTY-TWO LETTERS";
         },
         "the disc label \"A LABEL OF MORE THAN THIRTY-TWO LETTERS\" is longer than the 32 characters"},
        {[](CProject& p) {
             p.m_burnToDisc = true;
             // The label is checked when burning to a disc too, not only for an ISO image.
             p.m_discLabel = L"a/b";
         },
         "the disc label \"a/b\" may not hold \"/\" or control characters"},
        {[](CProject& p) {
             p.m_createIso = true;
             // A name with a folder part in it is refused.
             p.m_isoFileName = L"../x.iso";
         },
         "the ISO name \"../x.iso\" must be a plain file name"},
        {[](CProject& p) { p.m_outputFolder = L"/tmp/a\nb"; }, "the output folder name \"/tmp/a\nb\" holds control characters"},
        {[this](CProject& p) { p.m_titles[0]->m_chapters[0]->m_sourceFile = PathText(scratch.Path() / "gone.mp4").c_str(); },
         "title 1, chapter 1: the chapter file " + (scratch.Path() / "gone.mp4").string() + " does not exist"},
        {[this](CProject& p) { p.m_titles[0]->m_chapters[0]->m_sourceFile = PathText(scratch.Path()).c_str(); },
         "title 1, chapter 1: the chapter file " + scratch.Path().string() + " is not a regular file"},
        {[this](CProject& p) { p.m_backgroundMusic = PathText(scratch.Path() / "song.mp3"); },
         "the background music " + (scratch.Path() / "song.mp3").string() + " does not exist"},
        {[this](CProject& p) {
             // 99 more titles make 100, over the DVD limit of 99.
             for (int t = 0; t < 99; ++t) {
                 auto* title = new Title;
                 title->m_chapters.push_back(std::make_unique<Chapter>(*p.m_titles[0]->m_chapters[0]));
                 p.AddTitle(title);
             }
         },
         "the project has 100 titles; a DVD holds at most 99"},
        {[this](CProject& p) {
             // 63 more titles make 64. That is within the DVD limit but over this program's limit
             // of 63, which has its own message.
             for (int t = 0; t < 63; ++t) {
                 auto* title = new Title;
                 title->m_chapters.push_back(std::make_unique<Chapter>(*p.m_titles[0]->m_chapters[0]));
                 p.AddTitle(title);
             }
         },
         "the project has 64 titles; a disc made by this program holds at most 63"},
        {[this](CProject& p) {
             // 99 copies plus the original make 100 chapters in title 1.
             for (int c = 0; c < 99; ++c)
                 p.m_titles[0]->m_chapters.push_back(std::make_unique<Chapter>(*p.m_titles[0]->m_chapters[0]));
         },
         "title 1 has 100 chapters; a DVD title holds at most 99"},
        {[this](CProject&) {
             // A file outside VIDEO_TS makes the build refuse to replace dvd. This case runs last,
             // so the folder is still there for the checks after the loop.
             fs::create_directories(output / "dvd" / "Videos");
             std::ofstream(output / "dvd" / "Videos" / "holiday.mp4") << "mine";
         },
         "the folder " + out + "/dvd holds more than a DVD-Video folder; move it away or choose another output folder"},
    };
    for (const Case& c : cases) {
        RecordingSink refused;
        module.SetSink(&refused);
        auto project = MakeProject(1, 1, &noMenuWriter);
        c.spoil(*project);
        EXPECT_EQ(module.Build(project.get()), E_INVALIDARG) << c.says;
        ASSERT_EQ(refused.messages.size(), 1u) << c.says;
        // rfind(says, 0) returns 0 only when the message starts with `says`. Any text after it is
        // allowed.
        EXPECT_EQ(WideToUtf8(refused.messages[0]).rfind(c.says, 0), 0u) << WideToUtf8(refused.messages[0]);
        EXPECT_TRUE(refused.steps.empty());
        EXPECT_FALSE(fs::exists(bin / "calls.log")) << c.says;
    }
    // The user's files in the folder named dvd are all still there.
    EXPECT_EQ(ReadText(output / "dvd" / "Videos" / "holiday.mp4"), "mine");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(output))
        names.push_back(entry.path().filename().string());
    // The refused builds left nothing in the output folder but the user's dvd folder.
    EXPECT_EQ(names, std::vector<std::string>{"dvd"});

    // A work folder's place that is not a folder of the user's.
    fs::remove_all(output / "dvd");
    // The temporary place becomes a regular file. The build must refuse it rather than remove it
    // or write into it.
    fs::remove_all(work.parent_path());
    std::ofstream(work.parent_path()) << "squatted";
    RecordingSink refused;
    module.SetSink(&refused);
    auto project = MakeProject(1, 1, &noMenuWriter);
    EXPECT_EQ(module.Build(project.get()), E_INVALIDARG);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_EQ(WideToUtf8(refused.messages[0]), "the temporary folder " + work.parent_path().string() + " is not a folder");
    // The file's content is untouched.
    EXPECT_EQ(ReadText(work.parent_path()), "squatted");
}

TEST_F(BuildDriver, ChapterWithoutSoundGetsSilenceOfItsVideosLength)
{
    // noaudio makes each run that maps stream "0:" fail, as if the source had no sound.
    std::ofstream(bin / "noaudio") << "";
    auto project = MakeProject(1, 2, &noMenuWriter);
    EXPECT_EQ(module.Build(project.get()), S_OK);
    EXPECT_EQ(sink.messages, std::vector<std::wstring>{});
    const std::string calls = Calls();
    // The silence is made at 48000 Hz in stereo, to match the project's stereo setting.
    EXPECT_NE(calls.find("anullsrc=r=48000:cl=stereo"), std::string::npos);
    // 50 frames at 25 per second.
    EXPECT_NE(calls.find("-t 2.000"), std::string::npos);
}

// The audio is made alongside the video at the probed length, and kept only
// when it reaches the video's end (the stand-in encoder makes 2 s): the audio
// join cuts it to the video. How the chapters share encoder runs depends on
// the machine's processors; the lengths each chapter's audio is made at do not.
TEST_F(BuildDriver, AudioMadeAheadIsKeptOnlyWhenItReachesTheVideosEnd)
{
    struct Case {
        double probed;
        std::vector<std::string> audioLengths; // each chapter's audio runs, in order
    } cases[] = {{2.0, {"2.000"}}, {3.0, {"3.000"}}, {1.0, {"1.000", "2.000"}}, {0, {"2.000"}}};
    // With a probed length of 2 s or 3 s, the audio made ahead is kept, and the 3 s audio is cut
    // to the video later. 1 s falls short of the 2 s video, so it is made again at 2.000. With 0
    // there is no length to go on, and the audio is made once, at the video's 2.000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probed);
        fs::remove(bin / "calls.log");
        auto project = MakeProject(1, 3, &noMenuWriter);
        for (auto& chapter : project->m_titles[0]->m_chapters)
            SetChapterDuration(*chapter, c.probed);
        EXPECT_EQ(module.Build(project.get()), S_OK);
        std::map<std::string, std::vector<std::string>> lengths; // by audio file name
        std::istringstream calls(Calls());
        for (std::string line; std::getline(calls, line);) {
            if (line.rfind("ffmpeg ", 0) != 0)
                continue;
            // Each audio output is "... -t LENGTH ... -f ac3 FOLDER/T.C.ac3".
            for (size_t at = line.find(" -t "); at != std::string::npos; at = line.find(" -t ", at + 1)) {
                const size_t ac3 = line.find(".ac3", at);
                if (ac3 == std::string::npos)
                    break;
                const std::string length = line.substr(at + 4, line.find(' ', at + 4) - at - 4);
                const size_t name = line.rfind('/', ac3) + 1;
                lengths[line.substr(name, ac3 + 4 - name)].push_back(length);
            }
        }
        // All three chapters' runs must match, however the chapters were grouped into encoder
        // runs.
        const std::map<std::string, std::vector<std::string>> expected{
            {"1.1.ac3", c.audioLengths}, {"1.2.ac3", c.audioLengths}, {"1.3.ac3", c.audioLengths}};
        EXPECT_EQ(lengths, expected) << Calls();
    }
}

TEST_F(BuildDriver, ProjectProblemsFailBeforeAnythingRuns)
{
    // The stale file in a private work folder must survive the refusals below.
    MakePrivateWorkFolder();
    std::ofstream(work / "1.1.m2v") << "stale";
    // A null project is refused with E_FAIL.
    EXPECT_EQ(module.Build(nullptr), E_FAIL);

    auto project = MakeProject(1, 1, &noMenuWriter);
    // An empty output folder name also gives E_FAIL, with no message, and the stale file stays.
    project->m_outputFolder = L"";
    EXPECT_EQ(module.Build(project.get()), E_FAIL);
    EXPECT_TRUE(fs::exists(work / "1.1.m2v"));
    EXPECT_TRUE(sink.messages.empty());

    // A module with no sink refuses to build, before any tool runs.
    CAppModuleDiscwright sinkless;
    project->m_outputFolder = PathText(output).c_str();
    EXPECT_EQ(sinkless.Build(project.get()), E_FAIL);
    EXPECT_FALSE(fs::exists(bin / "calls.log"));
}

TEST_F(BuildDriver, MenuStepWithoutMenuRunsNoMenuTool)
{
    // A writer built with no arguments makes no menu, so m_hasMenu stays false.
    TestMenuWriter noMenu;
    auto project = MakeProject(1, 1, &noMenu);
    EXPECT_EQ(module.Build(project.get()), S_OK);
    // The writer is still asked once.
    EXPECT_EQ(noMenu.calls, 1);
    EXPECT_FALSE(project->m_hasMenu);
    const std::string calls = Calls();
    EXPECT_EQ(calls.find("spumux"), std::string::npos);
    EXPECT_EQ(calls.find("-loop"), std::string::npos);
}

TEST_F(BuildDriver, MenuPagesFollowTheWritersFilesAndUseSilenceWithoutMusic)
{
    // Three titles give three menu pages, menu_1.xml to menu_3.xml, and no fourth.
    auto project = MakeProject(3, 1, &menuWriter);
    EXPECT_EQ(module.Build(project.get()), S_OK);
    const std::string calls = Calls();
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(calls.find((menuWriter.workFolder / ("menu_" + std::to_string(page) + ".xml")).string()), std::string::npos);
    EXPECT_EQ(calls.find("menu_4.xml"), std::string::npos);
    // With no background music, the menu's sound is silence.ac3 from the program folder.
    EXPECT_NE(calls.find((bin / "silence.ac3").string()), std::string::npos);
}

TEST(DiscwrightModule, AnswersItsInterfaces)
{
    auto* module = new CAppModuleDiscwright;
    void* out = nullptr;
    // Each interface the module answers is the module itself, cast to that interface.
    EXPECT_EQ(module->QueryInterface(IID_IDiscwright, &out), S_OK);
    EXPECT_EQ(out, static_cast<IDiscwright*>(module));
    EXPECT_EQ(module->QueryInterface(IID_IZintarAppModuleUICtrl, &out), S_OK);
    EXPECT_EQ(out, static_cast<IZintarAppModuleUICtrl*>(module));
    // out is reset so the check below shows that a failed query leaves it null.
    out = nullptr;
    EXPECT_EQ(module->QueryInterface(IID_IAppModuleAdaptor, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A null out pointer gives E_POINTER.
    EXPECT_EQ(module->QueryInterface(IID_IDiscwright, nullptr), E_POINTER);
    EXPECT_EQ(module->Init(), S_OK);
    EXPECT_EQ(module->Uninit(), S_OK);
    // The test's reference is given back through Release, not delete.
    module->Release();
}
} // namespace
