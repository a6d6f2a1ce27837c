// The dvdbuild harness end to end: a project file in, a DVD-Video folder out,
// through Discwright.so loaded from the program folder.
#include "authoring/app_module_discwright.h"
#include "authoring/tool_commands.h"
#include "core/project_file.h"
#include "platform/system/utf8.h"
#include "support/build_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
fs::path ShortClip()
{
    return Clip("short25.mp4", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -f lavfi -i "
                               "sine=frequency=440:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                               "-c:a aac -ac 2 -shortest");
}

fs::path ColourClip(const std::string& colour)
{
    return Clip(colour + ".mp4", "-f lavfi -i color=c=" + colour + ":size=160x120:rate=25:duration=1 -f lavfi -i "
                                 "sine=frequency=440:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                                 "-c:a aac -ac 2 -shortest");
}

fs::path LongClip()
{
    return Clip("long25.mp4", "-f lavfi -i testsrc2=size=64x48:rate=25:duration=60 -c:v libx264 -preset "
                              "ultrafast -pix_fmt yuv420p");
}

// The mean colour of the frame `at` seconds into the stream, as "R G B"; of
// its part `area` (a crop filter's W:H:X:Y) when given.
std::string FrameColour(const fs::path& vob, const std::string& at = "0.5", const std::string& area = {})
{
    const std::string crop = area.empty() ? "" : "crop=" + area + ",";
    return CommandOutput("ffmpeg -v error -ss " + at + " -i " + Quoted(vob) + " -frames:v 1 -vf " + crop +
                         "scale=1:1 -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | tr -s ' ' | sed 's/^ //'");
}

// "R G B" as numbers.
std::array<int, 3> Colour(const std::string& rgb)
{
    int r = 0, g = 0, b = 0;
    std::sscanf(rgb.c_str(), "%d %d %d", &r, &g, &b);
    return {r, g, b};
}

// A pgrep pattern for a path that does not match the command line holding it.
std::string Unquotable(const fs::path& path)
{
    const std::string text = path.string();
    return "[" + text.substr(0, 1) + "]" + text.substr(1);
}

// The first bytes of a PNG file of this size: its signature and header chunk.
std::string PngHeaderOnly(unsigned width, unsigned height)
{
    std::string bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((v >> shift) & 0xFF);
    bytes += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    return bytes;
}

class DvdBuild : public testing::Test {
protected:
    std::string Command(const fs::path& project, const fs::path& out) const
    {
        return "LANG=C LC_ALL=C TMPDIR=" + Quoted(tmp) + " " + Quoted(program) + " " + Quoted(project) + " " +
               Quoted(out);
    }

    // Runs a copy of dvdbuild in a program folder of the test's own, which
    // the copy finds from its own file: the build's other files linked in, the
    // templates copied so that the test may spoil them. The templates' folder.
    fs::path UseProgramCopy()
    {
        const fs::path folder = scratch.Path() / "program";
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(DASKENO_BIN_DIR)) {
            const fs::path name = entry.path().filename();
            if (name == "dvdbuild")
                fs::copy_file(entry.path(), folder / name);
            else if (name == "Template")
                fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
            else
                fs::create_symlink(entry.path(), folder / name);
        }
        program = folder / "dvdbuild";
        return folder / "Template";
    }

    // Runs dvdbuild with its own temporary folder under the C locale; the exit
    // code and what it printed.
    int Run(const fs::path& project, std::string& printed, const fs::path& out = {})
    {
        const std::string marker = "exit=";
        printed = CommandOutput(Command(project, out.empty() ? output : out) + " 2>&1; echo " + marker + "$?");
        const auto at = printed.rfind(marker);
        return at == std::string::npos ? -1 : std::stoi(printed.substr(at + marker.size()));
    }

    // Starts dvdbuild, waits until it has printed `line` (or, with an empty
    // line, until it runs), sends SIGTERM and waits for its end: the exit code.
    int RunAndTerminate(const fs::path& project, const std::string& line)
    {
        const fs::path log = scratch.Path() / "run.log";
        const std::string wait = line.empty() ? "until pgrep -f -- " + Quoted(Unquotable(project)) + " >/dev/null; do sleep 0.02; done"
                                              : "until grep -q '" + line + "' " + Quoted(log) + "; do sleep 0.02; done";
        const std::string printed = CommandOutput(Command(project, output) + " >" + Quoted(log) + " 2>&1 & pid=$!; " + wait +
                                            "; kill -TERM $pid; wait $pid; echo $?");
        return std::stoi(printed);
    }

    fs::path WriteProject(const std::vector<std::wstring>& chapters, const std::string& name = "project.kzv",
                          const std::function<void(ProjectFileRecord&)>& change = {})
    {
        ProjectFileRecord record;
        ProjectFileTitle title;
        title.alias = L"Clip";
        for (const auto& file : chapters)
            title.chapters.push_back({L"Part", file});
        record.titles.push_back(title);
        record.templateNum = 1;
        record.format = 0;
        record.videoBitrate = 1;
        record.threadCount = 2;
        record.volume = L"100";
        record.channels = 1;
        if (change)
            change(record);
        const fs::path path = scratch.Path() / name;
        EXPECT_TRUE(WriteProjectFile(path, record));
        return path;
    }

    // Nothing of a build is left in the temporary folder, and no tool of it runs.
    void ExpectNothingLeft()
    {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(tmp))
            left.push_back(entry.path().string());
        EXPECT_TRUE(left.empty() || left == std::vector<std::string>{(tmp / ("daskeno-" + std::to_string(getuid()))).string()})
            << left.size() << " left, first " << left.front();
        EXPECT_EQ(CommandOutput("pgrep -f -- " + Quoted(Unquotable(scratch.Path()))), "");
        if (fs::exists(output)) {
            for (const auto& entry : fs::directory_iterator(output))
                EXPECT_NE(entry.path().filename().string().rfind(".dvd-build-", 0), 0u) << entry.path();
        }
    }

    void SetUp() override { fs::create_directories(tmp); }

    ScratchFolder scratch;
    fs::path program = fs::path(DASKENO_BIN_DIR) / "dvdbuild";
    fs::path tmp = scratch.Path() / "tmp";
    fs::path output = scratch.Path() / "disc";
};

