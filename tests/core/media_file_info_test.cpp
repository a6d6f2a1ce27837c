// The probe against banners of a stand-in encoder: the traps real files rarely
// show on demand (look-alike metadata, odd layouts, missing durations).
#include "core/media_file_info.h"

#include "platform/system/process_info.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The stand-in prints its banner to standard error like the encoder: the input
// line with the path it was given, then the rest from the file "banner". Each
// run leaves a line in "runs" and the path it got in "input".
constexpr const char* kFakeEncoder = R"sh(#!/bin/sh
dir=$(dirname "$0")
echo run >> "$dir/runs"
printf '%s' "$2" > "$dir/input"
printf 'ffmpeg version 5.1 fake\n  libavutil      57. 28.100 / 57. 28.100\n' >&2
printf "Input #0, %s, from '%s':\n" "$(cat "$dir/format")" "$2" >&2
cat "$dir/banner" >&2
printf 'At least one output file must be specified' >&2
exit 1
)sh";

// The banner every test starts with: stream 0 is video at 720x576, 25 fps, and stream 1 is audio.
constexpr const char* kPalBanner =
    "  Duration: 00:00:02.02, start: 0.534200, bitrate: 1589 kb/s\n"
    "  Stream #0:0[0x1e0]: Video: mpeg2video (Main), yuv420p(tv, progressive), 720x576 [SAR 16:15 DAR 4:3], 25 fps, 25 tbr, 90k tbn\n"
    "  Stream #0:1[0x80]: Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s\n";

// SetUp writes the shell script as "ffmpeg" into the scratch folder and makes that the program
// folder. Each CMediaFileInfo given L"ffmpeg" then runs that script, which reads the "format" and
// "banner" files fresh on every run.
class MediaProbeBanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::path tool = folder_ / "ffmpeg";
        std::ofstream(tool) << kFakeEncoder;
        // The script must be executable to be run at all.
        fs::permissions(tool, fs::perms::owner_all);
        SetProgramFolder(folder_);
        SetBanner("mpeg", kPalBanner);
    }
    void TearDown() override
    {
        SetProgramFolder({});
    }

    // The format text is what the script prints after "Input #0,". Each call rewrites both files,
    // so the latest banner is the one the next probe sees.
    void SetBanner(const std::string& format, const std::string& banner)
    {
        std::ofstream(folder_ / "format") << format;
        std::ofstream(folder_ / "banner") << banner;
    }

    // An (empty) media file of that name in the test's folder.
    std::wstring Media(const std::string& name)
    {
        // The file gets content so it exists, since the probe fails on a missing file without
        // running the tool. A second call with the same name rewrites it.
        fs::path p = folder_ / name;
        std::ofstream(p) << "data";
        return p.wstring();
    }

    // The script appends one line per run, so the line count is the number of runs. A missing file
    // reads as zero.
    int Runs() const
    {
        std::ifstream runs(folder_ / "runs");
        int n = 0;
        for (std::string line; std::getline(runs, line);)
            ++n;
        return n;
    }

    ScratchFolder scratch_;
    // Initialized from `scratch_`, which must stay declared first.
    const fs::path folder_ = scratch_.Path();
};

