// Whole builds with the real tools on clips made here: the DVD-Video folder is
// read back with lsdvd, ffprobe and dvdunauthor.
#include "authoring/app_module_discwright.h"
#include "authoring/chapter_pieces.h"
#include "authoring/chapter_pool.h"
#include "authoring/encode_rules.h"
#include "authoring/tool_commands.h"
#include "core/chapter_media.h"
#include "core/project_loader.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "support/build_fixture.h"
#include "support/clapperboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {
fs::path Clip16x9Pal()
{
    return Clip("wide25.mp4", "-f lavfi -i testsrc2=size=192x108:rate=25:duration=2 -f lavfi -i "
                              "sine=frequency=440:duration=2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                              "-c:a aac -ac 2 -shortest");
}
fs::path Clip4x3Ntsc()
{
    return Clip("square30.mp4", "-f lavfi -i testsrc2=size=160x120:rate=30000/1001:duration=2 -f lavfi -i "
                                "sine=frequency=660:duration=2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                                "-c:a aac -ac 1 -shortest");
}
fs::path ClipSilent()
{
    return Clip("silent25.mp4", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=2 -c:v libx264 -preset "
                                "ultrafast -pix_fmt yuv420p");
}
fs::path ClipMatroska()
{
    return Clip("movie.mkv", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=2 -f lavfi -i "
                             "sine=frequency=330:duration=2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                             "-c:a ac3 -ac 2 -shortest");
}
fs::path ClipLong()
{
    return Clip("long25.mp4", "-f lavfi -i testsrc2=size=64x48:rate=25:duration=60 -c:v libx264 -preset "
                              "ultrafast -pix_fmt yuv420p");
}
fs::path ClipLongerMatroska()
{
    return Clip("long25.mkv", "-f lavfi -i testsrc2=size=64x48:rate=25:duration=12 -c:v libx264 -preset "
                              "ultrafast -pix_fmt yuv420p");
}
fs::path MenuMusic()
{
    return Clip("music.wav", "-f lavfi -i sine=frequency=220:duration=3");
}
fs::path MenuBackground()
{
    return Clip("background.png", "-f lavfi -i testsrc2=size=720x576 -frames:v 1");
}
fs::path MenuHighlight()
{
    return Clip("highlight.png", "-f lavfi -i color=c=black@0.0:size=720x576,format=rgba -vf "
                                 "drawbox=x=40:y=100:w=280:h=200:color=red@1.0:t=3 -frames:v 1");
}

struct LsdvdTitle {
    double length = 0;
    int chapters = 0;
    std::vector<double> chapterLengths;
};

double Clock(const std::string& h, const std::string& m, const std::string& s)
{
    return std::stoi(h) * 3600.0 + std::stoi(m) * 60.0 + std::stod(s);
}

std::vector<LsdvdTitle> ReadDvd(const fs::path& dvd)
{
    const std::string text = CommandOutput("lsdvd -c " + Quoted(dvd) + " 2>/dev/null");
    std::vector<LsdvdTitle> titles;
    static const std::regex kTitle(R"(Title: \d+, Length: (\d+):(\d+):([\d.]+) Chapters: (\d+))");
    static const std::regex kChapter(R"(Chapter: \d+, Length: (\d+):(\d+):([\d.]+))");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, kTitle))
            titles.push_back({Clock(m[1], m[2], m[3]), std::stoi(m[4]), {}});
        else if (std::regex_search(line, m, kChapter) && !titles.empty())
            titles.back().chapterLengths.push_back(Clock(m[1], m[2], m[3]));
    }
    return titles;
}

class BuildWithTools : public testing::Test {
protected:
    void SetUp() override
    {
        bin = scratch.Path() / "bin";
        output = scratch.Path() / "output";
        fs::create_directories(bin);
        fs::create_directories(output);
        for (const char* tool : {"ffmpeg", "cat", "mplex", "spumux", "dvdauthor", "mkvextract"}) {
            const std::string found = CommandOutput(std::string("command -v ") + tool);
            ASSERT_FALSE(found.empty()) << tool << " is not installed";
            fs::create_symlink(found.substr(0, found.find('\n')), bin / tool);
        }
        fs::copy_file(fs::path(DASKENO_BIN_DIR) / "silence.ac3", bin / "silence.ac3");
        SetProgramFolder(bin);
        module.SetSink(&sink);
    }
    void TearDown() override
    {
        SetProgramFolder({});
    }

