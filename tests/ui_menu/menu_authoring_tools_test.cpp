// The written files through the real subpicture and authoring tools, on tiny
// streams made here with the encoder.
#include "support/template_fixture.h"
#include "ui/menu/menu_template_manager.h"
#include "ui/menu/menu_writer.h"

#include "core/build_checks.h"
#include "core/project.h"
#include "platform/system/utf8.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Quote(const fs::path& p)
{
    // Shell single-quoting: each embedded ' becomes '\'' (close, escaped quote, reopen), so a'b
    // becomes 'a'\''b'. The test folders contain quotes, & and spaces.
    std::string out = "'";
    for (char c : p.string()) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Runs a fixture command line as it stands.
int RunCommand(const std::string& command)
{
    int status = std::system(command.c_str());
    // std::system returns a wait status; a command killed by a signal gives -1 rather than an exit
    // code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a fixture command line; its output goes to `log`.
int RunFixture(const std::string& command, const fs::path& log)
{
    // The order matters: stdout is pointed at the log first, then stderr joins it, so both end up
    // in the log.
    return RunCommand(command + " >" + Quote(log) + " 2>&1");
}

// A one-second DVD program stream of the format.
void MakeStream(const fs::path& out, const std::string& video, const std::string& target, const fs::path& log)
{
    // -target makes ffmpeg write a DVD-conforming program stream of the named format; the 440 Hz
    // stereo tone gives it an audio track, and -t 1 keeps it to one second.
    ASSERT_EQ(RunFixture("ffmpeg -nostdin -y -loglevel error " + video
                      + " -f lavfi -i sine=frequency=440:sample_rate=48000 -ac 2 -t 1 -target " + target
                      + " -aspect 4:3 " + Quote(out),
                  log),
        0)
        << ReadText(log);
}

void ExpectToolAccepts(int exitCode, const fs::path& log, const char* tool)
{
    // A tool can exit 0 and still print ERR: lines, so both the exit code and the log are checked.
    std::string text = ReadText(log);
    EXPECT_EQ(exitCode, 0) << tool << ":\n" << text;
    EXPECT_EQ(text.find("ERR:"), std::string::npos) << tool << ":\n" << text;
}

// Every title gets the shipped default snapshot as its thumbnail and one chapter with id 0; title
// ids start at 0.
void AddTitles(CProject& project, int count)
{
    for (int t = 0; t < count; ++t) {
        auto* title = new Title;
        title->m_id = t;
        title->m_snapshot = (std::wstring(L"") + Utf8ToWide(DASKENO_BIN_DIR) + L"/Template/default_Snapshot.png").c_str();
        auto* chapter = new Chapter;
        chapter->m_id = 0;
        title->m_chapters.emplace_back(chapter);
        project.AddTitle(title);
    }
}

void MakeTitles(const fs::path& work, int count, const std::string& target, const std::string& size, int rate)
{
    // Only title_1 is encoded and the others are copies, which saves encoding time. The numbered
    // names are the ones the written dvdauthor.xml is expected to use.
    MakeStream(work / "title_1.mpg",
        "-f lavfi -i testsrc2=size=" + size + ":rate=" + std::to_string(rate), target, work / "ffmpeg_title.log");
    for (int t = 2; t <= count; ++t)
        fs::copy_file(work / "title_1.mpg", work / ("title_" + std::to_string(t) + ".mpg"));
}

std::unique_ptr<CMenuTemplateManager> ShippedTemplates()
{
    auto manager = std::make_unique<CMenuTemplateManager>();
    auto list = fs::path(DASKENO_BIN_DIR) / "Template" / "Template.xml";
    // A result of 1 is taken as a successful load of the template list.
    EXPECT_EQ(manager->LoadFromFile(Utf8ToWide(list.string())), 1);
    return manager;
}

// The folder names hold spaces, quotes, &, < >, and non-ASCII text, so both the shell quoting and
// the escaping in the written XML are exercised. Seven titles at six per page make two menu pages.
TEST(MenuAuthoringTools, TwoPagePalMenu)
{
    auto root = FreshFolder("job");
    auto work = root / "work & 'space' Ünï";
    fs::create_directories(work);
    fs::create_directories(root / "out <&> 出力");
    auto manager = ShippedTemplates();

    CProject project;
    project.m_videoFormat = VideoFormat::Pal;
    project.m_audioChannels = AudioChannels::Stereo;
    project.m_endAction = EndAction::NextTitle;
    project.m_outputFolder = Utf8ToWide((root / "out <&> 出力").string()).c_str();
    AddTitles(project, 7);
    // Template 2 with empty background and music strings, writing the menu XML and pictures into
    // `work`.
    ASSERT_TRUE(WriteMenuFiles(manager->FindTemplate(2), L"", L"", project, work, DASKENO_BIN_DIR));
    ASSERT_EQ(MenuPageCount(7, 6), 2);

    for (int p = 1; p <= 2; ++p) {
        std::string n = std::to_string(p);
        // Each page's background PNG is looped at 25 fps into a one-second PAL stream. spumux then
        // reads that stream on stdin, adds the subpictures described by menu_n.xml, and writes
        // menu_n_d.mpg.
        MakeStream(work / ("Menu_" + n + ".mpg"),
            "-loop 1 -framerate 25 -i " + Quote(work / ("background_" + n + ".png")), "pal-dvd",
            work / "ffmpeg_menu.log");
        auto log = work / ("spumux_" + n + ".log");
        int code = RunCommand("spumux -m dvd " + Quote(work / ("menu_" + n + ".xml")) + " <"
            + Quote(work / ("Menu_" + n + ".mpg")) + " >" + Quote(work / ("menu_" + n + "_d.mpg")) + " 2>"
            + Quote(log));
        ExpectToolAccepts(code, log, "spumux");
        EXPECT_GT(fs::file_size(work / ("menu_" + n + "_d.mpg")), 0u);
    }
    MakeTitles(work, 7, "pal-dvd", "720x576", 25);
    auto log = work / "dvdauthor.log";
    ExpectToolAccepts(RunFixture("dvdauthor -x " + Quote(work / "dvdauthor.xml"), log), log, "dvdauthor");
    EXPECT_TRUE(fs::exists(root / "out <&> 出力" / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO")) << ReadText(log);
    // VTS_07_1.VOB shows that seven title sets were authored, one for each title.
    EXPECT_TRUE(fs::exists(root / "out <&> 出力" / "dvd" / "VIDEO_TS" / "VTS_07_1.VOB"));
}

TEST(MenuAuthoringTools, NoMenuWithChapterMarks)
{
    auto root = FreshFolder("job");
    auto work = root / "work";
    fs::create_directories(work);
    fs::create_directories(root / "out");

    MenuJob job;
    // Title 1 carries two chapter marks and title 2 carries one; the first mark list is expected
    // to appear unchanged in the written XML.
    job.titles = {{L"", L"0:00.000,0:00.400"}, {L"", L"0:00.000"}};
    job.videoFormat = VideoFormat::Ntsc;
    job.aspect = AspectRatio::Wide;
    job.audioChannels = AudioChannels::Stereo;
    job.endAction = EndAction::SameAgain;
    job.outputFolder = root / "out";
    job.workFolder = work;
    // No template is passed, so the job is authored without a menu.
    ASSERT_TRUE(WriteDvdauthorXml(nullptr, job));
    EXPECT_NE(ReadText(work / "dvdauthor.xml").find("chapters =\"0:00.000,0:00.400\""), std::string::npos);

    MakeTitles(work, 2, "ntsc-dvd", "720x480", 30);
    auto log = work / "dvdauthor.log";
    ExpectToolAccepts(RunFixture("dvdauthor -x " + Quote(work / "dvdauthor.xml"), log), log, "dvdauthor");
    EXPECT_TRUE(fs::exists(root / "out" / "dvd" / "VIDEO_TS" / "VTS_02_1.VOB")) << ReadText(log);
    // The join between the two chapters of title 1 became a chapter.
    auto listing = work / "lsdvd.log";
    EXPECT_EQ(RunFixture("lsdvd " + Quote(root / "out" / "dvd"), listing), 0);
    EXPECT_TRUE(std::regex_search(ReadText(listing), std::regex("Title: 01, Length: [0-9:.]+ Chapters: 02")))
        << ReadText(listing);
}

// The limit the build checks is the authoring tool's own for the layout the
// writer makes: one title more and the tool fails.
TEST(MenuAuthoringTools, TheTitleLimitIsWhatTheAuthoringToolTakes)
{
    // Runs at the limit and one title past it: the first run must be accepted and the second must
    // make dvdauthor fail.
    for (int titles : {kMaxLayoutTitles, kMaxLayoutTitles + 1}) {
        auto root = FreshFolder("limit" + std::to_string(titles));
        auto work = root / "work";
        fs::create_directories(work);
        fs::create_directories(root / "out");
        MenuJob job;
        // The titles are default-constructed; only their count matters here.
        job.titles.resize(static_cast<size_t>(titles));
        job.videoFormat = VideoFormat::Pal;
        job.audioChannels = AudioChannels::Stereo;
        job.outputFolder = root / "out";
        job.workFolder = work;
        ASSERT_TRUE(WriteDvdauthorXml(nullptr, job));
        // A small picture size keeps encoding cheap. Hard links give every title the same stream
        // without using extra disk space.
        MakeStream(work / "title_1.mpg", "-f lavfi -i testsrc2=size=352x288:rate=25", "pal-dvd", work / "ffmpeg.log");
        for (int t = 2; t <= titles; ++t)
            fs::create_hard_link(work / "title_1.mpg", work / ("title_" + std::to_string(t) + ".mpg"));
        auto log = work / "dvdauthor.log";
        const int code = RunFixture("dvdauthor -x " + Quote(work / "dvdauthor.xml"), log);
        if (titles == kMaxLayoutTitles)
            ExpectToolAccepts(code, log, "dvdauthor");
        else
            EXPECT_NE(code, 0) << ReadText(log);
        // Removed on each pass, so the second run starts from a new folder.
        fs::remove_all(root);
    }
}

} // namespace