TEST_F(MediaProbeBanner, ReadsTheStreamsOfAPlainBanner)
{
    CMediaFileInfo info(Media("clip.mpg"), L"ffmpeg");
    ASSERT_TRUE(info.m_success);
    EXPECT_EQ(Runs(), 1);
    EXPECT_EQ(info.m_videoStream, 0);
    EXPECT_EQ(info.m_audioStream, 1);
    EXPECT_EQ(info.m_audioStreams, 1);
    EXPECT_EQ(info.m_width, 720);
    EXPECT_EQ(info.m_height, 576);
    EXPECT_FLOAT_EQ(info.m_frameRate, 25.0f);
    // "00:00:02.02" gives 2: the fraction of a second is dropped from the whole seconds.
    EXPECT_EQ(info.m_duration, 2);
    EXPECT_EQ(info.m_channels, 2);
    EXPECT_EQ(info.m_videoCodec, L"mpeg2video");
    EXPECT_EQ(info.m_audioCodec, L"ac3");
    EXPECT_EQ(info.m_frameSize, L"720x576");
    EXPECT_EQ(info.m_sar, L"SAR 16:15");
    EXPECT_EQ(info.m_dar, L"DAR 4:3");
    EXPECT_EQ(info.m_frameRateText, L"25 fps");
    // The fourth comma-separated field of the video line: "mpeg2video (Main)", "yuv420p(tv,
    // progressive)", "720x576 [SAR 16:15 DAR 4:3]", then "25 fps".
    EXPECT_EQ(info.m_videoField4, L"25 fps");
    EXPECT_EQ(info.m_sampleRate, L"48000 Hz");
    EXPECT_EQ(info.m_channelLayout, L"stereo");
    EXPECT_EQ(info.m_durationText, L"00:00:02");
    // 720x576 counts as PAL and puts "PAL" last in the summary.
    EXPECT_TRUE(info.m_palSize);
    EXPECT_FALSE(info.m_ntscSize);
    EXPECT_FALSE(info.m_matroska);
    // The summary lists duration, frame size, channel layout and the PAL/NTSC tag, in that order.
    EXPECT_EQ(info.GetSummary(), L"00:00:02, 720x576, stereo, PAL");
    EXPECT_EQ(info.GetFileName(), L"clip.mpg");
    EXPECT_EQ(info.GetBaseName(), L"clip");
    EXPECT_EQ(info.m_extension, L".mpg");
}

TEST_F(MediaProbeBanner, CommasInsideBracketsDoNotSplitFields)
{
    SetBanner("mov,mp4,m4a,3gp,3g2,mj2",
              "  Duration: 01:02:03.50, start: 0.000000, bitrate: 2746 kb/s\n"
              "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(tv, bt709, progressive), "
              "1920x1080 [SAR 1:1 DAR 16:9], 2656 kb/s, 29.97 fps, 29.97 tbr, 30k tbn (default)\n"
              "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, 5.1(side), fltp, 70 kb/s (default)\n");
    CMediaFileInfo info(Media("hd.mp4"), L"ffmpeg");
    ASSERT_TRUE(info.m_success);
    EXPECT_EQ(info.m_width, 1920);
    EXPECT_EQ(info.m_height, 1080);
    EXPECT_NEAR(info.m_frameRate, 29.97f, 0.001f);
    EXPECT_EQ(info.m_frameRateText, L"29.97 fps");
    // Commas inside brackets and parentheses are skipped, so the fourth field is "2656 kb/s". The
    // rate is still read from "29.97 fps" further along.
    EXPECT_EQ(info.m_videoField4, L"2656 kb/s");
    EXPECT_EQ(info.m_sar, L"SAR 1:1");
    EXPECT_EQ(info.m_dar, L"DAR 16:9");
    EXPECT_EQ(info.m_videoCodec, L"h264");
    EXPECT_EQ(info.m_channelLayout, L"5.1(side)");
    EXPECT_EQ(info.m_channels, 6);
    // 1×3600 + 2×60 + 3 = 3723; the ".50" is dropped.
    EXPECT_EQ(info.m_duration, 3723);
    EXPECT_EQ(info.m_durationText, L"01:02:03");
    // 1920x1080 is neither PAL nor NTSC, so the summary has no tag.
    EXPECT_EQ(info.GetSummary(), L"01:02:03, 1920x1080, 5.1(side)");
}

// The order the fields are shown in: a field coded first but "swapped" is
// shown second.
TEST_F(MediaProbeBanner, TheFieldOrderOfThePictures)
{
    // An order marked "(swapped)" is inverted. A pixel format with no parenthesis counts as
    // progressive.
    const std::pair<const char*, FieldOrder> cases[] = {
        {"yuv420p(tv, bt470bg, bottom first)", FieldOrder::BottomFirst},
        {"yuv420p(top first)", FieldOrder::TopFirst},
        {"yuv420p(tv, bt709, progressive)", FieldOrder::Progressive},
        {"yuv420p(tv, top coded first (swapped))", FieldOrder::BottomFirst},
        {"yuv420p(bottom coded first (swapped))", FieldOrder::TopFirst},
        {"yuv420p", FieldOrder::Progressive},
    };
    for (const auto& [pixels, order] : cases) {
        SetBanner("dv", std::string("  Duration: 00:00:02.00, start: 0.000000, bitrate: 28771 kb/s\n"
                                    "  Stream #0:0: Video: dvvideo, ") +
                            pixels + ", 720x576 [SAR 16:15 DAR 4:3], 25 fps, 25 tbr, 25 tbn\n");
        CMediaFileInfo info(Media("camera.dv"), L"ffmpeg");
        ASSERT_TRUE(info.m_success) << pixels;
        EXPECT_EQ(info.m_fieldOrder, order) << pixels;
        // The field-order text does not disturb the size that follows it.
        EXPECT_EQ(info.m_height, 576) << pixels;
    }
}

