// The probe against the real encoder in the program folder, on small clips made
// from the encoder's test sources.
#include "core/media_file_info.h"

#include "core/project_loader.h"

#include "platform/system/process_info.h"
#include "tests/support/shared_clip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One encoder recipe, holding the file name the clip is stored under and the arguments that
// produce it.
struct Clip {
    // This name is also the key that the Expected rows and the many-files test use to find the
    // clip.
    const char* name;
    // Encoder options between the sources and the output file.
    const char* sources;
    // These options and the sources are pasted unquoted into a shell command, so the shell splits
    // them into separate encoder arguments.
    const char* options;
};

// Two seconds each: the probe counts whole seconds and wants at least one. Every
// source ends itself, so a clip is the same length on every machine whatever the
// interleaving of the encoder's threads. The MPEG-2 encoder runs one thread: with
// two, its slices shift the last frames' timestamps and the file reads 1.984 s.
const Clip kClips[] = {
    {"h264_aac.mp4", "-f lavfi -i testsrc2=size=1280x720:rate=25:duration=2 -f lavfi -i sine=frequency=440:duration=2",
     "-c:v libx264 -preset ultrafast -c:a aac -ac 2"},
    {"pal.mpg", "-f lavfi -i testsrc2=size=720x576:rate=25:duration=2 -f lavfi -i sine=duration=2",
     "-c:v mpeg2video -threads 1 -c:a ac3 -ac 2 -ar 48000 -f vob"},
    {"ntsc.mpg", "-f lavfi -i testsrc2=size=720x480:rate=30000/1001:duration=2 -f lavfi -i sine=duration=2",
     "-c:v mpeg2video -threads 1 -c:a ac3 -ac 2 -ar 48000 -f vob"},
    {"film.mp4", "-f lavfi -i testsrc2=size=320x240:rate=24000/1001:duration=2 -f lavfi -i sine=duration=2",
     "-c:v libx264 -preset ultrafast -c:a aac -ac 2"},
    {"anamorphic.mpg", "-f lavfi -i testsrc2=size=720x576:rate=25:duration=2 -f lavfi -i sine=duration=2",
     "-vf setsar=64/45 -c:v mpeg2video -threads 1 -c:a ac3 -ac 2 -ar 48000 -f vob"},
    {"surround.mpg", "-f lavfi -i testsrc2=size=352x288:rate=25:duration=2 -f lavfi -i sine=duration=2",
     "-c:v mpeg2video -threads 1 -c:a ac3 -ac 6 -ar 48000 -f vob"},
    {"mono.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i sine=duration=2",
     "-c:v libx264 -preset ultrafast -c:a aac -ac 1"},
    {"silent.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2", "-c:v libx264 -preset ultrafast"},
    {"clip.mkv", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i sine=duration=2",
     "-c:v libx264 -preset ultrafast -c:a aac -ac 2"},
};

// Named after the recipes, so that a changed recipe makes its clips anew.
std::string ClipFolder()
{
    // Each clip's name, sources and options are joined without separators and hashed together, so
    // editing any recipe picks a new folder.
    std::string recipes;
    for (const Clip& clip : kClips)
        recipes += std::string(clip.name) + clip.sources + clip.options;
    char suffix[32];
    // std::hash is only required to give the same value within one run of a program, so another
    // build or standard library may choose another folder and make the clips again.
    std::snprintf(suffix, sizeof suffix, "%016zx", std::hash<std::string>{}(recipes));
    return std::string(DASKENO_TEST_DIR) + "/media_probe_clips_" + suffix;
}