    // A project as the program's open command fills it: one title per list of
    // sources, chapters probed by the program's own loader.
    std::unique_ptr<CProject> MakeProject(const std::vector<std::vector<fs::path>>& titles, VideoFormat videoFormat,
                                          AspectRatio aspect, IMenuWriter* writer)
    {
        ProjectFileRecord record;
        for (const auto& sources : titles) {
            ProjectFileTitle title;
            for (const auto& source : sources)
                title.chapters.push_back({L"", Utf8ToWide(source.string())});
            record.titles.push_back(std::move(title));
        }
        std::string error;
        LoadedProject loaded = ProjectFromRecord(record, scratch.Path(), output, error);
        EXPECT_TRUE(loaded.project) << error;
        if (!loaded.project)
            return std::make_unique<CProject>();
        auto project = std::move(loaded.project);
        project->m_videoFormat = videoFormat;
        project->m_aspect = aspect;
        project->m_videoBitrate = 2;
        project->m_encoderThreads = 2;
        project->m_audioChannels = AudioChannels::Stereo;
        project->m_audioBitrate = 1;
        project->m_menuWriter = writer;
        project->m_tempFolder = scratch.Path() / "tmp";
        return project;
    }

    void ExpectVobs(int width, int height)
    {
        const fs::path vob = output / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB";
        const std::string probe = CommandOutput("ffprobe -v error -show_entries stream=codec_name,width,height,sample_rate "
                                          "-of compact " + Quoted(vob));
        EXPECT_NE(probe.find("codec_name=mpeg2video|width=" + std::to_string(width) + "|height=" +
                             std::to_string(height)),
                  std::string::npos)
            << probe;
        EXPECT_NE(probe.find("codec_name=ac3|sample_rate=48000"), std::string::npos) << probe;
    }

    // Puts a script in the tool's place; `body` finds the real tool in $tool.
    void WrapTool(const std::string& tool, const std::string& body)
    {
        const std::string found = CommandOutput("command -v " + tool);
        fs::remove(bin / tool);
        WriteScript(bin / tool, "#!/bin/sh\ntool=" + Quoted(found.substr(0, found.find('\n'))) + "\n" + body + "\n");
    }

    ScratchFolder scratch;
    fs::path bin, output;
    RecordingSink sink;
    CAppModuleDiscwright module;
};

TEST_F(BuildWithTools, OneTitleOneChapterPalWideWithoutMenu)
{
    std::ofstream(output / "kept by the user.txt") << "mine";
    TestMenuWriter noMenu;
    auto project = MakeProject({{Clip16x9Pal()}}, VideoFormat::Pal, AspectRatio::Wide, &noMenu);
    ASSERT_EQ(module.Build(project.get()), S_OK) << (sink.messages.empty() ? "" : WideToUtf8(sink.messages[0]));
    EXPECT_TRUE(sink.messages.empty());

    const auto titles = ReadDvd(output / "dvd");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].chapters, 1);
    EXPECT_NEAR(titles[0].length, 2.0, 0.5);
    ExpectVobs(720, 576);
    EXPECT_EQ(ReadText(output / "kept by the user.txt"), "mine");
}

TEST_F(BuildWithTools, TwoTitlesOfTwoChaptersNtscWithTwoMenuPagesAndMusic)
{
    TestMenuWriter menu(1, MenuBackground(), MenuHighlight());
    auto project = MakeProject({{Clip4x3Ntsc(), Clip4x3Ntsc()}, {Clip4x3Ntsc(), Clip4x3Ntsc()}}, VideoFormat::Ntsc, AspectRatio::Standard, &menu);
    project->m_backgroundMusic = Utf8ToWide(MenuMusic().string());
    ASSERT_EQ(module.Build(project.get()), S_OK) << (sink.messages.empty() ? "" : WideToUtf8(sink.messages[0]));

    const auto titles = ReadDvd(output / "dvd");
    ASSERT_EQ(titles.size(), 2u);
    for (const auto& title : titles) {
        EXPECT_EQ(title.chapters, 2);
        EXPECT_NEAR(title.length, 4.0, 0.5);
        ASSERT_EQ(title.chapterLengths.size(), 2u);
        EXPECT_NEAR(title.chapterLengths[0], 2.0, 0.5);
    }
    ExpectVobs(720, 480);

    const fs::path unpacked = scratch.Path() / "unauthored";
    fs::create_directories(unpacked);
    CommandOutput("cd " + Quoted(unpacked) + " && dvdunauthor " + Quoted(output / "dvd") + " 2>/dev/null");
    const std::string xml = ReadText(unpacked / "dvdauthor.xml");
    // Two menu pages: Play and Next on the first, Play on the second, one thumbnail each.
    const std::regex button(R"(<button name=)");
    const auto count = std::distance(std::sregex_iterator(xml.begin(), xml.end(), button), std::sregex_iterator());
    EXPECT_EQ(count, 5) << xml;
    EXPECT_NE(xml.find("<menus"), std::string::npos);
    EXPECT_NE(xml.find("jump title 2"), std::string::npos) << xml;
}