TEST_F(MediaProbeBanner, RateFallsBackToTbrWithoutFps)
{
    SetBanner("avi",
              "  Duration: 00:00:05.00, start: 0.000000, bitrate: 900 kb/s\n"
              "  Stream #0:0: Video: mpeg4 (Simple Profile) (FMP4 / 0x34504D46), yuv420p, 640x480, 23.98 tbr, 23.98 tbn\n");
    CMediaFileInfo info(Media("old.avi"), L"ffmpeg");
    ASSERT_TRUE(info.m_success);
    EXPECT_EQ(info.m_frameSize, L"640x480");
    // With no bracket after the size, the SAR stays empty.
    EXPECT_EQ(info.m_sar, L"");
    EXPECT_NEAR(info.m_frameRate, 23.98f, 0.001f);
    EXPECT_EQ(info.m_frameRateText, L"23.98 tbr");
    EXPECT_EQ(info.m_audioStreams, 0);
    // With no audio stream, the count is 0 while the index still reads 1.
    EXPECT_EQ(info.m_audioStream, 1);
    EXPECT_EQ(info.m_channelLayout, L"");
    // With no audio layout and a 640x480 size, the summary ends after the size.
    EXPECT_EQ(info.GetSummary(), L"00:00:05, 640x480");
}

TEST_F(MediaProbeBanner, MetadataAndFileNamesThatLookLikeStreamsAreIgnored)
{
    // Stream-like text inside metadata, program, side-data and chapter blocks is all ignored. So
    // are the attached-picture video stream 0:2 and the subtitle stream; only streams 0 and 1 are
    // read.
    SetBanner("mpeg",
              "  Metadata:\n"
              "    title           : Stream #0:5: Video: h264, yuv420p, 1x1, 99 fps\n"
              "    comment         : Video: vp9, yuv420p, 2x2 [SAR 9:9 DAR 9:9], 7 fps\n"
              "    description     : Audio: dts, 96000 Hz, 7.1, s32\n"
              "    synopsis        : Duration: 09:59:59.00\n"
              "    album           : first\n"
              "                    :   Stream #0:6: Audio: dts, 1 Hz, mono\n"
              "  Duration: 00:00:02.02, start: 0.534200, bitrate: 1589 kb/s\n"
              "  Program 1 \n"
              "    Metadata:\n"
              "      service_name    : Stream #0:7: Video: h264, yuv420p, 3x3, 1 fps\n"
              "  Stream #0:0[0x1e0]: Video: mpeg2video (Main), yuv420p(tv, progressive), 720x576 [SAR 16:15 DAR 4:3], 25 fps, 25 tbr, 90k tbn\n"
              "    Metadata:\n"
              "      title           : Stream #0:8: Audio: opus, 8000 Hz, 6 channels\n"
              "    Side data:\n"
              "      cpb: bitrate max/min/avg: 0/0/0 buffer size: 49152 vbv_delay: N/A\n"
              "  Stream #0:1[0x80]: Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s\n"
              "  Stream #0:2: Video: mjpeg (Baseline), yuvj420p(pc, bt470bg/unknown/unknown), 600x600 [SAR 1:1 DAR 1:1], "
              "90k tbr, 90k tbn (attached pic)\n"
              "  Stream #0:3: Subtitle: dvd_subtitle\n"
              "  Chapters:\n"
              "    Chapter #0:0: start 0.000000, end 1.000000\n"
              "      Metadata:\n"
              "        title           : Stream #0:9: Video: h264, yuv420p, 4x4, 2 fps\n");
    // File names with ':' and stream words, and one with a line break that
    // would start a line of its own in the banner.
    for (const char* name : {"a: Video: h264, yuv420p, 1x1, 99 fps: Audio: dts, 1 Hz, mono.mpg",
                             "Input #1, matroska, from x.mpg",
                             "b\n  Stream #0:4: Audio: dts, 1 Hz, 7.1\r\n  Duration: 09:00:00.00.mpg"}) {
        // The script prints the given path inside the "Input" line, so each of these names ends up
        // in the banner itself.
        CMediaFileInfo info(Media(name), L"ffmpeg");
        ASSERT_TRUE(info.m_success) << name;
        EXPECT_EQ(info.m_videoStream, 0) << name;
        EXPECT_EQ(info.m_width, 720) << name;
        EXPECT_EQ(info.m_height, 576) << name;
        EXPECT_FLOAT_EQ(info.m_frameRate, 25.0f) << name;
        EXPECT_EQ(info.m_audioStream, 1) << name;
        EXPECT_EQ(info.m_audioStreams, 1) << name;
        EXPECT_EQ(info.m_channelLayout, L"stereo") << name;
        EXPECT_EQ(info.m_duration, 2) << name;
        // "matroska" appearing in the name does not set m_matroska.
        EXPECT_FALSE(info.m_matroska) << name;
    }
}

