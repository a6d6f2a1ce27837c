// The frame on screen at a time is the last one that starts at or before it,
// counted from the video's first frame, whatever the container and however
// early its sound starts: taken without a window through the module and from
// the player the snapshot dialog shows. Each clip's frames carry their own
// number as a row of light and dark bars, which survives any encoding. Where
// data was lost, a frame decoded from it is refused rather than taken.
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "snapshot/app_module_stillgrab.h"
#include "snapshot/com_loader.h"
#include "snapshot/dshow_player.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

const fs::path kEncoder = "/usr/bin/ffmpeg";
constexpr int kWidth = 160, kHeight = 120;
constexpr int kBits = 8;
constexpr int kBarWidth = kWidth / kBits;
// Bars in the top half; the bottom half stays grey, so no frame is black.
constexpr int kBarRow = 30;

// Frames at 25 fps, frame n showing bar b light when bit b of n is set.
std::string NumberedFrames(int seconds)
{
    return "color=gray:size=160x120:rate=25:duration=" + std::to_string(seconds) + ",format=yuv420p," +
           R"(geq=lum='if(lt(Y\,60)\,if(bitand(floor(N/pow(2\,floor(X/20)))\,1)\,235\,16)\,128)':cb=128:cr=128)";
}
// The noise makes each frame large enough for a program stream to stamp it.
const std::string kGrain = ",noise=alls=30:allf=t";

struct TimeCase {
    double seconds;
    int frame;
    // A whole frame whose decoding reads on into lost data: refusing it is a
    // clear failure, not a fault; taken, it must be this frame.
    bool nextToLoss = false;
};

// A frame decoded from data that was lost: a broken picture, which the capture
// refuses; the player shows what the decoder makes of it, there and next to it.
constexpr int kBroken = -2;

// Frame starts and the second half of a frame in the first key frame's group,
// and times within frames and at frame starts of later groups.
const std::vector<TimeCase> kTimes = {{0.0, 0},   {0.02, 0},  {0.04, 1},  {0.07, 1}, {0.44, 11},
                                      {0.47, 11}, {0.5, 12},  {0.98, 24}, {1.0, 25}, {1.13, 28},
                                      {1.96, 49}, {2.0, 50},  {2.07, 51}};

struct ClipCase {
    const char* name;
    const char* extension;
    // The numbered frames start this many seconds after the sound.
    const char* videoLate;
    // Frames without grain are small: a program stream then packs several
    // into a packet and stamps only the first.
    bool grain;
    std::vector<std::string> encoding;
    int seconds = 3;
    std::vector<TimeCase> times = kTimes;
    // A stretch of a transport stream damaged, from and to these fractions of
    // the file; none when equal. The times asked are then found from the file.
    double damagedFrom = 0, damagedTo = 0;
    Damage damage = Damage::ZeroedPackets;
};

// The number a frame shows; -1 when a bar is neither light nor dark.
int FrameNumber(const Surface& picture)
{
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return -1;
    const double sx = double(picture.Width()) / kWidth, sy = double(picture.Height()) / kHeight;
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        // The mean green of a small square in the middle of the bar.
        int sum = 0, count = 0;
        for (int y = kBarRow - 3; y <= kBarRow + 3; ++y)
            for (int x = bit * kBarWidth + kBarWidth / 2 - 3; x <= bit * kBarWidth + kBarWidth / 2 + 3; ++x) {
                sum += (picture.Pixel(int(x * sx), int(y * sy)) >> 8) & 0xFF;
                ++count;
            }
        const int level = sum / count;
        if (level > 180)
            number |= 1 << bit;
        else if (level > 70)
            return -1;
    }
    return number;
}

// More times in the middle of frames of later groups.
std::vector<TimeCase> TimesPlus()
{
    std::vector<TimeCase> times = kTimes;
    times.insert(times.end(), {{0.3, 7}, {0.9, 22}, {1.5, 37}, {2.3, 57}, {2.5, 62}, {2.9, 72}});
    return times;
}
const std::vector<TimeCase> kTimesPlus = TimesPlus();

constexpr double kFrameSeconds = 0.04;

