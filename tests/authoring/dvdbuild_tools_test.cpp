// The dvdbuild harness end to end: a project file in, a DVD-Video folder out,
// through Discwright.so loaded from the program folder.
#include "core/project_file.h"
#include "platform/system/utf8.h"
#include "support/build_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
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

// The mean colour of the frame half a second into the title, as "R G B".
std::string FrameColour(const fs::path& vob)
{
    return CommandOutput("ffmpeg -v error -ss 0.5 -i " + Quoted(vob) +
                   " -frames:v 1 -vf scale=1:1 -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | tr -s ' ' | sed 's/^ //'");
}

// A pgrep pattern for a path that does not match the command line holding it.
std::string Unquotable(const fs::path& path)
{
    const std::string text = path.string();
    return "[" + text.substr(0, 1) + "]" + text.substr(1);
}

class DvdBuild : public testing::Test {
protected:
    std::string Command(const fs::path& project, const fs::path& out) const
    {
        return "LANG=C LC_ALL=C TMPDIR=" + Quoted(tmp) + " " + Quoted(fs::path(DASKENO_BIN_DIR) / "dvdbuild") + " " +
               Quoted(project) + " " + Quoted(out);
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
    EXPECT_NE(printed.find("dvdbuild: the chapter file " + (scratch.Path() / "missing.mp4").string() + " does not exist"),
              std::string::npos)
        << printed;
    EXPECT_NE(Run(scratch.Path() / "no-such-project.kzv", printed), 0);
    EXPECT_NE(printed.find("cannot read the project file"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(output));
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

TEST_F(DvdBuild, ADetailedPictureUnderTheMenuMakesTheDisc)
{
    // Pictures whose first frame at the finest quantiser is too big for the
    // multiplexer's buffer, and a smooth one that fits at that quantiser.
    struct Picture {
        const char* name;
        const char* source;
    };
    const Picture pictures[] = {
        {"noise.png", "-f lavfi -i nullsrc=size=720x576,geq=r='random(1)*255':g='random(2)*255':b='random(3)*255' "
                      "-frames:v 1 -pix_fmt rgb24"},
        {"cells.png", "-f lavfi -i cellauto=size=720x576 -frames:v 1"},
        {"mandelbrot.png", "-f lavfi -i mandelbrot=size=720x576 -frames:v 1"},
        {"photo.jpg", "-f lavfi -i gradients=size=1280x720:seed=3,noise=alls=40:allf=u -frames:v 1"},
    };
    for (const Picture& picture : pictures) {
        const fs::path file = Clip(picture.name, picture.source);
        ASSERT_FALSE(file.empty()) << picture.name;
        for (const int format : {0, 1}) {
            const std::string which = std::string(picture.name) + (format == 0 ? " PAL" : " NTSC");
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
    }
    ExpectNothingLeft();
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
    auto colour = [](const std::string& rgb) {
        int r = 0, g = 0, b = 0;
        std::sscanf(rgb.c_str(), "%d %d %d", &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    const auto redFrame = colour(FrameColour(redOut / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB"));
    const auto blueFrame = colour(FrameColour(blueOut / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB"));
    EXPECT_GT(redFrame[0], 200);
    EXPECT_LT(redFrame[2], 60);
    EXPECT_GT(blueFrame[2], 200);
    EXPECT_LT(blueFrame[0], 60);
    ExpectNothingLeft();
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
        {WriteProject({fifo.wstring()}), "the chapter file " + fifo.string() + " is not a regular file"},
        {WriteProject({ShortClip().wstring()}, "music.kzv", [&](ProjectFileRecord& r) { r.backgroundMusic = fifo.wstring(); }),
         "the background music " + fifo.string() + " is not a regular file"},
        {fifoProject, "cannot read the project file " + fifoProject.string() + ": it is not a regular file"},
        {WriteProject({Clip("tone.wav", "-f lavfi -i sine=duration=1").wstring()}, "tone.kzv"),
         "the chapter file " + Clip("tone.wav", "-f lavfi -i sine=duration=1").string() + " holds no video"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        std::string printed;
        EXPECT_EQ(Run(c.project, printed), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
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
} // namespace