TEST_F(MediaProbeBanner, ATurnedPictureHasTheSizeItIsShownAt)
{
    // A phone's upright clip is stored on its side with a rotation to apply;
    // only the encoder's own side data of the video stream says so.
    const std::string video =
        "  Duration: 00:00:03.00, start: 0.000000, bitrate: 99 kb/s\n"
        "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p(progressive), 640x360 [SAR 4:3 DAR 64:27], 25 fps, 25 tbr\n"
        "    Metadata:\n"
        "      handler_name    : VideoHandler\n";
    struct Case {
        const char* what;
        std::string after;
        bool turned;
    };
    // Turns of 90, -90 and 270 degrees swap the width and height and invert both ratios: 640x360
    // with SAR 4:3 and DAR 64:27 becomes 360x640 with SAR 3:4 and DAR 27:64. A half turn changes
    // nothing. The rotation only counts when it sits under a "Side data:" header of the main video
    // stream.
    const Case cases[] = {
        {"a quarter turn", "    Side data:\n      displaymatrix: rotation of 90.00 degrees\n", true},
        {"a quarter turn back", "    Side data:\n      displaymatrix: rotation of -90.00 degrees\n", true},
        {"three quarters", "    Side data:\n      displaymatrix: rotation of 270.00 degrees\n", true},
        {"upside down", "    Side data:\n      displaymatrix: rotation of -180.00 degrees\n", false},
        {"a metadata value", "      displaymatrix: rotation of 90.00 degrees\n", false},
        {"the audio stream's side data",
         "  Stream #0:1(und): Audio: aac (LC), 44100 Hz, mono, fltp\n"
         "    Side data:\n      displaymatrix: rotation of 90.00 degrees\n",
         false},
        {"a cover picture's side data",
         "  Stream #0:2: Video: mjpeg, yuvj420p, 600x400, 90k tbr (attached pic)\n"
         "    Side data:\n      displaymatrix: rotation of 90.00 degrees\n",
         false},
    };
    for (const Case& c : cases) {
        SetBanner("mov,mp4,m4a,3gp,3g2,mj2", video + c.after);
        CMediaFileInfo info(Media("phone.mp4"), L"ffmpeg");
        ASSERT_TRUE(info.m_success) << c.what;
        EXPECT_EQ(std::pair(info.m_width, info.m_height), c.turned ? std::pair(360, 640) : std::pair(640, 360)) << c.what;
        EXPECT_EQ(info.m_frameSize, c.turned ? L"360x640" : L"640x360") << c.what;
        EXPECT_EQ(info.m_sar, c.turned ? L"SAR 3:4" : L"SAR 4:3") << c.what;
        EXPECT_EQ(info.m_dar, c.turned ? L"DAR 27:64" : L"DAR 64:27") << c.what;
    }
}