// The times to ask for in `damaged`, a damaged copy of `clean`, found by
// decoding both: a frame is whole where the damaged copy still decodes to its
// very picture, broken where it decodes to another picture or to none. Asked,
// each in the middle of its frame: a whole frame well before the damage, the
// last whole one before it (next to the loss), the first, middle and last
// broken ones, the first whole one after it and one well after. Empty when the damage broke no frame,
// or the first or the last.
std::vector<TimeCase> DamagedTimes(const fs::path& clean, const fs::path& damaged)
{
    const std::vector<std::string> frames = FrameDigests(clean);
    const std::vector<std::string> decoded = FrameDigests(damaged);
    const std::set<std::string> whole(decoded.begin(), decoded.end());
    const int count = static_cast<int>(frames.size());
    int firstBroken = -1, lastBroken = -1;
    for (int n = 0; n < count; ++n) {
        if (!whole.count(frames[n])) {
            lastBroken = n;
            if (firstBroken < 0)
                firstBroken = n;
        }
    }
    if (firstBroken <= 0 || lastBroken + 1 >= count)
        return {};
    std::vector<TimeCase> times;
    for (int n : {firstBroken / 2, firstBroken - 1, firstBroken, (firstBroken + lastBroken) / 2, lastBroken,
                  lastBroken + 1, (lastBroken + count) / 2})
        times.push_back({(n + 0.5) * kFrameSeconds, whole.count(frames[n]) ? n : kBroken, n == firstBroken - 1});
    return times;
}

// Mid-frame times where the grab once gave the frame before, and frame starts,
// which the capture's float may hold as a time just before the start.
const std::vector<TimeCase> kMpeg1FewStampsTimes = {{0.04, 1},  {1.56, 39},  {2.08, 52}, {2.32, 58},
                                                    {2.5, 62},  {3.08, 77},  {3.96, 99}, {4.0, 100},
                                                    {5.5, 137}, {7.88, 197}, {7.9, 197}};

std::string Seconds(double seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

class FrameOnScreenTest : public ::testing::TestWithParam<ClipCase> {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        ComLoaderInit(nullptr);
        const ClipCase& c = GetParam();
        const std::string frames = NumberedFrames(c.seconds) + (c.grain ? kGrain : "");
        const std::string sound = "sine=duration=" + std::to_string(c.seconds) + ".5";
        std::vector<std::string> args = {"-f", "lavfi", "-i", sound, "-itsoffset", c.videoLate,
                                         "-f", "lavfi", "-i", frames, "-map", "1:v", "-map", "0:a",
                                         "-fps_mode", "passthrough"};
        args.insert(args.end(), c.encoding.begin(), c.encoding.end());
        m_clip = Clip(std::string("frame_numbers_") + c.name + c.extension, args);
        ASSERT_FALSE(m_clip.empty());
        m_times = c.times;
        if (c.damagedFrom < c.damagedTo) {
            const fs::path damaged = DamagedTransportStream(
                m_clip, std::string("frame_numbers_damaged_") + c.name + c.extension, c.damagedFrom, c.damagedTo, c.damage);
            ASSERT_FALSE(damaged.empty());
            m_times = DamagedTimes(m_clip, damaged);
            ASSERT_FALSE(m_times.empty()) << "the damage broke no frame, or the first or the last";
            m_clip = damaged;
        }
    }
    void TearDown() override { ComLoaderTerm(); }

    fs::path m_clip;
    std::vector<TimeCase> m_times;
};

TEST_P(FrameOnScreenTest, TakenWithoutAWindow)
{
    fs::path folder = FreshFolder(std::string("on_screen_headless_") + GetParam().name);
    CAppModuleStillgrab module(kEncoder);
    for (const TimeCase& t : m_times) {
        fs::path out = folder / (Seconds(t.seconds) + ".jpg");
        if (t.frame == kBroken) {
            EXPECT_NE(module.CaptureImage(PathText(m_clip).c_str(), PathText(out).c_str(), float(t.seconds), nullptr), S_OK)
                << t.seconds;
            EXPECT_FALSE(fs::exists(out)) << t.seconds;
            continue;
        }
        const HRESULT taken = module.CaptureImage(PathText(m_clip).c_str(), PathText(out).c_str(), float(t.seconds), nullptr);
        if (t.nextToLoss && taken != S_OK) {
            EXPECT_FALSE(fs::exists(out)) << t.seconds;
            continue;
        }
        ASSERT_EQ(taken, S_OK) << t.seconds;
        SurfacePtr picture = LoadPicture(out);
        ASSERT_NE(picture, nullptr) << t.seconds;
        EXPECT_EQ(FrameNumber(*picture), t.frame) << "at " << t.seconds << " s";
    }
}