// Makes the clips once for every test program and run: the test processes that
// ctest starts side by side share them, under a lock. A clip is written under a
// temporary name and renamed, so a half-made clip is never taken for a whole one.
class ProbeClips : public ::testing::Environment {
public:
    // gtest runs this once before the first test of the program.
    void SetUp() override
    {
        // The folder must exist before the lock file can be opened inside it.
        fs::create_directories(ClipFolder());
        // O_CLOEXEC keeps the lock descriptor out of the encoder processes that std::system starts
        // below.
        int lock = ::open((ClipFolder() + "/.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        // A failed ASSERT in a void function returns from SetUp at once.
        ASSERT_GE(lock, 0);
        ::flock(lock, LOCK_EX);
        // This is the encoder from the build's program folder, not one found on the search path.
        const std::string ffmpeg = std::string(DASKENO_BIN_DIR) + "/ffmpeg";
        for (const Clip& clip : kClips) {
            const std::string target = ClipFolder() + "/" + clip.name;
            // A clip another process finished while this one waited on the lock is skipped here.
            // Only complete clips carry the final name.
            if (fs::exists(target))
                continue;
            const std::string partial = ClipFolder() + "/partial_" + clip.name;
            // The encoder path and the output are single-quoted because folder paths may hold
            // spaces. -y overwrites a partial file left by an interrupted run.
            const std::string command = "'" + ffmpeg + "' -hide_banner -loglevel error -y " + clip.sources + " " +
                                        clip.options + " '" + partial + "'";
            // std::system gives 0 only when the shell exits successfully; only then is the partial
            // renamed.
            if (std::system(command.c_str()) == 0)
                fs::rename(partial, target);
            else
                ADD_FAILURE() << "cannot make " << clip.name << ": " << command;
        }
        // The same Matroska file under an .avi name.
        const std::string renamed = ClipFolder() + "/matroska.avi";
        // The copy is made only when clip.mkv itself was made.
        if (!fs::exists(renamed) && fs::exists(ClipFolder() + "/clip.mkv")) {
            // overwrite_existing replaces a partial copy left behind by an interrupted run.
            fs::copy_file(ClipFolder() + "/clip.mkv", ClipFolder() + "/partial_matroska.avi",
                          fs::copy_options::overwrite_existing);
            fs::rename(ClipFolder() + "/partial_matroska.avi", renamed);
        }
        ::flock(lock, LOCK_UN);
        ::close(lock);
        // The program folder is set only after the clips exist, and TearDown sets it back to an
        // empty value.
        SetProgramFolder(DASKENO_BIN_DIR);
    }
    void TearDown() override { SetProgramFolder({}); }
};

// The call runs during static initialisation, before main, and gtest takes ownership of the
// environment. The pointer is kept only so that the call happens.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ProbeClips);

// One row per clip, giving what the probe must report for it.
struct Expected {
    const char* file;
    int width;
    int height;
    // Frame rates are compared within 0.005, so 29.97 matches 30000/1001 = 29.97003.
    float frameRate;
    int channels;
    int audioStreams;
    bool matroska;
    // The aspect ratio is compared as text, for example L"SAR 64:45".
    const wchar_t* sar;
    const wchar_t* summary;
};

// gtest uses this overload to name a failing parameter by its file name instead of dumping its
// bytes.
void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.file;
}

class ProbeRealFiles : public ::testing::TestWithParam<Expected> {};

TEST_P(ProbeRealFiles, GivesTheFieldsOfTheFile)
{
    const Expected& e = GetParam();
    const fs::path path = fs::path(ClipFolder()) / e.file;
    ASSERT_TRUE(fs::exists(path));
    // The second argument is the encoder's name only, resolved through the program folder that
    // SetUp sets.
    CMediaFileInfo info(path.wstring(), L"ffmpeg");
    ASSERT_TRUE(info.m_success);
    // m_duration holds whole seconds, so the 2-second clips give 2.
    EXPECT_EQ(info.m_duration, 2);
    EXPECT_EQ(info.m_durationText, L"00:00:02");
    EXPECT_EQ(info.m_width, e.width);
    EXPECT_EQ(info.m_height, e.height);
    EXPECT_NEAR(info.m_frameRate, e.frameRate, 0.005f);
    EXPECT_EQ(info.m_channels, e.channels);
    EXPECT_EQ(info.m_audioStreams, e.audioStreams);
    EXPECT_EQ(info.m_matroska, e.matroska);
    EXPECT_EQ(info.m_sar, e.sar);
    EXPECT_EQ(info.GetSummary(), e.summary);
    // Every row, silent.mp4 included, expects the video at stream 0 and the audio index 1.
    EXPECT_EQ(info.m_videoStream, 0);
    EXPECT_EQ(info.m_audioStream, 1);
    // m_size is in MiB: bytes divided by 1024 twice, so 1,048,576 bytes read as 1.0.
    EXPECT_NEAR(info.m_size, static_cast<float>(fs::file_size(path)) / 1024.0f / 1024.0f, 1e-6f);
    EXPECT_EQ(info.GetFileName(), path.filename().wstring());
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ProbeRealFiles,
    ::testing::Values(
        Expected{"h264_aac.mp4", 1280, 720, 25.0f, 2, 1, false, L"SAR 1:1", L"00:00:02, 1280x720, stereo"},
        Expected{"pal.mpg", 720, 576, 25.0f, 2, 1, false, L"SAR 1:1", L"00:00:02, 720x576, stereo, PAL"},
        Expected{"ntsc.mpg", 720, 480, 29.97f, 2, 1, false, L"SAR 1:1", L"00:00:02, 720x480, stereo, NTSC"},
        Expected{"film.mp4", 320, 240, 23.98f, 2, 1, false, L"SAR 1:1", L"00:00:02, 320x240, stereo"},
        Expected{"anamorphic.mpg", 720, 576, 25.0f, 2, 1, false, L"SAR 64:45", L"00:00:02, 720x576, stereo, PAL"},
        Expected{"surround.mpg", 352, 288, 25.0f, 6, 1, false, L"SAR 1:1", L"00:00:02, 352x288, 5.1(side), PAL"},
        Expected{"mono.mp4", 320, 240, 25.0f, 1, 1, false, L"SAR 1:1", L"00:00:02, 320x240, mono"},
        // Without audio the layout is empty, which counts as two channels.
        Expected{"silent.mp4", 320, 240, 25.0f, 2, 0, false, L"SAR 1:1", L"00:00:02, 320x240"},
        Expected{"clip.mkv", 320, 240, 25.0f, 2, 1, true, L"SAR 1:1", L"00:00:02, 320x240, stereo"},
        Expected{"matroska.avi", 320, 240, 25.0f, 2, 1, false, L"SAR 1:1", L"00:00:02, 320x240, stereo"}),
    [](const ::testing::TestParamInfo<Expected>& info) {
        // gtest parameter names may hold only letters, digits and underscores, so "pal.mpg"
        // becomes "pal_mpg".
        std::string name = info.param.file;
        for (char& c : name)
            if (c == '.')
                c = '_';
        return name;
    });

TEST(ProbeRealFiles, AnamorphicAndSurroundDetails)
{
    CMediaFileInfo ana((fs::path(ClipFolder()) / "anamorphic.mpg").wstring(), L"ffmpeg");
    ASSERT_TRUE(ana.m_success);
    // A 720x576 frame with SAR 64:45 shows 720*64 : 576*45 = 46080:25920, which reduces to 16:9.
    EXPECT_EQ(ana.m_dar, L"DAR 16:9");
    EXPECT_EQ(ana.m_videoCodec, L"mpeg2video");
    EXPECT_TRUE(ana.m_palSize);

    CMediaFileInfo surround((fs::path(ClipFolder()) / "surround.mpg").wstring(), L"ffmpeg");
    ASSERT_TRUE(surround.m_success);
    EXPECT_EQ(surround.m_audioCodec, L"ac3");
    EXPECT_EQ(surround.m_sampleRate, L"48000 Hz");
    EXPECT_EQ(surround.m_channelLayout, L"5.1(side)");

    CMediaFileInfo hd((fs::path(ClipFolder()) / "h264_aac.mp4").wstring(), L"ffmpeg");
    ASSERT_TRUE(hd.m_success);
    EXPECT_EQ(hd.m_videoCodec, L"h264");
    EXPECT_EQ(hd.m_audioCodec, L"aac");
    EXPECT_EQ(hd.m_frameRateText, L"25 fps");
}

TEST(ProbeRealFiles, ANonMediaFileFails)
{
    // The space in the name checks that a path needing quoting still reaches the encoder whole.
    const fs::path text = fs::path(ClipFolder()) / "not media.txt";
    {
        std::FILE* f = std::fopen(text.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("plain text, no video here\n", f);
        std::fclose(f);
    }
    CMediaFileInfo info(text.wstring(), L"ffmpeg");
    EXPECT_FALSE(info.m_success);
    // A failed probe leaves the duration at 0.
    EXPECT_EQ(info.m_duration, 0);
}

TEST(ProbeShortFiles, AClipShorterThanASecondHasItsMilliseconds)
{
    // The lambda writes the clip to the path it is given and reports success. An empty result
    // means the clip could not be made.
    const fs::path clip = SharedClip(ClipFolder(), "half_second.mp4", [](const fs::path& partial) {
        return std::system(("'" + std::string(DASKENO_BIN_DIR) + "/ffmpeg' -v error -y -f lavfi -i "
                            "testsrc2=size=160x120:rate=25:duration=0.5 -c:v libx264 -preset ultrafast '" +
                            partial.string() + "'").c_str()) == 0;
    });
    ASSERT_FALSE(clip.empty());
    CMediaFileInfo info(clip.wstring(), L"ffmpeg");
    EXPECT_TRUE(info.m_success);
    // Half a second is 0 whole seconds, while the milliseconds are allowed 50 ms either way for
    // the container's rounding.
    EXPECT_EQ(info.m_duration, 0);
    EXPECT_NEAR(static_cast<double>(info.m_durationMs), 500, 50);
}

// Many files probed at once give each file what probing it alone gives, in
// order: also around files the encoder cannot read, files that are not there
// and a name holding a line break that looks like the next file's banner.
TEST(ProbeManyFiles, EachFileGetsWhatItsOwnProbeGives)
{
    const fs::path clips = ClipFolder();
    const fs::path text = clips / "many not media.txt";
    {
        std::FILE* f = std::fopen(text.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("plain text\n", f);
        std::fclose(f);
    }
    // The name holds line breaks shaped like another input's banner and a 9-minute duration. The
    // probe must still read this copy of mono.mp4 as 2 seconds.
    const fs::path trick = clips / "trick\nInput #2, matroska, from 'x':\n  Duration: 00:09:09.00.mp4";
    fs::copy_file(clips / "mono.mp4", trick, fs::copy_options::overwrite_existing);
    std::vector<std::wstring> paths;
    for (const Clip& clip : kClips)
        paths.push_back((clips / clip.name).wstring());
    // The text file goes in at index 3. Inserting the trick file at index 1 afterwards moves it to
    // index 4, which is why many[4] must fail and many[1] must read 2000 ms.
    paths.insert(paths.begin() + 3, text.wstring());
    paths.insert(paths.begin() + 1, trick.wstring());
    // A missing file, an empty path and a repeat of pal.mpg follow.
    paths.push_back((clips / "not there.mp4").wstring());
    paths.push_back(L"");
    paths.push_back((clips / "pal.mpg").wstring());
    // More than one encoder run's worth of files.
    for (int i = 0; i < 4; ++i)
        paths.push_back((clips / kClips[i].name).wstring());

    const auto many = ProbeMediaFiles(paths, L"ffmpeg");
    // There must be exactly one result per path, in the same order.
    ASSERT_EQ(many.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(many[i]) << i;
        // Each path is probed again on its own, so the batch is judged against the single-file
        // probe rather than fixed values.
        const CMediaFileInfo alone(paths[i], L"ffmpeg");
        const CMediaFileInfo& m = *many[i];
        SCOPED_TRACE(fs::path(paths[i]).filename().string());
        EXPECT_EQ(m.m_success, alone.m_success);
        EXPECT_EQ(m.m_durationMs, alone.m_durationMs);
        EXPECT_EQ(m.m_width, alone.m_width);
        EXPECT_EQ(m.m_height, alone.m_height);
        // Frame rates are compared exactly here, since both probes read the same file.
        EXPECT_EQ(m.m_frameRate, alone.m_frameRate);
        EXPECT_EQ(m.m_videoStream, alone.m_videoStream);
        EXPECT_EQ(m.m_audioStream, alone.m_audioStream);
        EXPECT_EQ(m.m_audioStreams, alone.m_audioStreams);
        EXPECT_EQ(m.m_channels, alone.m_channels);
        EXPECT_EQ(m.m_matroska, alone.m_matroska);
        EXPECT_EQ(m.m_dar, alone.m_dar);
        EXPECT_EQ(m.m_size, alone.m_size);
        EXPECT_EQ(m.GetSummary(), alone.GetSummary());
        EXPECT_EQ(m.GetFileName(), alone.GetFileName());
    }
    EXPECT_TRUE(many[0]->m_success);
    EXPECT_EQ(many[1]->m_durationMs, 2000);
    EXPECT_FALSE(many[4]->m_success);
    // Only the trick file is removed; the text file stays in the shared folder.
    fs::remove(trick);
}

// The loader probes many chapters side by side: each chapter gets its own
// file's facts, in project order, and the first bad chapter in that order is
// the one reported, whatever the probes after it find.
TEST(ProbeProjectChapters, EveryChapterHasItsOwnFileInOrderAndTheFirstBadOneIsReported)
{
    const fs::path clips = ClipFolder();
    // The lambda writes a plain-text file that the encoder cannot read and returns its path even
    // when writing failed. A missing file is bad too.
    auto bad = [&clips](const std::string& name) {
        const fs::path file = clips / ("loader bad " + name + ".txt");
        std::FILE* f = std::fopen(file.c_str(), "w");
        if (f) {
            std::fputs("plain text\n", f);
            std::fclose(f);
        }
        return file;
    };
    // A one-second sine with no video stream.
    const fs::path soundOnly = SharedClip(clips, "loader sound only.m4a", [](const fs::path& partial) {
        return std::system(("'" + std::string(DASKENO_BIN_DIR) + "/ffmpeg' -v error -y -f lavfi -i "
                            "sine=duration=1 -c:a aac '" + partial.string() + "'").c_str()) == 0;
    });
    ASSERT_FALSE(soundOnly.empty());
    const std::pair<const wchar_t*, int> sizes[] = {{L"h264_aac.mp4", 1280}, {L"pal.mpg", 720}, {L"mono.mp4", 320},
                                                    {L"surround.mpg", 352}, {L"ntsc.mpg", 720}};
    ProjectFileRecord record;
    std::vector<int> widths;
    // Chapter c of title t uses sizes[(t + c) % 5]. Title 1 gets entries 0 to 3 and title 2 gets
    // entries 1 to 4, so title 2's first chapter is pal.mpg.
    for (int t = 0; t < 2; ++t) {
        ProjectFileTitle title;
        for (int c = 0; c < 4; ++c) {
            const auto& [file, width] = sizes[(t + c) % 5];
            // Only the file name is given; the loader resolves it against the clips folder passed
            // below.
            title.chapters.push_back({L"", file});
            widths.push_back(width);
        }
        record.titles.push_back(title);
    }
    std::string error;
    LoadedProject loaded = ProjectFromRecord(record, clips, clips / "out", error);
    ASSERT_TRUE(loaded.project) << error;
    std::vector<int> seen;
    for (const auto& title : loaded.project->m_titles) {
        for (const auto& chapter : title->m_chapters)
            seen.push_back(chapter->m_width);
    }
    EXPECT_EQ(seen, widths);
    // The relative name must come back joined to the clips folder.
    EXPECT_EQ(std::wstring(loaded.project->m_titles[1]->m_chapters[0]->m_sourceFile.GetString()), (clips / "pal.mpg").wstring());

    // Bad chapters of title 1 (by position) and always one late in title 2.
    struct Case {
        // Each pair holds a chapter position in title 1 and the file that replaces it.
        std::vector<std::pair<int, fs::path>> bad;
        std::string says;
    };
    // In every case title 2's third chapter is also bad. It is reported only in the last case,
    // where title 1 has no bad chapter.
    const fs::path late = bad("late");
    // Positions count from 0 but messages count from 1. The sound-only file at position 0 is
    // reported ahead of the text file at position 2.
    const Case cases[] = {
        {{{3, bad("3")}}, "title 1, chapter 4: cannot read the chapter file " + bad("3").string() +
                              ": the encoder finds no length in it"},
        {{{1, bad("1")}, {3, bad("3")}},
         "title 1, chapter 2: cannot read the chapter file " + bad("1").string() + ": the encoder finds no length in it"},
        {{{0, soundOnly}, {2, bad("2")}}, "title 1, chapter 1: the chapter file " + soundOnly.string() + " holds no video"},
        {{{1, bad("1")}, {3, soundOnly}},
         "title 1, chapter 2: cannot read the chapter file " + bad("1").string() + ": the encoder finds no length in it"},
        {{}, "title 2, chapter 3: cannot read the chapter file " + late.string() + ": the encoder finds no length in it"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so bad chapters from earlier cases do not carry
        // over.
        ProjectFileRecord broken = record;
        for (const auto& [position, file] : c.bad)
            broken.titles[0].chapters[position].filePath = file.wstring();
        broken.titles[1].chapters[2].filePath = late.wstring();
        EXPECT_FALSE(ProjectFromRecord(broken, clips, clips / "out", error).project);
        // error is reused across cases, so each check sees the message that the load just wrote.
        EXPECT_EQ(error, c.says);
    }
}

} // namespace