TEST_F(MediaProbeBanner, DurationNotAvailableFailsAfterTwoRuns)
{
    SetBanner("image2",
              "  Duration: N/A, bitrate: N/A\n"
              "  Stream #0:0: Video: png, rgb24(pc), 320x240, 25 fps, 25 tbr, 25 tbn\n");
    CMediaFileInfo info(Media("still.png"), L"ffmpeg");
    EXPECT_FALSE(info.m_success);
    // A duration of "N/A" makes the probe run the tool a second time before it fails.
    EXPECT_EQ(Runs(), 2);
    EXPECT_EQ(info.m_duration, 0);
    EXPECT_EQ(info.m_durationText, L"");
    // The rest of the banner is still read.
    EXPECT_EQ(info.m_frameSize, L"320x240");
}

TEST_F(MediaProbeBanner, ASubSecondFileKeepsItsMilliseconds)
{
    SetBanner("mpeg", "  Duration: 00:00:00.96, start: 0.000000, bitrate: 1 kb/s\n");
    CMediaFileInfo info(Media("short.mpg"), L"ffmpeg");
    // Zero whole seconds is still a success, unlike an "N/A" duration.
    EXPECT_TRUE(info.m_success);
    EXPECT_EQ(info.m_duration, 0);
    // "00:00:00.96" keeps its 960 ms here, while m_duration drops them.
    EXPECT_EQ(info.m_durationMs, 960);
    EXPECT_EQ(info.m_durationText, L"00:00:00");
}

TEST_F(MediaProbeBanner, TheLastOfTwoAudioStreamsWins)
{
    SetBanner("matroska,webm",
              "  Duration: 00:01:30.00, start: 0.000000, bitrate: 900 kb/s\n"
              "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 720x480 [SAR 8:9 DAR 4:3], 29.97 fps, 29.97 tbr, 1k tbn\n"
              "  Stream #0:1(eng): Audio: ac3, 48000 Hz, 5.1(side), fltp, 448 kb/s (default)\n"
              "  Stream #0:2(fre): Audio: aac (LC), 44100 Hz, 6 channels, fltp\n");
    CMediaFileInfo info(Media("two audio.MKV"), L"ffmpeg");
    ASSERT_TRUE(info.m_success);
    // The later audio stream replaces the earlier one in index, codec, rate and layout, and both
    // are counted.
    EXPECT_EQ(info.m_audioStream, 2);
    EXPECT_EQ(info.m_audioStreams, 2);
    EXPECT_EQ(info.m_audioCodec, L"aac");
    EXPECT_EQ(info.m_sampleRate, L"44100 Hz");
    EXPECT_EQ(info.m_channelLayout, L"6 channels");
    EXPECT_EQ(info.m_channels, 6);
    EXPECT_TRUE(info.m_matroska);
    // 720x480 counts as NTSC.
    EXPECT_TRUE(info.m_ntscSize);
    EXPECT_EQ(info.GetSummary(), L"00:01:30, 720x480, 6 channels, NTSC");
    EXPECT_EQ(info.GetBaseName(), L"two audio");
}

TEST_F(MediaProbeBanner, MatroskaOnlyInAFileNamedMkv)
{
    SetBanner("matroska,webm", "  Duration: 00:00:02.00, start: 0.000000, bitrate: 1 kb/s\n");
    // With the same Matroska banner, only names ending in ".mkv", in any case, set the flag. A
    // bare "mkv" has no extension and does not.
    EXPECT_TRUE(CMediaFileInfo(Media("a.mkv"), L"ffmpeg").m_matroska);
    EXPECT_TRUE(CMediaFileInfo(Media("a.MkV"), L"ffmpeg").m_matroska);
    EXPECT_FALSE(CMediaFileInfo(Media("a.avi"), L"ffmpeg").m_matroska);
    EXPECT_FALSE(CMediaFileInfo(Media("mkv"), L"ffmpeg").m_matroska);
}