TEST_P(FrameOnScreenTest, ShownByThePlayer)
{
    CDShowPlayer player;
    PlayerWindow window(player, 200, 150);
    player.m_windowless = true;
    RECT rect{0, 0, kWidth, kHeight};
    ASSERT_EQ(player.Open(PathText(m_clip).c_str(), &window, &rect), S_OK);
    ASSERT_EQ(player.TogglePause(), S_OK);
    fs::path folder = FreshFolder(std::string("on_screen_player_") + GetParam().name);
    auto shownAt = [&](double seconds) {
        LONGLONG target = std::llround(seconds * 10'000'000.0);
        if (player.m_pMediaSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0) != S_OK)
            return -2;
        fs::path file = folder / "frame.bmp";
        if (!player.GrabWindowlessImage(PathText(file).c_str()))
            return -3;
        SurfacePtr grabbed = ReadBitmapFile(file);
        return grabbed ? FrameNumber(*grabbed) : -4;
    };
    // Forward in small steps, as a burst goes, then each time after a jump
    // from further on, so that the player lands anew.
    std::vector<TimeCase> shown;
    std::copy_if(m_times.begin(), m_times.end(), std::back_inserter(shown),
                 [](const TimeCase& t) { return t.frame != kBroken && !t.nextToLoss; });
    for (const TimeCase& t : shown)
        EXPECT_EQ(shownAt(t.seconds), t.frame) << "stepping, at " << t.seconds << " s";
    for (const TimeCase& t : shown) {
        shownAt(2.8);
        EXPECT_EQ(shownAt(t.seconds), t.frame) << "after a jump, at " << t.seconds << " s";
    }
    player.Stop();
}

// Sound first by 0.42 s in the transport and program streams; the program
// stream's key frames every 12 frames, each frame stamped or, small frames at
// the encoder's own settings, most of them not; an interlaced program stream as
// the encoder writes it by itself (its sound a little ahead too); the AVI
// counts time in frames (1/25 s); a WebM written as a stream has neither a
// length nor an index of its key frames; an FLV with B-frames has no index
// either, and its sound starts before its first frame; an MPEG-1 system
// stream, and one at the encoder's own rate with two B-frames, few of its
// frames stamped; a transport stream with a stretch of packets lost in the
// middle, and one with bit errors there.
INSTANTIATE_TEST_SUITE_P(
    Containers, FrameOnScreenTest,
    ::testing::Values(
        ClipCase{"mp4", ".mp4", "0", true, {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac"}},
        ClipCase{"mkv", ".mkv", "0", true, {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac"}},
        ClipCase{"ts", ".ts", "0.42", true, {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac", "-f", "mpegts"}},
        ClipCase{"ps", ".mpg", "0.42", true,
                 {"-c:v", "mpeg2video", "-threads", "1", "-g", "12", "-q:v", "1", "-c:a", "mp2", "-f", "vob"}},
        ClipCase{"ps_few_stamps", ".mpg", "0.42", false,
                 {"-c:v", "mpeg2video", "-threads", "1", "-c:a", "mp2", "-f", "vob"}},
        ClipCase{"ps_interlaced", ".mpg", "0", true,
                 {"-c:v", "mpeg2video", "-threads", "1", "-flags", "+ildct+ilme", "-top", "1", "-q:v", "1", "-c:a",
                  "mp2", "-f", "vob"}},
        ClipCase{"avi", ".avi", "0", true, {"-c:v", "mpeg4", "-q:v", "2", "-c:a", "mp2"}},
        ClipCase{"webm", ".webm", "0", true, {"-c:v", "libvpx", "-b:v", "400k", "-g", "25", "-c:a", "libvorbis"}},
        ClipCase{"webm_streamed", ".webm", "0", true,
                 {"-c:v", "libvpx", "-b:v", "400k", "-g", "25", "-c:a", "libvorbis", "-live", "1"}},
        ClipCase{"flv_bframes", ".flv", "0", true,
                 {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "50", "-bf", "2", "-c:a", "aac"}},
        ClipCase{"mpeg1_ps", ".mpg", "0", true,
                 {"-c:v", "mpeg1video", "-threads", "1", "-q:v", "2", "-c:a", "mp2", "-f", "mpeg"},
                 3,
                 kTimesPlus},
        ClipCase{"mpeg1_ps_few_stamps", ".mpg", "0", false,
                 {"-s", "352x288", "-c:v", "mpeg1video", "-threads", "1", "-g", "15", "-bf", "2", "-c:a", "mp2", "-f",
                  "mpeg"},
                 8,
                 kMpeg1FewStampsTimes},
        ClipCase{"ts_damaged", ".ts", "0", true,
                 {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac", "-f", "mpegts"},
                 6,
                 {},
                 0.45,
                 0.49},
        ClipCase{"ts_bit_errors", ".ts", "0", true,
                 {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac", "-f", "mpegts"},
                 8,
                 {},
                 0.46,
                 0.54,
                 Damage::RandomBytes}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