TEST_F(BuildWithTools, AMenuPageThatFailsIsNamedWithItsPicture)
{
    const fs::path notAPicture = scratch.Path() / "words.png";
    std::ofstream(notAPicture) << "these are words, not a picture\n";
    struct Case {
        fs::path background;
        fs::path highlight;
        const wchar_t* shown; // the picture the user chose, named in the error
    };
    const Case cases[] = {
        // Highlights the subpicture tool cannot read: the page's last tool fails.
        {MenuBackground(), scratch.Path() / "missing.png", L"/photos/holiday.jpg"},
        // A background the still encoder cannot read, which it would try for ever.
        {notAPicture, MenuHighlight(), L"/photos/words.jpg"},
    };
    for (const Case& c : cases) {
        RecordingSink failed;
        module.SetSink(&failed);
        TestMenuWriter menu(1, c.background, c.highlight);
        auto project = MakeProject({{Clip16x9Pal()}}, VideoFormat::Pal, AspectRatio::Standard, &menu);
        project->m_backgroundPicture = c.shown;
        EXPECT_EQ(module.Build(project.get()), E_FAIL) << c.shown;
        EXPECT_EQ(failed.messages, std::vector<std::wstring>{L" Create DVD menu failed."});
        const auto named = std::find_if(failed.statusTexts.begin(), failed.statusTexts.end(), [&](const std::wstring& text) {
            return text.find(L"menu page 1 of 1") != std::wstring::npos && text.find(c.shown) != std::wstring::npos;
        });
        EXPECT_NE(named, failed.statusTexts.end()) << c.shown;
    }
}

