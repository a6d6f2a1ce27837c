// Both ways of taking a still give the frame on screen at a time: the player
// after a seek and the encoder without a window. Every clip carries its frame
// number as a row of black and white bars, read back from the pictures, which
// must also be upright and of the shape the video shows at.
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "snapshot/app_module_stillgrab.h"
#include "snapshot/com_loader.h"
#include "snapshot/dshow_player.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

const fs::path kEncoder = "/usr/bin/ffmpeg";

// Ten bars across the upper half: bars 0..7 the frame number's bits (lowest
// first), bar 8 always white, bar 9 always black. The lower half is mid grey.
constexpr int kBars = 10;
const std::string kCounter = "geq=lum='if(lt(Y,H/2),255*if(lt(floor(X*10/W),8),mod(floor(N/pow(2,floor(X*10/W))),2),"
                             "eq(floor(X*10/W),8)),128)':cb=128:cr=128";

struct ClipCase {
    const char* name;
    // Clip making: the ffmpeg arguments before the output name.
    std::vector<std::string> make;
    int shownWidth, shownHeight;
    // The frame numbers in the file and their times in seconds from the first.
    int firstFrame, lastFrame;
    // The first frame a decoder can show (a file cut before its first key frame).
    int firstShown;
    std::function<double(int)> time;
    // Late grabs must read the file from a point near the frame, not from its start.
    bool seeksLate = false;
};

// Counter clip from a `color` source of `size` at `rate` for `seconds`, with
// `encode` options after the counter filter (and anything it adds to the chain).
std::vector<std::string> CounterClip(const std::string& size, const std::string& rate, int seconds,
                                     const std::string& extraFilters, const std::vector<std::string>& encode)
{
    std::string source = "color=c=black:size=" + size + ":rate=" + rate + ":duration=" + std::to_string(seconds);
    std::vector<std::string> args = {"-f", "lavfi", "-i", source, "-vf", "format=yuv420p," + kCounter + extraFilters};
    args.insert(args.end(), encode.begin(), encode.end());
    return args;
}

const std::vector<std::string> kH264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "12", "-x264-params",
                                        "scenecut=0", "-g", "25"};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<ClipCase> Cases()
{
    return {
        {"cfr25.mp4", CounterClip("320x240", "25", 4, "", kH264), 320, 240, 0, 99, 0, [](int n) { return n / 25.0; }},
        {"ntsc2997.mp4", CounterClip("320x240", "30000/1001", 4, "", kH264), 320, 240, 0, 119, 0,
         [](int n) { return n * 1001.0 / 30000.0; }},
        // Frames 0.64 and 1.36 frame times apart by turns.
        {"vfr.mkv",
         CounterClip("320x240", "25", 4, ",settb=1/1000,setpts=(N+0.36*mod(N\\,2))/25/TB",
                     Joined(kH264, {"-fps_mode", "vfr", "-enc_time_base:v", "1:1000"})),
         320, 240, 0, 99, 0, [](int n) { return std::round(1000 * (n + 0.36 * (n % 2)) / 25) / 1000; }},
        // Stored lying on its side, turned upright by its display matrix.
        {"phone.mp4", CounterClip("240x320", "25", 4, ",transpose=clock", kH264), 240, 320, 0, 99, 0,
         [](int n) { return n / 25.0; }},
        // 720x576 of 16:15 pixels shows at 768x576.
        {"pal_sar.mp4", CounterClip("720x576", "25", 4, ",setsar=16/15", kH264), 768, 576, 0, 99, 0,
         [](int n) { return n / 25.0; }},
        // One encoder thread: with two, the stream reads 3.72 s long instead of 3.96 s.
        {"program.mpg",
         CounterClip("320x240", "25", 4, "", {"-c:v", "mpeg2video", "-threads", "1", "-q:v", "2", "-g", "15", "-bf", "2", "-f", "vob"}),
         320, 240, 0, 99, 0, [](int n) { return n / 25.0; }},
        // Long enough that a late grab starts well into the file: frames stamped
        // only now and then, counted from where the reading starts.
        {"program_long.mpg",
         CounterClip("320x240", "25", 24, "", {"-c:v", "mpeg2video", "-threads", "1", "-q:v", "2", "-g", "15", "-bf", "2", "-f", "vob"}),
         320, 240, 0, 599, 0, [](int n) { return n / 25.0; }, true},
    };
}