TEST(MediaProbeChannels, LayoutsGiveChannelCounts)
{
    struct {
        const wchar_t* layout;
        int channels;
    } cases[] = {
        {L"mono", 1},        {L"stereo", 2},   {L"STEREO", 2},          {L"5.1(side)", 6},
        {L"5.1(Side)", 6},   {L"6 channels", 6}, {L"8 channels (FL+FR+FC+LFE+BL+BR+SL+SR)", 8},
        {L"7.1", 2},         {L"5.1", 2},      {L"quad", 2},            {L"", 2},
    };
    // Mono gives 1. "stereo" in any case gives 2. "5.1(side)" gives 6, and "N channels" gives N.
    // Every other layout tried, including "7.1", plain "5.1", "quad" and empty, gives 2.
    for (const auto& c : cases)
        EXPECT_EQ(ChannelsFromLayout(c.layout), c.channels) << c.layout;
}

TEST_F(MediaProbeBanner, MissingFileOrToolFailsWithoutRunning)
{
    CMediaFileInfo missing((folder_ / "nothing.mpg").wstring(), L"ffmpeg");
    EXPECT_FALSE(missing.m_success);
    EXPECT_EQ(missing.GetFileName(), L"nothing.mpg");
    EXPECT_EQ(missing.GetSummary(), L"");

    CMediaFileInfo noTool(Media("clip.mpg"), L"encoder/ffmpeg");
    EXPECT_FALSE(noTool.m_success);
    CMediaFileInfo empty(L"", L"ffmpeg");
    EXPECT_FALSE(empty.m_success);
    // None of the three failures ran the script: the missing file, the tool name with a folder
    // part, and the empty path.
    EXPECT_EQ(Runs(), 0);
}

TEST_F(MediaProbeBanner, NamesKeepEverythingButTheLastExtension)
{
    // Only the last extension is split off; the dots before it stay in the base name.
    CMediaFileInfo info(Media("my.holiday.avi.mpg"), L"ffmpeg");
    EXPECT_EQ(info.GetFileName(), L"my.holiday.avi.mpg");
    EXPECT_EQ(info.GetBaseName(), L"my.holiday.avi");
    EXPECT_EQ(info.m_extension, L".mpg");
    CMediaFileInfo mpgInside(Media("a.mpg.b.mpg"), L"ffmpeg");
    EXPECT_EQ(mpgInside.GetBaseName(), L"a.mpg.b");
    CMediaFileInfo none(Media("noextension"), L"ffmpeg");
    EXPECT_EQ(none.GetBaseName(), L"noextension");
    EXPECT_EQ(none.m_extension, L"");
}

TEST_F(MediaProbeBanner, SizesBeyondFourGigabytes)
{
    std::wstring media = Media("big.mpg");
    fs::resize_file(media, 5ull << 30); // sparse: nothing is written
    CMediaFileInfo info(media, L"ffmpeg");
    ASSERT_TRUE(info.m_success);
    // 5 << 30 bytes divided by 2^20 gives 5120, so m_size is in MiB. The same count truncated to
    // 32 bits would give 1024.
    EXPECT_FLOAT_EQ(info.m_size, 5120.0f);
}

TEST_F(MediaProbeBanner, RelativePathsAndLongLines)
{
    // A 5000-character metadata line comes before the usual banner, and the banner must still be
    // read past it.
    SetBanner("mpeg", std::string("  Metadata:\n    comment         : ") + std::string(5000, 'v') + "\n" + kPalBanner);
    Media("rel:ative.mpg");
    // Restores the working folder in its destructor, even when an assertion below fails.
    struct CurrentFolder {
        fs::path old = fs::current_path();
        ~CurrentFolder() { fs::current_path(old); }
    } restore;
    fs::current_path(folder_);
    // A relative path that contains a colon.
    CMediaFileInfo info(L"rel:ative.mpg", L"ffmpeg");
    ASSERT_TRUE(info.m_success);
    // The encoder gets an absolute path: "rel:" would name a protocol.
    std::ifstream input(folder_ / "input");
    std::string given((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    EXPECT_EQ(given, (fs::current_path() / "rel:ative.mpg").string());
    EXPECT_EQ(info.m_width, 720);
    // The probe's own path keeps the relative form it was given, while the tool was passed the
    // absolute path.
    EXPECT_EQ(info.m_path, L"rel:ative.mpg");
    EXPECT_EQ(info.GetFileName(), L"rel:ative.mpg");
}

} // namespace