TEST_F(BuildWithTools, AChapterCutForTheFreeEncodersComesOutFrameExact)
{
    struct Case {
        const char* clip;
        const char* rate;
        VideoFormat format;
    };
    // The same rate, and rates the encoder converts.
    const Case cases[] = {
        {"cut25.mp4", "25", VideoFormat::Pal},
        {"cut30.mp4", "30000/1001", VideoFormat::Pal},
        {"cut30.mp4", "30000/1001", VideoFormat::Ntsc},
        {"cut25.mp4", "25", VideoFormat::Ntsc},
    };
    TestMenuWriter noMenu;
    for (const Case& c : cases) {
        const std::string which = std::string(c.clip) + (c.format == VideoFormat::Pal ? " PAL" : " NTSC");
        const fs::path clip = Clip(c.clip, std::string("-f lavfi -i testsrc2=size=320x240:rate=") + c.rate +
                                               ":duration=10 -f lavfi -i sine=frequency=440:duration=10 -c:v libx264 "
                                               "-preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2");
        auto project = MakeProject({{clip}}, c.format, AspectRatio::Standard, &noMenu);
        ASSERT_EQ(module.Build(project.get()), S_OK) << which;
        const Title& title = *project->m_titles[0];
        const Chapter& chapter = *title.m_chapters[0];

        // The cut the build chose by the processors here: at least two pieces
        // wherever there are two processors.
        const long probed = std::lround(10.0 * title.m_frameRate);
        const auto starts = ChapterPieceStarts({{probed, title.m_gopLength}}, ChapterWorkers(project->m_encoderThreads));
        if (ProcessorCount() > 1) {
            EXPECT_GT(starts.front().size(), 1u) << which;
        }

        // The chapter encoded whole, as one encoder run.
        VideoEncodeArgs whole;
        whole.encoder = bin / "ffmpeg";
        whole.source = clip;
        whole.format = {title.m_frameRate, title.m_height, title.m_width, title.m_gopLength, title.m_standard, title.m_film};
        whole.geometry = ComputeFrameGeometry(title.m_height, title.m_width, false, chapter.m_width, chapter.m_height,
                                              GetChapterDisplayAspect(chapter));
        whole.bitrateSetting = project->m_videoBitrate;
        whole.profile = project->m_encodingProfile;
        whole.threads = project->m_encoderThreads;
        whole.output = scratch.Path() / "whole.m2v";
        ToolRunReport report;
        ASSERT_EQ(RunToolUntil(VideoEncodeCommand(whole), whole.output, {}, &report, {}, {}), S_OK) << which;

        // Both counted in a program stream, as the player reads them.
        const fs::path wholeStream = scratch.Path() / "whole.mpg";
        ASSERT_EQ(RunToolUntil(MultiplexCommand(bin / "mplex", whole.output, bin / "silence.ac3", wholeStream), wholeStream,
                               {.reportProgress = false}, nullptr, {}, {}),
                  S_OK);
        auto frames = [](const fs::path& stream) {
            return CommandOutput("ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames "
                                 "-of csv=p=0 " + Quoted(stream));
        };
        EXPECT_EQ(frames(output / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB"), frames(wholeStream)) << which;
        EXPECT_NEAR(GetChapterDuration(chapter), report.lastFrame / static_cast<double>(title.m_frameRate), 0.001) << which;
        const auto titles = ReadDvd(output / "dvd");
        ASSERT_EQ(titles.size(), 1u) << which;
        EXPECT_NEAR(titles[0].length, report.lastFrame / title.m_frameRate, 0.05) << which;
    }
}

TEST_F(BuildWithTools, ShortChaptersShareEncoderRunsAndComeOutFrameExact)
{
    // The encoder is counted on its way to the real one.
    WrapTool("ffmpeg", "echo \"$*\" >> \"$(dirname \"$0\")/encoder.log\"\nexec \"$tool\" \"$@\"");
    const std::string clip = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p";
    const fs::path sources[] = {
        Clip("run25.mp4", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=1.2 -f lavfi -i "
                          "sine=frequency=440:duration=1.2 " + clip + " -c:a aac -ac 2"),
        Clip("runsilent.mp4", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=2 " + clip),
        // A rate the encoder converts.
        Clip("run30.mp4", "-f lavfi -i testsrc2=size=320x240:rate=30000/1001:duration=1.5 -f lavfi -i "
                          "sine=frequency=660:duration=1.5 " + clip + " -c:a aac -ac 1"),
        // Two pictures to choose from: a shared run cannot take it, its
        // chapters are then encoded one by one.
        Clip("runtwo.mp4", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -f lavfi -i "
                           "testsrc2=size=320x240:rate=25:duration=1 -map 0 -map 1 " + clip),
    };
    const size_t workers = ChapterWorkers(2);
    struct Case {
        const char* what;
        size_t kinds; // of the sources above, in turn
    };
    const Case cases[] = {{"short chapters at the title's rate", 2},
                          {"short chapters at rates the encoder converts", 3},
                          {"short chapters and one with two videos", 4}};
    TestMenuWriter noMenu;
    for (const Case& c : cases) {
        std::vector<fs::path> chapters;
        for (size_t i = 0; i < 3 * workers + 1; ++i)
            chapters.push_back(sources[i % c.kinds]);
        auto project = MakeProject({chapters}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
        fs::remove(bin / "encoder.log");
        ASSERT_EQ(module.Build(project.get()), S_OK) << c.what;

        // Fewer encoder runs made the video than there are chapters; where
        // the video comes out at the probed lengths, its runs made the sound.
        std::ifstream log(bin / "encoder.log");
        size_t videoRuns = 0;
        size_t soundRuns = 0;
        for (std::string line; std::getline(log, line);) {
            const bool video = line.find(" -vcodec mpeg2video ") != std::string::npos;
            videoRuns += video ? 1 : 0;
            soundRuns += !video && line.find(" -acodec ac3 ") != std::string::npos ? 1 : 0;
        }
        if (c.kinds < 4) {
            EXPECT_LT(videoRuns, chapters.size()) << c.what;
        }
        if (c.kinds == 2) {
            EXPECT_EQ(soundRuns, 0u) << c.what;
        }
        ExpectVobs(720, 576);

        // Each chapter as long as its source encoded alone.
        const Title& title = *project->m_titles[0];
        std::map<fs::path, long> framesAlone;
        double total = 0;
        for (size_t i = 0; i < chapters.size(); ++i) {
            const Chapter& chapter = *title.m_chapters[i];
            if (!framesAlone.count(chapters[i])) {
                VideoEncodeArgs alone;
                alone.encoder = bin / "ffmpeg";
                alone.source = chapters[i];
                alone.format = {title.m_frameRate, title.m_height, title.m_width, title.m_gopLength, title.m_standard, title.m_film};
                alone.geometry = ComputeFrameGeometry(title.m_height, title.m_width, false, chapter.m_width,
                                                      chapter.m_height, GetChapterDisplayAspect(chapter));
                alone.bitrateSetting = project->m_videoBitrate;
                alone.threads = 1;
                alone.output = scratch.Path() / "alone.m2v";
                ToolRunReport report;
                ASSERT_EQ(RunToolUntil(VideoEncodeCommand(alone), alone.output, {}, &report, {}, {}), S_OK);
                framesAlone[chapters[i]] = report.lastFrame;
            }
            const double seconds = framesAlone[chapters[i]] / static_cast<double>(title.m_frameRate);
            EXPECT_NEAR(GetChapterDuration(chapter), seconds, 0.001) << c.what << ", chapter " << i + 1;
            total += seconds;
        }
        const auto titles = ReadDvd(output / "dvd");
        ASSERT_EQ(titles.size(), 1u) << c.what;
        EXPECT_EQ(titles[0].chapters, static_cast<int>(chapters.size())) << c.what;
        EXPECT_NEAR(titles[0].length, total, 0.05) << c.what;
    }
}

// The title's stream: where its flashes and its beeps begin, after the first
// (the detectors also end a period at the end of the stream).
struct Claps {
    std::vector<double> flashes, beeps;
};
Claps FindClaps(const fs::path& stream)
{
    const std::string log = CommandOutput("ffmpeg -hide_banner -nostats -i " + Quoted(stream) +
                                          " -vf blackdetect=d=0.5 -af silencedetect=n=-40dB:d=0.5 -f null - 2>&1");
    Claps claps;
    static const std::regex kFlash(R"(black_end:([\d.]+))"), kBeep(R"(silence_end: ([\d.]+))");
    for (auto [re, times] : {std::pair{&kFlash, &claps.flashes}, std::pair{&kBeep, &claps.beeps}}) {
        for (auto it = std::sregex_iterator(log.begin(), log.end(), *re); it != std::sregex_iterator(); ++it)
            times->push_back(std::stod((*it)[1]));
    }
    return claps;
}

// The seconds of the stream's video and sound, by the frames read back.
std::pair<double, double> StreamLengths(const fs::path& stream, double frameRate)
{
    const std::string counts = CommandOutput("ffprobe -v error -count_frames -show_entries "
                                             "stream=codec_type,nb_read_frames -of csv=p=0 " + Quoted(stream));
    double video = 0, sound = 0;
    std::istringstream lines(counts);
    for (std::string line; std::getline(lines, line);) {
        // Its navigation packets come as a data stream of no frames.
        const bool isVideo = line.rfind("video,", 0) == 0;
        if (!isVideo && line.rfind("audio,", 0) != 0)
            continue;
        const double frames = std::stod(line.substr(6));
        if (isVideo)
            video = frames / frameRate;
        else
            sound = frames * 1536 / 48000.0; // AC-3 frames
    }
    return {video, sound};
}

// The title's sound in its program stream within 40 ms of its video as the
// build encoded it; the video read back from the stream may lack its last picture.
void ExpectSoundAsLongAsTheVideo(const Title& title, const fs::path& stream, double frameRate)
{
    double encoded = 0;
    for (const auto& chapter : title.m_chapters)
        encoded += GetChapterDuration(*chapter);
    const auto [video, sound] = StreamLengths(stream, frameRate);
    EXPECT_NEAR(sound, encoded, 0.040);
    EXPECT_NEAR(video, encoded - 0.5 / frameRate, 0.5 / frameRate + 0.001);
}

TEST_F(BuildWithTools, TheSoundKeepsToThePictureAtEveryChapterStart)
{
    struct Case {
        const char* what;
        const char* rate;
        VideoFormat format;
        double frameRate; // of the disc
        size_t chapters;
    };
    const Case cases[] = {
        {"twenty-four one-second chapters at 25", "25", VideoFormat::Pal, 25, 24},
        {"eight one-second chapters at 29.97", "30000/1001", VideoFormat::Ntsc, 30000 / 1001.0, 8},
        {"one chapter of 1.00 s at 29.97", "30000/1001", VideoFormat::Ntsc, 30000 / 1001.0, 1},
    };
    TestMenuWriter noMenu;
    for (const Case& c : cases) {
        // One second with a clap at its start.
        const std::vector<fs::path> chapters(c.chapters, Clapperboard({c.rate, "64x48", "progressive", 1}));
        auto project = MakeProject({chapters}, c.format, AspectRatio::Standard, &noMenu);
        ASSERT_EQ(module.Build(project.get()), S_OK) << c.what;
        const fs::path vob = output / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB";

        // Each chapter's beep within one AC-3 frame (32 ms) of its flash.
        const Claps claps = FindClaps(vob);
        ASSERT_GE(claps.flashes.size(), c.chapters - 1) << c.what;
        ASSERT_GE(claps.beeps.size(), c.chapters - 1) << c.what;
        for (size_t i = 0; i + 1 < c.chapters; ++i)
            EXPECT_NEAR(claps.beeps[i], claps.flashes[i], 0.032) << c.what << ", chapter " << i + 2;

        ExpectSoundAsLongAsTheVideo(*project->m_titles[0], vob, c.frameRate);
    }
}

TEST_F(BuildWithTools, ASourceStartingHoursIntoItsContainerGetsSoundOfItsVideosLength)
{
    // Three seconds that the container places ten hours in: its length reads
    // as ten hours and three seconds.
    const fs::path late = Clip("late.mp4", "-f lavfi -i testsrc2=size=64x48:rate=25:duration=3 -f lavfi -i "
                                           "sine=frequency=440:duration=3 -c:v libx264 -preset ultrafast "
                                           "-pix_fmt yuv420p -c:a aac -ac 2 -output_ts_offset 36000");
    // Every sound file the encoder makes is weighed on its way out.
    WrapTool("ffmpeg", "\"$tool\" \"$@\"\nmade=$?\nfor a; do case $a in *.ac3) stat -c %s \"$a\" >> "
                       "\"$(dirname \"$0\")/sound.log\";; esac; done\nexit $made");
    TestMenuWriter noMenu;
    auto project = MakeProject({{late}}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
    ASSERT_GT(GetChapterDuration(*project->m_titles[0]->m_chapters[0]), 36000);
    ASSERT_EQ(module.Build(project.get()), S_OK);

    // At 128 kbit/s, three seconds are 48 KB, ten hours 576 MB.
    std::ifstream sizes(bin / "sound.log");
    int made = 0;
    for (long size = 0; sizes >> size; ++made)
        EXPECT_LT(size, 200 * 1024);
    EXPECT_GT(made, 0);
    // The encoder repeats the first picture, as the video starts 24 ms after the sound.
    EXPECT_NEAR(GetChapterDuration(*project->m_titles[0]->m_chapters[0]), 3.04, 0.001);
    ExpectSoundAsLongAsTheVideo(*project->m_titles[0], output / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB", 25);
}

TEST_F(BuildWithTools, SourceWithoutSoundAndMatroskaSource)
{
    TestMenuWriter noMenu;
    auto project = MakeProject({{ClipSilent(), Clip16x9Pal()}, {ClipMatroska()}}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
    ASSERT_TRUE(project->m_titles[1]->m_chapters[0]->m_matroska);
    ASSERT_EQ(module.Build(project.get()), S_OK) << (sink.messages.empty() ? "" : WideToUtf8(sink.messages[0]));

    const auto titles = ReadDvd(output / "dvd");
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].chapters, 2);
    EXPECT_NEAR(titles[0].length, 4.0, 0.5);
    EXPECT_EQ(titles[1].chapters, 1);
    EXPECT_NEAR(titles[1].length, 2.0, 0.5);
    ExpectVobs(720, 576);
}

TEST_F(BuildWithTools, AMatroskaChapterShowsItsEncodeAdvancing)
{
    TestMenuWriter noMenu;
    auto project = MakeProject({{ClipLongerMatroska()}}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
    ASSERT_TRUE(project->m_titles[0]->m_chapters[0]->m_matroska);
    // The encoder reports on every picture, so a fast machine shows the bar's moves too.
    WrapTool("ffmpeg", "exec \"$tool\" -stats_period 0.001 \"$@\"");
    ASSERT_EQ(module.Build(project.get()), S_OK) << (sink.messages.empty() ? "" : WideToUtf8(sink.messages[0]));
    // The unpacked track's banner has no length; the bar still moves before the end.
    bool between = false;
    for (auto [step, percent] : sink.stepPercents)
        between = between || (step == BUILD_STEP_VIDEO && percent > 0 && percent < 100);
    EXPECT_TRUE(between) << sink.stepPercents.size() << " percentages";
}

// A chapter's file cut short while the build reads it: the encoder may end
// well on what it got, but the disc would lack the rest; the build names it.
TEST_F(BuildWithTools, AChapterFileCutShortDuringTheBuildIsNamed)
{
    TestMenuWriter noMenu;
    // A transport stream: an encoder reading it sees the cut as the end.
    const fs::path first = scratch.Path() / "first.ts";
    fs::copy_file(Clip("long25.ts", "-f lavfi -i testsrc2=size=64x48:rate=25:duration=60 -c:v libx264 -preset "
                                    "ultrafast -pix_fmt yuv420p"),
                  first);
    auto project = MakeProject({{first, Clip16x9Pal()}}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
    // Its encoder reports once it has read the file's index and started.
    std::once_flag cut;
    sink.onPercent = [&](int, int) {
        std::call_once(cut, [&] { fs::resize_file(first, fs::file_size(first) / 2); });
    };
    EXPECT_EQ(module.Build(project.get()), E_FAIL);
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages.back(), Utf8ToWide("title 1, chapter 1: the file " + first.string() +
                                               " changed or disappeared during the build"));
    EXPECT_FALSE(fs::exists(output / "dvd"));
}

TEST_F(BuildWithTools, CancelDuringTheEncodeThenBuildAgain)
{
    TestMenuWriter noMenu;
    auto longProject = MakeProject({{ClipLong()}}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
    sink.cancelAtPercent = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(module.Build(longProject.get()), E_ABORT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_FALSE(sink.steps.empty());
    EXPECT_EQ(sink.steps.back(), std::make_pair(0, false));

    sink.cancelAtPercent = -1;
    auto project = MakeProject({{Clip16x9Pal()}}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
    EXPECT_EQ(module.Build(project.get()), S_OK);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(ReadDvd(output / "dvd").size(), 1u);
}

// What of the build runs in the scratch folder (its tools), and the named
// pipes left in it.
std::string ProcessesIn(const fs::path& folder)
{
    const std::string text = folder.string();
    return CommandOutput("pgrep -af -- " + Quoted("[" + text.substr(0, 1) + "]" + text.substr(1)));
}

std::vector<std::string> PipesIn(const fs::path& folder)
{
    std::vector<std::string> pipes;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_fifo())
            pipes.push_back(entry.path().string());
    }
    return pipes;
}

// The names in the work folder that start with `prefix`.
std::vector<std::string> WorkFiles(const fs::path& work, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

// A title's chapter streams go as they are fed to the multiplexer, whose
// program stream goes straight into the authoring tool: when the second title
// starts, nothing of the first is left in the work folder.
TEST_F(BuildWithTools, EachTitlesStreamsAreGoneOnceFedAndNoProgramStreamIsWritten)
{
    TestMenuWriter noMenu;
    auto project = MakeProject({{Clip16x9Pal(), Clip16x9Pal()}, {Clip16x9Pal(), Clip16x9Pal()}}, VideoFormat::Pal,
                               AspectRatio::Standard, &noMenu);
    bool seen = false;
    sink.onStatus = [&](const std::wstring& text) {
        if (text != L" Muxing title 2's streams")
            return;
        seen = true;
        const fs::path work = project->m_workFolder;
        EXPECT_EQ(WorkFiles(work, "1."), std::vector<std::string>{});
        EXPECT_FALSE(WorkFiles(work, "2.1.m2v").empty());
        EXPECT_FALSE(WorkFiles(work, "2.2.m2v").empty());
        EXPECT_FALSE(fs::exists(work / "title_1.mpg"));
        EXPECT_TRUE(fs::is_fifo(work / "title_2.mpg"));
    };
    ASSERT_EQ(module.Build(project.get()), S_OK) << (sink.messages.empty() ? "" : WideToUtf8(sink.messages[0]));
    EXPECT_TRUE(seen);
    const auto titles = ReadDvd(output / "dvd");
    ASSERT_EQ(titles.size(), 2u);
    for (const auto& title : titles) {
        EXPECT_EQ(title.chapters, 2);
        EXPECT_NEAR(title.length, 4.0, 0.5);
    }
    // The multiplexing and the authoring showed their progress.
    bool between = false;
    for (auto [step, percent] : sink.stepPercents)
        between = between || (step == BUILD_STEP_MULTIPLEX && percent > 0 && percent < 100);
    EXPECT_TRUE(between);
}

// A cancel while the streams flow ends every tool of the chain at once and
// leaves neither a process nor a pipe.
TEST_F(BuildWithTools, CancelWhileTheStreamsFlowLeavesNoProcessNorPipe)
{
    TestMenuWriter noMenu;
    auto project = MakeProject({{ClipLong()}}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
    // The multiplexer takes the first 2 MB of the title's 30 MB of pictures
    // and then waits for ever: however fast the machine, the cancel finds the
    // streams still flowing.
    WrapTool("mplex", "{ head -c 2000000; exec sleep infinity; } | \"$tool\" \"$@\"");
    sink.cancelAtPercent = 1;
    sink.cancelInStep = BUILD_STEP_MULTIPLEX;
    sink.onPercent = [](int step, int percent) {
        if (step == BUILD_STEP_MULTIPLEX && percent > 0) {
            EXPECT_LT(percent, 99) << "the cancel came after the streams had all been fed";
        }
    };
    EXPECT_EQ(module.Build(project.get()), E_ABORT);
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_FALSE(sink.steps.empty());
    EXPECT_EQ(sink.steps.back(), std::make_pair(static_cast<int>(BUILD_STEP_MULTIPLEX), false));
    EXPECT_EQ(ProcessesIn(scratch.Path()), "");
    EXPECT_EQ(PipesIn(scratch.Path()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(output / "dvd"));
}

// Whichever end of a pipe dies while the streams flow, the build ends with the
// failure of the step whose tool died, and nothing is left behind.
TEST_F(BuildWithTools, AToolOfTheChainThatDiesEndsTheBuildWithItsStepsFailure)
{
    TestMenuWriter noMenu;
    struct Case {
        const char* what;
        bool beforeFeeding; // else while the streams flow
        std::function<void(const fs::path& work)> kill;
        std::vector<std::wstring> messages; // the step's failure, then what ended the tool
    };
    auto killTool = [this](const char* tool) {
        const std::string pid = CommandOutput("pgrep -nf -- " + Quoted("^" + (bin / tool).string()));
        ASSERT_FALSE(pid.empty()) << tool;
        ASSERT_TRUE(RunShell("kill -KILL " + pid));
    };
    const Case cases[] = {
        {"the multiplexer", false, [&](const fs::path&) { killTool("mplex"); },
         {L"Mix streams failed.", L"mplex was ended by signal 9 (SIGKILL)"}},
        {"the authoring tool", false, [&](const fs::path&) { killTool("dvdauthor"); },
         {L"Generate DVD failed.", L"dvdauthor was ended by signal 9 (SIGKILL)"}},
        // The feeder's file gone before it was fed: it cannot read it.
        {"the feeder", true,
         [](const fs::path& work) {
             for (const auto& name : WorkFiles(work, "1.1.m2v"))
                 fs::remove(work / name);
         },
         {L"Concat video failed."}},
    };
    for (const Case& c : cases) {
        RecordingSink dying;
        module.SetSink(&dying);
        auto project = MakeProject({{ClipLong()}}, VideoFormat::Pal, AspectRatio::Standard, &noMenu);
        bool killed = false;
        auto once = [&] {
            if (!std::exchange(killed, true))
                c.kill(project->m_workFolder);
        };
        if (c.beforeFeeding) {
            dying.onStatus = [&](const std::wstring& text) {
                if (text == L" Muxing title 1's streams")
                    once();
            };
        } else {
            // The step's first report comes before the multiplexer starts; its
            // second, the first look at the feeding, right after the multiplexer
            // has started, while it cannot have had all of its streams yet.
            dying.onPercent = [&, reports = 0](int step, int) mutable {
                if (step == BUILD_STEP_MULTIPLEX && ++reports == 2)
                    once();
            };
        }
        EXPECT_EQ(module.Build(project.get()), E_FAIL) << c.what;
        EXPECT_TRUE(killed) << c.what;
        EXPECT_EQ(dying.messages, c.messages) << c.what;
        EXPECT_EQ(ProcessesIn(scratch.Path()), "") << c.what;
        EXPECT_EQ(PipesIn(scratch.Path()), std::vector<std::string>{}) << c.what;
    }
}
} // namespace