// The transport stream cut at frame 32 of a clip with key frames every 50:
// frames 32 to 49 cannot be decoded, frame 50 is the first shown.
ClipCase LateKeyCase()
{
    return {"late_key.ts", {}, 320, 240, 32, 149, 50, [](int n) { return (n - 32) / 25.0; }};
}

fs::path MakeClip(const ClipCase& c)
{
    if (std::string(c.name) == "phone.mp4") {
        // The encoder writes a display matrix only when it copies the stream.
        fs::path lying = Clip("counter_lying.mp4", c.make);
        if (lying.empty())
            return {};
        return Clip("counter_phone.mp4", {"-i", lying.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"});
    }
    if (std::string(c.name) != "late_key.ts")
        return Clip(std::string("counter_") + c.name, c.make);
    fs::path whole = Clip("counter_whole_gop50.ts",
                          CounterClip("320x240", "25", 6, "",
                                      {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "12", "-x264-params",
                                       "scenecut=0", "-g", "50", "-bf", "0", "-f", "mpegts"}));
    if (whole.empty())
        return {};
    return Clip("counter_late_key.ts", {"-i", whole.string(), "-ss", "1.28", "-c", "copy", "-copyinkf", "-f", "mpegts"});
}

// The frame on screen at `seconds`: the last shown frame starting at or before it.
int FrameAt(const ClipCase& c, double seconds)
{
    int shown = c.firstShown;
    for (int n = c.firstShown; n <= c.lastFrame; ++n)
        if (c.time(n) <= seconds + 1e-9)
            shown = n;
    return shown;
}

int Luma(std::uint32_t pixel)
{
    int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// The frame number the picture carries; -1 when the bars are not where an
// upright picture has them.
int ReadCounter(const Surface& picture)
{
    const int w = picture.Width(), h = picture.Height();
    if (w < kBars || h < 4)
        return -1;
    int grey = Luma(picture.Pixel(w / 2, 3 * h / 4));
    if (grey < 90 || grey > 170)
        return -1;
    int bits[kBars];
    for (int bar = 0; bar < kBars; ++bar) {
        int luma = Luma(picture.Pixel((2 * bar + 1) * w / (2 * kBars), h / 4));
        if (luma > 90 && luma < 170)
            return -1;
        bits[bar] = luma >= 170 ? 1 : 0;
    }
    if (bits[8] != 1 || bits[9] != 0)
        return -1;
    int number = 0;
    for (int bar = 7; bar >= 0; --bar)
        number = number * 2 + bits[bar];
    return number;
}

class GrabPathsTest : public ::testing::TestWithParam<ClipCase> {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        ComLoaderInit(nullptr);
    }
    void TearDown() override { ComLoaderTerm(); }
};

TEST_P(GrabPathsTest, BothPathsGiveTheFrameOnScreen)
{
    const ClipCase& c = GetParam();
    fs::path clip = MakeClip(c);
    ASSERT_FALSE(clip.empty());
    const double last = c.time(c.lastFrame);
    const double step = c.time(c.lastFrame) - c.time(c.lastFrame - 1);
    // Start, 1 s, 2 s, the middle, and inside the last frame's display time.
    const double times[] = {0.0, 1.0, 2.0, last / 2, last + step / 2};

    CDShowPlayer player;
    PlayerWindow window(player, 800, 600);
    RecordingSink sink;
    player.m_pSink = &sink;
    player.m_windowless = true;
    RECT rect{0, 0, 320, 240};
    ASSERT_EQ(player.Open(Utf8ToWide(clip.string()).c_str(), &window, &rect), S_OK);
    ASSERT_EQ(player.TogglePause(), S_OK);
    ASSERT_EQ(sink.Count(Report::Kind::VideoSize), 1);
    for (const Report& r : sink.reports) {
        if (r.kind == Report::Kind::VideoSize) {
            EXPECT_EQ((SIZE{r.width, r.height}), (SIZE{c.shownWidth, c.shownHeight}));
        }
    }

    CAppModuleStillgrab module(kEncoder);
    fs::path folder = FreshFolder(std::string("grab_paths_") + c.name);
    for (double t : times) {
        const int expected = FrameAt(c, t);
        const std::string at = std::to_string(t);
        LONGLONG target = std::llround(t * 10'000'000.0);
        ASSERT_EQ(player.m_pMediaSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
        fs::path played = folder / ("played_" + at + ".bmp");
        ASSERT_TRUE(player.GrabWindowlessImage(Utf8ToWide(played.string()).c_str())) << at;
        SurfacePtr fromPlayer = ReadBitmapFile(played);
        ASSERT_NE(fromPlayer, nullptr) << at;

        fs::path captured = folder / ("captured_" + at + ".jpg");
        SIZE size{};
        ASSERT_EQ(module.CaptureImage(PathText(clip).c_str(), PathText(captured).c_str(), static_cast<float>(t), &size),
                  S_OK)
            << at;
        SurfacePtr fromEncoder = LoadPicture(captured);
        ASSERT_NE(fromEncoder, nullptr) << at;

        // A still asked for at the start of a file over ten seconds long is
        // taken one second in, past any black opening.
        const int expectedCaptured = t <= 0.001 && last > 10 ? FrameAt(c, 1.0) : expected;
        for (const Surface* picture : {fromPlayer.get(), fromEncoder.get()}) {
            const bool played = picture == fromPlayer.get();
            const char* path = played ? " played" : " captured";
            EXPECT_EQ((SIZE{picture->Width(), picture->Height()}), (SIZE{c.shownWidth, c.shownHeight})) << at << path;
            EXPECT_EQ(ReadCounter(*picture), (played ? expected : expectedCaptured) % 256) << at << path;
        }
        EXPECT_EQ(size, (SIZE{c.shownWidth, c.shownHeight})) << at;
        if (c.seeksLate && t >= last / 2) {
            // What the encoder is told before its input moves where it starts reading.
            const std::wstring& command = module.Capture().LastCommand();
            const std::wstring beforeInput = command.substr(0, command.find(L" -i "));
            EXPECT_TRUE(beforeInput.find(L" -ss ") != std::wstring::npos ||
                        beforeInput.find(L" -skip_initial_bytes ") != std::wstring::npos)
                << at << " " << WideToUtf8(command);
        }
    }
    player.Stop();
}

std::vector<ClipCase> AllCases()
{
    std::vector<ClipCase> all = Cases();
    all.push_back(LateKeyCase());
    return all;
}

INSTANTIATE_TEST_SUITE_P(Clips, GrabPathsTest, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == '.')
            ch = '_';
    return name;
});

// Past the end of the last frame's display time there is no frame to take.
TEST(GrabPathsEndTest, NoFrameAfterTheLastOnesDisplayTime)
{
    ClipCase c = Cases().front();
    fs::path clip = MakeClip(c);
    ASSERT_FALSE(clip.empty());
    CAppModuleStillgrab module(kEncoder);
    fs::path out = FreshFolder("grab_paths_after_end") / "frame.jpg";
    EXPECT_EQ(module.CaptureImage(PathText(clip).c_str(), PathText(out).c_str(), 4.01f, nullptr), E_FAIL);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(module.Capture().RunCount(), 0);
}

} // namespace