TEST_F(DvdBuild, BuildsTheDvdVideoFolderOfAProjectFile)
{
    const fs::path clip = Clip("wide25.mp4", "-f lavfi -i testsrc2=size=192x108:rate=25:duration=2 -f lavfi -i "
                                             "sine=frequency=440:duration=2 -c:v libx264 -preset ultrafast -pix_fmt "
                                             "yuv420p -c:a aac -ac 2 -shortest");
    ASSERT_FALSE(clip.empty());
    std::string printed;
    ASSERT_EQ(Run(WriteProject({clip.wstring(), clip.wstring()}), printed), 0) << printed;
    EXPECT_NE(printed.find("step 0 video started"), std::string::npos) << printed;
    EXPECT_NE(printed.find("step 4 authoring finished"), std::string::npos) << printed;
    EXPECT_NE(printed.find("percent 100"), std::string::npos) << printed;
    const std::string lsdvd = CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
    EXPECT_NE(lsdvd.find("Title: 01, Length: 00:00:04"), std::string::npos) << lsdvd;
    EXPECT_NE(lsdvd.find("Chapters: 02"), std::string::npos) << lsdvd;
}

TEST_F(DvdBuild, FailsWithTheReasonAndNoFolder)
{
    std::string printed;
    EXPECT_NE(Run(WriteProject({(scratch.Path() / "missing.mp4").wstring()}), printed), 0);
    EXPECT_NE(printed.find("dvdbuild: title 1, chapter 1: the chapter file " + (scratch.Path() / "missing.mp4").string() +
                           " does not exist"),
              std::string::npos)
        << printed;
    EXPECT_NE(Run(scratch.Path() / "no-such-project.kzv", printed), 0);
    EXPECT_NE(printed.find("cannot read the project file"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(output));
}

// What the file says is what the disc gets, or the file is refused by name
// before any work: never silence for a volume, never a title dropped.
TEST_F(DvdBuild, AProjectFileThatCannotBeTakenAsItSaysIsRefusedByName)
{
    const fs::path clip = ShortClip();
    const fs::path twice = scratch.Path() / "twice.kzv";
    {
        const std::string one = ReadText(WriteProject({clip.wstring()}, "one.kzv"));
        const auto begin = one.find("<titles>"), end = one.find("</titles>") + 9;
        std::ofstream(twice) << one.substr(0, end) << one.substr(begin, end - begin) << one.substr(end);
    }
    const fs::path broken = scratch.Path() / "line\nbreak.mp4";
    struct Case {
        fs::path project;
        std::string says;
    };
    const Case cases[] = {
        {WriteProject({clip.wstring()}, "quiet.kzv", [](ProjectFileRecord& r) { r.volume = L"-50"; }),
         "cannot read the project file " + (scratch.Path() / "quiet.kzv").string() +
             ": the volume (Setting/Audio/Volumn) is \"-50\"; it must be 0 to 200 (%)"},
        {WriteProject({clip.wstring()}, "loud.kzv", [](ProjectFileRecord& r) { r.volume = L"loud"; }),
         "cannot read the project file " + (scratch.Path() / "loud.kzv").string() +
             ": the volume (Setting/Audio/Volumn) is \"loud\"; it must be 0 to 200 (%)"},
        {twice, "cannot read the project file " + twice.string() +
                    ": the element titles appears more than once; a project file holds one"},
        {WriteProject({broken.wstring()}, "broken.kzv"),
         "title 1, chapter 1: the chapter file " + scratch.Path().string() + "/line\\nbreak.mp4 does not exist"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(Run(c.project, printed), 1) << printed;
        EXPECT_EQ(printed, "dvdbuild: " + c.says + "\nexit=1\n");
        EXPECT_FALSE(fs::exists(output));
    }

    // Indented by an editor and saved as UTF-16: the same project.
    const fs::path pretty = scratch.Path() / "pretty.kzv";
    ASSERT_TRUE(RunShell("sed -e 's|<FilePath>|<FilePath>\\n\\t\\t|g' -e 's|</FilePath>|\\n\\t</FilePath>|g' " +
                         Quoted(WriteProject({clip.wstring()}, "plain.kzv")) + " | iconv -f UTF-8 -t UTF-16 >" +
                         Quoted(pretty)));
    std::string printed;
    ASSERT_EQ(Run(pretty, printed), 0) << printed;
    const std::string lsdvd = CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
    EXPECT_NE(lsdvd.find("Title: 01, Length: 00:00:01"), std::string::npos) << lsdvd;
    ExpectNothingLeft();
}

// What the build needs beyond the project, the tools of the program folder
// and a temporary folder to work in, is checked before the chapters are
// probed, and what is missing is named with where it was looked for.
TEST_F(DvdBuild, AMissingToolOrTemporaryFolderIsNamedBeforeAnyWork)
{
    const fs::path folder = UseProgramCopy().parent_path();
    const fs::path readOnly = scratch.Path() / "read-only";
    fs::create_directories(readOnly);
    const bool mounted = RunShell("mount -t tmpfs -o size=1m,ro tmpfs " + Quoted(readOnly) + " 2>/dev/null");
    struct Case {
        const char* tool;    // removed from the program folder
        fs::path temporary;  // the TMPDIR of the run
        bool menu;
        std::string says;
    };
    const std::vector<Case> cases = [&] {
        std::vector<Case> list = {
            {"ffmpeg", tmp, false,
             "the tool ffmpeg is missing: there is no program " + (folder / "ffmpeg").string() + " in the program folder"},
            {"mplex", tmp, false,
             "the tool mplex is missing: there is no program " + (folder / "mplex").string() + " in the program folder"},
            {"spumux", tmp, true,
             "the tool spumux is missing: there is no program " + (folder / "spumux").string() +
                 " in the program folder"},
            {nullptr, scratch.Path() / "gone", false,
             "the temporary folder " + (scratch.Path() / "gone").string() + " (named by TMPDIR) does not exist"},
        };
        if (mounted)
            list.push_back({nullptr, readOnly, false,
                            "the temporary folder " + readOnly.string() + " (named by TMPDIR) cannot be written to"});
        return list;
    }();
    for (const Case& c : cases) {
        if (c.tool)
            fs::rename(folder / c.tool, folder / (std::string(c.tool) + ".away"));
        tmp = c.temporary;
        const fs::path project = WriteProject({ShortClip().wstring()}, "project.kzv", [&](ProjectFileRecord& r) {
            r.templateNum = c.menu ? 2 : 1;
        });
        std::string printed;
        EXPECT_EQ(Run(project, printed), 1) << printed;
        EXPECT_EQ(printed, "dvdbuild: " + c.says + "\nexit=1\n");
        EXPECT_FALSE(fs::exists(output));
        if (c.tool)
            fs::rename(folder / (std::string(c.tool) + ".away"), folder / c.tool);
    }
    if (mounted) {
        EXPECT_TRUE(RunShell("umount " + Quoted(readOnly)));
    }
}

TEST_F(DvdBuild, EveryPathWithLettersBeyondAsciiUnderTheCLocale)
{
    const fs::path folder = scratch.Path() / "Фильмы 视频 é";
    fs::create_directories(folder);
    fs::copy_file(ShortClip(), folder / "клип 一.mp4");
    ASSERT_TRUE(RunShell("ffmpeg -v error -f lavfi -i sine=frequency=220:duration=1 " + Quoted(folder / "музыка.wav")));
    ASSERT_TRUE(RunShell("ffmpeg -v error -f lavfi -i testsrc2=size=720x576 -frames:v 1 " + Quoted(folder / "фон.png")));
    const fs::path project = WriteProject({PathText(folder / "клип 一.mp4")}, "проект.kzv", [&](ProjectFileRecord& r) {
        r.templateNum = 2;
        r.backgroundImage = PathText(folder / "фон.png");
        r.backgroundMusic = PathText(folder / "музыка.wav");
        r.iso = 1;
        r.discLabel = L"Отпуск";
        r.isoLabel = L"Отпуск 视频.iso";
    });
    output = folder / "выход";
    std::string printed;
    ASSERT_EQ(Run(project, printed), 0) << printed;
    EXPECT_TRUE(fs::is_regular_file(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"));
    EXPECT_GT(fs::file_size(output / "Отпуск 视频.iso"), 0u);
    const std::string lsdvd = CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
    EXPECT_NE(lsdvd.find("Title: 01, Length: 00:00:01"), std::string::npos) << lsdvd;
    ExpectNothingLeft();
}

// Pictures whose first frame at the finest quantiser is too big for the
// multiplexer's buffer, and a smooth one that fits at that quantiser.
struct DetailedPicture {
    const char* name;
    const char* source;
};
constexpr DetailedPicture kDetailedPictures[] = {
    {"noise.png", "-f lavfi -i nullsrc=size=720x576,geq=r='random(1)*255':g='random(2)*255':b='random(3)*255' "
                  "-frames:v 1 -pix_fmt rgb24"},
    {"cells.png", "-f lavfi -i cellauto=size=720x576 -frames:v 1"},
    {"mandelbrot.png", "-f lavfi -i mandelbrot=size=720x576 -frames:v 1"},
    {"photo.jpg", "-f lavfi -i gradients=size=1280x720:seed=3,noise=alls=40:allf=u -frames:v 1"},
};

TEST_F(DvdBuild, ADetailedPictureUnderTheMenuMakesTheDisc)
{
    // The whole program on the noisiest picture and on a photo the menu writer
    // scales; the menu streams of every picture are the next test's.
    const std::pair<const DetailedPicture*, int> builds[] = {{&kDetailedPictures[0], 0}, {&kDetailedPictures[3], 1}};
    for (const auto& [picture, format] : builds) {
        const fs::path file = Clip(picture->name, picture->source);
        ASSERT_FALSE(file.empty()) << picture->name;
        const std::string which = std::string(picture->name) + (format == 0 ? " PAL" : " NTSC");
        const fs::path project = WriteProject({ShortClip().wstring()}, "menu.kzv", [&](ProjectFileRecord& r) {
            r.templateNum = 2;
            r.format = format;
            r.backgroundImage = PathText(file);
        });
        std::string printed;
        EXPECT_EQ(Run(project, printed), 0) << which << "\n" << printed;
        const fs::path menu = output / "dvd" / "VIDEO_TS" / "VIDEO_TS.VOB";
        EXPECT_TRUE(fs::is_regular_file(menu) && fs::file_size(menu) > 0) << which;
        const std::string lsdvd = CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
        EXPECT_NE(lsdvd.find("Title: 01, Length: 00:00:01"), std::string::npos) << which << "\n" << lsdvd;
    }
    ExpectNothingLeft();
}

// The menu page's still and its multiplexing, where a detailed picture once
// failed, for every picture on both TV systems.
TEST(DetailedMenuPicture, MakesAStillTheMultiplexerTakes)
{
    ScratchFolder scratch;
    const fs::path bin = DASKENO_BIN_DIR;
    for (const DetailedPicture& picture : kDetailedPictures) {
        const fs::path file = Clip(picture.name, picture.source);
        ASSERT_FALSE(file.empty()) << picture.name;
        for (const bool pal : {true, false}) {
            const std::string which = std::string(picture.name) + (pal ? " PAL" : " NTSC");
            // The page picture at the menu's frame size, as the menu writer leaves it.
            MenuStillArgs still;
            still.encoder = bin / "ffmpeg";
            still.picture = scratch.Path() / "background_1.png";
            still.height = pal ? 576 : 480;
            still.pal = pal;
            still.output = scratch.Path() / "background_1.m2v";
            ASSERT_TRUE(RunShell("ffmpeg -v error -y -i " + Quoted(file) + " -vf scale=720:" + std::to_string(still.height) +
                                 " -frames:v 1 " + Quoted(still.picture)))
                << which;
            ASSERT_EQ(RunToolUntil(MenuStillCommand(still), still.output,
                                   {.reportProgress = false, .limitSeconds = kMenuStillSeconds}, nullptr, {}, {}),
                      S_OK)
                << which;
            const fs::path stream = scratch.Path() / "Menu_1.mpg";
            ToolRunReport report;
            EXPECT_EQ(RunToolUntil(MultiplexCommand(bin / "mplex", still.output, bin / "silence.ac3", stream), stream,
                                   {.reportProgress = false}, &report, {}, {}),
                      S_OK)
                << which << "\n" << ::testing::PrintToString(report.tail);
        }
    }
}

TEST_F(DvdBuild, TwoBuildsAtTheSameTimeEachMakeTheirOwnDisc)
{
    const fs::path red = WriteProject({ColourClip("red").wstring(), ColourClip("red").wstring()}, "red.kzv");
    const fs::path blue = WriteProject({ColourClip("blue").wstring()}, "blue.kzv",
                                       [](ProjectFileRecord& r) { r.format = 1; });
    const fs::path redOut = scratch.Path() / "red", blueOut = scratch.Path() / "blue";
    const std::string printed = CommandOutput("(" + Command(red, redOut) + " >/dev/null 2>&1; echo red=$?) & (" +
                                        Command(blue, blueOut) + " >/dev/null 2>&1; echo blue=$?) & wait");
    EXPECT_NE(printed.find("red=0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("blue=0"), std::string::npos) << printed;

    const std::string redDvd = CommandOutput("lsdvd " + Quoted(redOut / "dvd") + " 2>/dev/null");
    EXPECT_NE(redDvd.find("Title: 01, Length: 00:00:02"), std::string::npos) << redDvd;
    EXPECT_NE(redDvd.find("Chapters: 02"), std::string::npos) << redDvd;
    const std::string blueDvd = CommandOutput("lsdvd " + Quoted(blueOut / "dvd") + " 2>/dev/null");
    EXPECT_NE(blueDvd.find("Title: 01, Length: 00:00:01"), std::string::npos) << blueDvd;
    EXPECT_NE(blueDvd.find("Chapters: 01"), std::string::npos) << blueDvd;

    // Each title shows its own source: red stays red, blue stays blue.
    const auto redFrame = Colour(FrameColour(redOut / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB"));
    const auto blueFrame = Colour(FrameColour(blueOut / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB"));
    EXPECT_GT(redFrame[0], 200);
    EXPECT_LT(redFrame[2], 60);
    EXPECT_GT(blueFrame[2], 200);
    EXPECT_LT(blueFrame[0], 60);
    ExpectNothingLeft();
}

// The title's thumbnail, a frame one second into its first chapter, is made
// while the video encodes and is in the menu, and its folder goes afterwards.
TEST_F(DvdBuild, TheMenuShowsTheTitlesThumbnail)
{
    const fs::path red = Clip("red2s.mp4", "-f lavfi -i color=c=red:size=160x120:rate=25:duration=2 -f lavfi -i "
                                           "sine=frequency=440:duration=2 -c:v libx264 -preset ultrafast -pix_fmt "
                                           "yuv420p -c:a aac -ac 2 -shortest");
    ASSERT_FALSE(red.empty());
    std::string printed;
    ASSERT_EQ(Run(WriteProject({red.wstring()}, "menu.kzv", [](ProjectFileRecord& r) { r.templateNum = 2; }), printed), 0)
        << printed;
    // The middle of the first template's thumbnail frame on the PAL menu.
    const auto thumbnail = Colour(FrameColour(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.VOB", "0", "40:40:140:140"));
    EXPECT_GT(thumbnail[0], 200);
    EXPECT_LT(thumbnail[1], 60);
    EXPECT_LT(thumbnail[2], 60);
    ExpectNothingLeft();
}

TEST_F(DvdBuild, AClipFilmedUprightIsShownUprightBetweenBlackBars)
{
    // A phone stores an upright clip on its side and records the turn: here a
    // red 160x120 picture that is shown 120x160.
    const fs::path stored = Clip("red-stored.mp4", "-f lavfi -i color=c=red:size=160x120:rate=25:duration=1 -f lavfi "
                                                   "-i sine=frequency=440:duration=1 -c:v libx264 -preset ultrafast "
                                                   "-pix_fmt yuv420p -c:a aac -ac 2 -shortest");
    ASSERT_FALSE(stored.empty());
    const fs::path turned = Clip("red-turned.mp4", "-i " + Quoted(stored) + " -c copy -metadata:s:v:0 rotate=90");
    ASSERT_FALSE(turned.empty());
    std::string printed;
    ASSERT_EQ(Run(WriteProject({turned.wstring()}), printed), 0) << printed;
    const fs::path vob = output / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB";
    const auto left = Colour(FrameColour(vob, "0.5", "100:576:0:0"));
    const auto middle = Colour(FrameColour(vob, "0.5", "100:100:310:238"));
    const auto right = Colour(FrameColour(vob, "0.5", "100:576:620:0"));
    for (const auto& bar : {left, right})
        EXPECT_LT(*std::max_element(bar.begin(), bar.end()), 40) << bar[0] << " " << bar[1] << " " << bar[2];
    EXPECT_GT(middle[0], 200);
    EXPECT_LT(middle[1], 60);
}

TEST_F(DvdBuild, AUsersFolderNamedDvdSurvivesAndTheBuildStops)
{
    fs::create_directories(output / "dvd");
    std::ofstream(output / "dvd" / "holiday.mp4") << "mine";
    std::string printed;
    EXPECT_EQ(Run(WriteProject({ShortClip().wstring()}), printed), 1);
    EXPECT_NE(printed.find("dvdbuild: the folder " + (output / "dvd").string() + " holds more than a DVD-Video folder"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("step 0"), std::string::npos) << printed;
    EXPECT_EQ(ReadText(output / "dvd" / "holiday.mp4"), "mine");
    ExpectNothingLeft();
}

TEST_F(DvdBuild, AFifoOrASoundFileIsRefusedAtOnce)
{
    const fs::path fifo = scratch.Path() / "chapter.mp4";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path fifoProject = scratch.Path() / "fifo.kzv";
    ASSERT_EQ(mkfifo(fifoProject.c_str(), 0600), 0);
    struct Case {
        fs::path project;
        std::string says;
    };
    const Case cases[] = {
        {WriteProject({fifo.wstring()}), "title 1, chapter 1: the chapter file " + fifo.string() + " is not a regular file"},
        {WriteProject({ShortClip().wstring()}, "music.kzv", [&](ProjectFileRecord& r) { r.backgroundMusic = fifo.wstring(); }),
         "the background music " + fifo.string() + " is not a regular file"},
        {fifoProject, "cannot read the project file " + fifoProject.string() + ": it is not a regular file"},
        {WriteProject({Clip("tone.wav", "-f lavfi -i sine=duration=1").wstring()}, "tone.kzv"),
         "title 1, chapter 1: the chapter file " + Clip("tone.wav", "-f lavfi -i sine=duration=1").string() +
             " holds no video"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        std::string printed;
        EXPECT_EQ(Run(c.project, printed), 1);
        // A FIFO that nobody writes would hold a reader for ever: the bound tells a
        // refusal from a reader stuck on it, however busy the machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
        EXPECT_NE(printed.find("dvdbuild: " + c.says + "\n"), std::string::npos) << printed;
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(DvdBuild, SigtermWhileProbingOrEncodingLeavesNothingAndKeepsTheOldDisc)
{
    // Many chapters to probe: the signal comes while the probes run.
    std::vector<std::wstring> many(99, LongClip().wstring());
    EXPECT_EQ(RunAndTerminate(WriteProject(many, "many.kzv"), ""), 128 + SIGTERM);
    EXPECT_FALSE(fs::exists(output));
    ExpectNothingLeft();

    std::string printed;
    ASSERT_EQ(Run(WriteProject({ShortClip().wstring()}), printed), 0) << printed;
    const std::string before = CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
    EXPECT_EQ(RunAndTerminate(WriteProject({LongClip().wstring()}, "long.kzv"), "percent"), 128 + SIGTERM);
    EXPECT_EQ(CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null"), before);
    ExpectNothingLeft();
}

TEST_F(DvdBuild, EveryMenuPictureIsCheckedBeforeAnyEncoding)
{
    const fs::path templates = UseProgramCopy();
    const fs::path original = scratch.Path() / "templates";
    fs::copy(templates, original, fs::copy_options::recursive);
    const fs::path notes = scratch.Path() / "notes.png";
    std::ofstream(notes) << "not a picture";
    auto write = [](const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; };
    struct Case {
        std::function<void()> spoil;
        std::wstring background;
        std::string says;
    };
    const Case cases[] = {
        {[] {}, notes.wstring(), "the menu background picture " + notes.string() + " is not a picture this program reads"},
        {[&] { fs::remove(templates / "Evening" / "play.png"); }, L"",
         "the menu button picture " + (templates / "Evening" / "play.png").string() + " does not exist"},
        {[&] { write(templates / "Evening" / "frame.png", ""); }, L"",
         "the menu title frame picture " + (templates / "Evening" / "frame.png").string() + " is empty"},
        {[&] { write(templates / "Evening" / "background.png", PngHeaderOnly(30000, 30000)); }, L"",
         "the menu background picture of the template " + (templates / "Evening" / "background.png").string() +
             " is 30000x30000 pixels"},
        {[&] {
             // The Play button moved onto the Next button.
             ASSERT_TRUE(RunShell("iconv -f UTF-16LE -t UTF-8 " + Quoted(original / "Template.xml") +
                                  " | sed 's/Text=\"play.png\" Rect=\"315, 400/Text=\"play.png\" Rect=\"500, 400/' |"
                                  " iconv -f UTF-8 -t UTF-16LE >" + Quoted(templates / "Template.xml")));
         },
         L"", "the menu template \"Evening\" (id 2) cannot make a menu: button 3 overlaps button 2"},
    };
    for (const Case& c : cases) {
        fs::remove_all(templates);
        fs::copy(original, templates, fs::copy_options::recursive);
        c.spoil();
        const fs::path project = WriteProject({ShortClip().wstring()}, "menu.kzv", [&](ProjectFileRecord& r) {
            r.templateNum = 2;
            r.backgroundImage = c.background;
        });
        std::string printed;
        EXPECT_EQ(Run(project, printed), 1) << printed;
        EXPECT_NE(printed.find("dvdbuild: " + c.says), std::string::npos) << printed;
        EXPECT_EQ(printed.find("step 0"), std::string::npos) << printed;
        EXPECT_FALSE(fs::exists(output / "dvd"));
        ExpectNothingLeft();
    }
}

TEST_F(DvdBuild, ASecondBuildIntoTheSameOutputIsRefusedAtOnce)
{
    const fs::path first = WriteProject({LongClip().wstring()}, "first.kzv");
    const fs::path second = WriteProject({ShortClip().wstring()}, "second.kzv");
    const fs::path log = scratch.Path() / "first.log";
    // The first is held still while encoding, so that the second surely
    // meets it, then let go.
    const std::string printed = CommandOutput(
        Command(first, output) + " >" + Quoted(log) + " 2>&1 & first=$!; until grep -q 'step 0' " + Quoted(log) +
        "; do sleep 0.02; done; kill -STOP $first; " + Command(second, output) +
        " 2>&1; echo second=$?; kill -CONT $first; wait $first; echo first=$?");
    EXPECT_NE(printed.find("dvdbuild: another build is writing into the output folder " + output.string() +
                           "; wait for it to end or choose another output folder\nsecond=1\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("first=0"), std::string::npos) << printed << ReadText(log);
    const std::string lsdvd = CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
    EXPECT_NE(lsdvd.find("Title: 01, Length: 00:01:00"), std::string::npos) << lsdvd;
    ExpectNothingLeft();
}

TEST_F(DvdBuild, AKilledBuildTakesItsToolsAlongAndTheNextBuildClearsItsFolders)
{
    const fs::path log = scratch.Path() / "killed.log";
    // The tools' command lines name the work folder inside the temporary
    // folder; this shell's own names the temporary folder alone.
    const std::string pattern = Quoted(Unquotable(tmp) + "/");
    // Killed while the encoder runs; then, for at most a minute, until no
    // process of the build is left.
    const std::string printed = CommandOutput(
        Command(WriteProject({LongClip().wstring()}, "long.kzv"), output) + " >" + Quoted(log) +
        " 2>&1 & pid=$!; until grep -q percent " + Quoted(log) + "; do sleep 0.02; done; kill -KILL $pid; wait $pid;"
        " echo killed=$?; for i in $(seq 1200); do pgrep -f -- " + pattern + " >/dev/null || break; sleep 0.05; done;"
        " pgrep -af -- " + pattern);
    EXPECT_EQ(printed, "killed=" + std::to_string(128 + SIGKILL) + "\n");
    // What the killed build made is still there, then gone with the next build.
    std::vector<std::string> staging;
    for (const auto& entry : fs::directory_iterator(output))
        staging.push_back(entry.path().filename().string());
    ASSERT_EQ(staging.size(), 1u);
    EXPECT_EQ(staging[0].rfind(".dvd-build-", 0), 0u) << staging[0];
    EXPECT_FALSE(fs::is_empty(tmp / ("daskeno-" + std::to_string(getuid()))));
    std::string again;
    ASSERT_EQ(Run(WriteProject({ShortClip().wstring()}), again), 0) << again;
    ExpectNothingLeft();
}

// A disk too small for the job is named with what the job needs before any
// encoding starts, whichever of the work and output folders it holds.
TEST_F(DvdBuild, ADiskWithoutRoomForTheJobIsNamedBeforeAnyEncoding)
{
    const fs::path small = scratch.Path() / "small";
    fs::create_directories(small);
    if (!RunShell("mount -t tmpfs -o size=2m tmpfs " + Quoted(small) + " 2>/dev/null"))
        GTEST_SKIP() << "a small file system cannot be mounted here";
    const fs::path project = WriteProject({LongClip().wstring()}, "long.kzv");
    const fs::path bigTmp = tmp;
    struct Case {
        fs::path output;
        fs::path tmp;
        fs::path named;
    };
    const Case cases[] = {
        {small / "disc", bigTmp, small / "disc"},
        {scratch.Path() / "disc", small / "tmp", small / "tmp" / ("daskeno-" + std::to_string(getuid()))},
        {small / "disc", small / "tmp", small / "disc"},
    };
    for (const Case& c : cases) {
        tmp = c.tmp;
        fs::create_directories(tmp);
        output = c.output;
        std::string printed;
        EXPECT_EQ(Run(project, printed), 1) << printed;
        // A minute at 3 Mbit/s: some 22 MB.
        const std::regex says("dvdbuild: not enough free space in " + c.named.string() +
                              " for the build: about [0-9.]+ MB needed, [0-9.]+ [KM]B free\n");
        EXPECT_TRUE(std::regex_search(printed, says)) << printed;
        EXPECT_EQ(printed.find("step 0"), std::string::npos) << printed;
        ExpectNothingLeft();
    }
    EXPECT_TRUE(RunShell("umount " + Quoted(small)));
}

// A disk that fills up while the job runs (something else took the room) is
// named when the step fails on it: the tool that starts writing there first
// finds the disk full.
TEST_F(DvdBuild, ADiskThatFillsUpDuringTheBuildIsNamed)
{
    const fs::path small = scratch.Path() / "small";
    fs::create_directories(small);
    if (!RunShell("mount -t tmpfs -o size=32m tmpfs " + Quoted(small) + " 2>/dev/null"))
        GTEST_SKIP() << "a small file system cannot be mounted here";
    UseProgramCopy();
    const fs::path folder = program.parent_path();
    const fs::path project = WriteProject({ShortClip().wstring()});
    const fs::path bigTmp = tmp;
    struct Case {
        const char* tool;    // fills the small disk as it starts, when its command line holds
        const char* word;    // this word
        fs::path output;
        fs::path tmp;
        std::string says;
    };
    const Case cases[] = {
        {"dvdauthor", "-x", small / "disc", bigTmp,
         "the disk of the folder " + (small / "disc").string() + " is full"},
        {"ffmpeg", "mpeg2video", scratch.Path() / "disc", small / "tmp",
         "the disk of the folder " + (small / "tmp" / ("daskeno-" + std::to_string(getuid()))).string() + " is full"},
    };
    for (const Case& c : cases) {
        tmp = c.tmp;
        fs::create_directories(tmp);
        output = c.output;
        const std::string real = fs::read_symlink(folder / c.tool).string();
        fs::remove(folder / c.tool);
        WriteScript(folder / c.tool, "#!/bin/sh\ncase \" $* \" in *\" " + std::string(c.word) + " \"*) cat /dev/zero > " +
                                         Quoted(small / "filler") + " 2>/dev/null;; esac\nexec " + Quoted(real) +
                                         " \"$@\"\n");
        std::string printed;
        EXPECT_EQ(Run(project, printed), 1) << printed;
        EXPECT_NE(printed.find("dvdbuild: " + c.says), std::string::npos) << printed;
        ExpectNothingLeft();
        fs::remove(small / "filler");
        fs::remove(folder / c.tool);
        fs::create_symlink(real, folder / c.tool);
    }
    EXPECT_TRUE(RunShell("umount " + Quoted(small)));
}

// A limit of the machine that stops a tool from starting reaches the user in
// the system's words, whichever tool it stops first: the probe's encoder, the
// chapters' encoders or a later tool, each with one file fewer than it needs.
TEST_F(DvdBuild, TooFewOpenFilesAreNamed)
{
    const fs::path project = WriteProject({ShortClip().wstring(), ShortClip().wstring()});
    const fs::path log = scratch.Path() / "run.log";
    int refused = 0;
    for (int limit = 8; limit <= 20; ++limit) {
        // The limit is dvdbuild's alone: the shell keeps its own for the log.
        const std::string printed = CommandOutput("prlimit --nofile=" + std::to_string(limit) + " env " +
                                                  Command(project, output) + " >" + Quoted(log) +
                                                  " 2>&1; echo exit=$?; tail -n 1 " + Quoted(log));
        if (printed.rfind("exit=0\n", 0) == 0)
            continue;
        ++refused;
        EXPECT_EQ(printed.rfind("exit=1\ndvdbuild: cannot start ", 0), 0u) << limit << ": " << printed << ReadText(log);
        EXPECT_TRUE(printed.ends_with(": Too many open files\n")) << limit << ": " << printed << ReadText(log);
        ExpectNothingLeft();
    }
    EXPECT_GT(refused, 0);
}

// Room for the DVD-Video folder, none for its image: the image's disk is named
// and the folder stays.
TEST_F(DvdBuild, ADiskThatFillsUpWithTheImageIsNamed)
{
    const fs::path small = scratch.Path() / "small";
    fs::create_directories(small);
    if (!RunShell("mount -t tmpfs -o size=32m tmpfs " + Quoted(small) + " 2>/dev/null"))
        GTEST_SKIP() << "a small file system cannot be mounted here";
    // Room for the job when it starts; the disk fills up as the image begins.
    // The image module runs the image maker beside its own file: a copy.
    UseProgramCopy();
    const fs::path imageModule = program.parent_path() / "Imgpress.so";
    const fs::path moduleFile = fs::read_symlink(imageModule);
    fs::remove(imageModule);
    fs::copy_file(moduleFile, imageModule);
    const fs::path imageMaker = program.parent_path() / "genisoimage";
    const std::string real = fs::read_symlink(imageMaker).string();
    fs::remove(imageMaker);
    WriteScript(imageMaker, "#!/bin/sh\ncat /dev/zero > " + Quoted(small / "filler") + " 2>/dev/null\nexec " +
                                Quoted(real) + " \"$@\"\n");
    output = small / "disc";
    const fs::path project = WriteProject({ShortClip().wstring()}, "image.kzv", [](ProjectFileRecord& r) {
        r.iso = 1;
        r.isoLabel = L"disc.iso";
    });
    std::string printed;
    EXPECT_EQ(Run(project, printed), 1) << printed;
    EXPECT_NE(printed.find("error Create ISO image file failed.\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("dvdbuild: the disk of the folder " + output.string() +
                           " is full; make room on it or choose another folder\nexit=1\n"),
              std::string::npos)
        << printed;
    EXPECT_TRUE(fs::is_regular_file(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"));
    EXPECT_FALSE(fs::exists(output / "disc.iso"));
    ExpectNothingLeft();
    fs::remove(small / "filler");
    EXPECT_TRUE(RunShell("umount " + Quoted(small)));
}

TEST_F(DvdBuild, AOneFrameClipIsRefusedByNameAndTwoFramesMakeADisc)
{
    const fs::path one = Clip("one_frame.mp4", "-f lavfi -i testsrc2=size=160x120:rate=25 -frames:v 1 -c:v libx264 "
                                               "-preset ultrafast -pix_fmt yuv420p");
    const fs::path two = Clip("two_frames.mp4", "-f lavfi -i testsrc2=size=160x120:rate=25 -frames:v 2 -c:v libx264 "
                                                "-preset ultrafast -pix_fmt yuv420p");
    std::string printed;
    EXPECT_EQ(Run(WriteProject({ShortClip().wstring(), one.wstring()}), printed), 1);
    EXPECT_NE(printed.find("dvdbuild: title 1, chapter 2: the chapter file " + one.string() +
                           " is too short: a chapter must hold at least 2 frames\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("step 0"), std::string::npos) << printed;
    EXPECT_EQ(Run(WriteProject({two.wstring()}, "two.kzv"), printed), 0) << printed;
    EXPECT_TRUE(fs::is_regular_file(output / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB"));
    ExpectNothingLeft();
}

TEST_F(DvdBuild, FolderNamesThatAreNotUtf8AreUsedAsTheyAre)
{
    // A project in a folder named in Latin-1, its clip beside it, and an
    // output folder whose name holds a byte no UTF-8 text has.
    const fs::path latin1 = scratch.Path() / "Caf\xE9 vid\xE9os";
    fs::create_directories(latin1);
    fs::copy_file(ShortClip(), latin1 / "f\xEAte.mp4");
    const fs::path project = WriteProject({PathText(latin1 / "f\xEAte.mp4")}, "Caf\xE9 vid\xE9os/proj\xE9t.kzv",
                                          [](ProjectFileRecord& r) { r.templateNum = 2; });
    output = scratch.Path() / "out \xFF";
    std::string printed;
    ASSERT_EQ(Run(project, printed), 0) << printed;
    EXPECT_TRUE(fs::is_regular_file(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"));
    EXPECT_NE(printed.find("done " + scratch.Path().string() + "/out \\xFF/dvd\n"), std::string::npos) << printed;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Caf\xE9 vid\xE9os", "out \xFF", "tmp"}));
    ExpectNothingLeft();
}
} // namespace
