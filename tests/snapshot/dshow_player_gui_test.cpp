// The snapshot player on the headless window backend: the graphs it builds
// (and how it falls back when classes are missing), progress and end of play
// on the test clock, seeking while paused, grabs, and the frame drawn into
// its window.
#include "platform/media/class_registry.h"
#include "platform/media/media_classes.h"
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "platform/window/window.h"
#include "snapshot/com_loader.h"
#include "snapshot/dshow_player.h"
#include "snapshot/progress_timers.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace snapshot_test;
using Kind = Report::Kind;

namespace {

// Gathers the display name of each filter in the graph, in enumeration order; a null graph or a
// failed enumeration gives an empty list rather than an error, so tests on a graph that was never
// built simply find no names.
std::vector<std::wstring> FilterNames(IGraphBuilder* graph)
{
    std::vector<std::wstring> names;
    IEnumFilters* filters = nullptr;
    if (!graph || FAILED(graph->EnumFilters(&filters)))
        return names;
    IBaseFilter* f = nullptr;
    // Next returns S_OK only when it filled the one requested slot, so the loop ends at S_FALSE
    // once the enumerator runs out.
    while (filters->Next(1, &f, nullptr) == S_OK) {
        FILTER_INFO info{};
        f->QueryFilterInfo(&info);
        // QueryFilterInfo hands back an added reference to the owning graph in pGraph; releasing
        // it here and releasing each filter keeps the graph's reference count balanced, so the
        // player can still free the graph on teardown.
        if (info.pGraph)
            info.pGraph->Release();
        names.push_back(info.achName);
        f->Release();
    }
    filters->Release();
    return names;
}

bool Has(const std::vector<std::wstring>& names, const std::wstring& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void SeekTo(CDShowPlayer& player, double seconds)
{
    // Converts seconds to 100-nanosecond reference-time units rounded to the nearest unit; for 0.4
    // s, 4,000,000 plus 0.5 truncates to 4,000,000, the exact position the paused-seek test reads
    // back.
    LONGLONG target = static_cast<LONGLONG>(seconds * 10'000'000.0 + 0.5);
    // The stop pointer is null with no positioning flag, so only the current position moves; a
    // failing ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(player.m_pMediaSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend is kept so tests can move its clock with Advance and drive the player's
        // timers deterministically.
        backend = &UseHeadlessBackend();
        ComLoaderInit(nullptr);
        folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        RestoreAllMediaClasses();
        ComLoaderTerm();
    }

    // Opens `clip` windowless in a window of its own, in the rectangle.
    HRESULT OpenIn(CDShowPlayer& player, PlayerWindow& window, const fs::path& clip, RECT rect = {40, 30, 200, 150})
    {
        // Windowless mode and the sink must be set before Open, because opening already reports
        // the video size and length to the sink.
        player.m_windowless = true;
        player.m_pSink = &sink;
        return player.Open(Utf8ToWide(clip.string()).c_str(), &window, &rect);
    }

    SurfacePtr Grab(CDShowPlayer& player, bool windowless = true)
    {
        // Any grab left by an earlier call is deleted first, so a failed grab cannot read back a
        // stale file; a failed grab call returns null.
        fs::path file = folder / "grab.jpg";
        fs::remove(file);
        std::wstring path = Utf8ToWide(file.string());
        // The windowless grab needs a windowless control, while the basic video grab works on
        // graphs without one.
        BOOL ok = windowless ? player.GrabWindowlessImage(path.c_str()) : player.GrabBasicVideoImage(path.c_str());
        return ok ? ReadBitmapFile(file) : nullptr;
    }

    HeadlessBackend* backend = nullptr;
    fs::path folder;
    RecordingSink sink;
};

struct GraphCase {
    const char* name;
    const char* clip;       // a standard clip
    const char* fileName;   // the name the clip is opened under
    // Classes made unavailable for the duration of the case, to force the player's fallback paths.
    std::vector<CLSID> withdrawn;
    // Expected value of m_renderedBySystem once the clip is open.
    bool bySystem;
    std::vector<std::wstring> present;
    std::vector<std::wstring> absent;
    int windowless;  // 9, 7 or 0 (no windowless control)
};

class GraphBuildTest : public PlayerTest, public ::testing::WithParamInterface<GraphCase> {};

TEST_P(GraphBuildTest, BuildsTheChainOrFallsBack)
{
    const GraphCase& c = GetParam();
    fs::path clip = folder / c.fileName;
    // The clip is copied under the case's file name, so only the name differs; for example an MP4
    // opened as clip.avi.part is expected to bring in the Avi Splitter.
    fs::copy_file(StandardClip(c.clip), clip);
    ScopedClassWithdrawal withdrawn(c.withdrawn);
    CDShowPlayer player;
    PlayerWindow window(player);
    ASSERT_EQ(OpenIn(player, window, clip), S_OK);
    EXPECT_EQ(player.m_renderedBySystem, c.bySystem);
    auto names = FilterNames(player.m_pGraph);
    for (const auto& n : c.present)
        EXPECT_TRUE(Has(names, n)) << WideToUtf8(n);
    for (const auto& n : c.absent)
        EXPECT_FALSE(Has(names, n)) << WideToUtf8(n);
    // At most one of the two windowless controls is set, and which one matches the case's 9 or 7;
    // 0 expects neither.
    EXPECT_EQ(player.m_pVmr9Control != nullptr, c.windowless == 9);
    EXPECT_EQ(player.m_pVmr7Control != nullptr, c.windowless == 7);
    // Every graph shows the video: through the windowless control where there
    // is one, else through basic video.
    SurfacePtr picture = Grab(player, c.windowless != 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 160);
    EXPECT_EQ(picture->Height(), 120);
    // With no windowless control, the windowless grab must fail instead of producing a picture.
    if (c.windowless == 0) {
        EXPECT_FALSE(player.GrabWindowlessImage(Utf8ToWide((folder / "none.jpg").string()).c_str()));
    }
    int width = 0, height = 0;
    EXPECT_EQ(player.GetVideoSize(&width, &height), S_OK);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    player.Stop();
}

const std::vector<std::wstring> kMp4Chain = {L"Znt Async Source", L"MP4 Splitter", L"MPC AudioDecoder",
                                            L"MPC VideoDecoder", L"DirectSound Renderer", L"Video Mixing Render 9"};

// The fallback cases: withdrawing only the version 9 mixing renderer leads to the version 7 one,
// withdrawing both leads to the plain renderer with no windowless control, and a missing source,
// audio decoder or sound renderer leaves system rendering without the MP4 Splitter.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphBuildTest,
    ::testing::Values(
        GraphCase{"Mp4Chain", "clip.mp4", "clip.mp4", {}, false, kMp4Chain, {L"Zintar H264  Decoder"}, 9},
        GraphCase{"AviVideoTheFirstDecoderRefuses", "clip.avi", "clip.AVI", {}, false,
                  {L"Avi Splitter", L"MPC VideoDecoder"}, {L"Zintar Video Decoder"}, 9},
        GraphCase{"ProgramStream", "clip.mpg", "clip.mpg", {}, false, {L"Mpeg2 Splitter", L"Zintar Video Decoder"},
                  {L"MPC VideoDecoder"}, 9},
        GraphCase{"AsfSplitterReadsTheFile", "clip.wmv", "clip.wmv", {}, false, {L"ASF Splitter", L"MPC VideoDecoder"},
                  {L"Znt Async Source"}, 9},
        GraphCase{"WebmTakesTheMatroskaChain", "clip.webm", "clip.webm", {}, false,
                  {L"Znt Async Source", L"Mkv Splitter", L"MPC VideoDecoder", L"Video Mixing Render 9"}, {}, 9},
        GraphCase{"PartlyDownloaded", "clip.mp4", "clip.avi.part", {}, false, {L"Avi Splitter"}, {}, 9},
        GraphCase{"NoChainForPart", "clip.mp4", "clip.part", {}, true, {}, {L"MP4 Splitter"}, 0},
        GraphCase{"NoChainForIvf", "clip.mp4", "clip.ivf", {}, true, {}, {L"MP4 Splitter"}, 0},
        GraphCase{"NoAudioDecoder", "clip.mkv", "clip.mkv", {CLSID_MPCAudioDecoder}, true, {}, {L"Mkv Splitter"}, 0},
        GraphCase{"NoSoundDevice", "clip.mp4", "clip.mp4", {CLSID_DSoundRender}, true, {}, {L"MP4 Splitter"}, 0},
        GraphCase{"NoFirstSource", "clip.mp4", "clip.mp4", {CLSID_ZntAsyncSource}, true, {}, {L"MP4 Splitter"}, 0},
        GraphCase{"NoMixingRenderer9", "clip.mp4", "clip.mp4", {CLSID_VideoMixingRenderer9}, false,
                  {L"Video Mixing Render"}, {L"Video Mixing Render 9"}, 7},
        GraphCase{"NoMixingRenderers", "clip.mp4", "clip.mp4",
                  {CLSID_VideoMixingRenderer9, CLSID_VideoMixingRenderer}, false, {L"Video Renderer"}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, OpenNeedsAnOwner)
{
    CDShowPlayer player;
    RECT rect{0, 0, 10, 10};
    // Without an owner window, Open rejects the call with E_INVALIDARG before any graph is made.
    EXPECT_EQ(player.Open(L"/nonexistent.mp4", nullptr, &rect), E_INVALIDARG);
    EXPECT_EQ(player.m_pGraph, nullptr);
}

TEST_F(PlayerTest, AFileThatCannotBeReadFailsToOpen)
{
    CDShowPlayer player;
    PlayerWindow window(player);
    EXPECT_TRUE(FAILED(OpenIn(player, window, folder / "missing.mp4")));
    EXPECT_EQ(player.m_pGraph, nullptr);
    // A failed open must leave no progress timer registered for the player.
    EXPECT_TRUE(ProgressTimerRecords().empty());
}

// A clip whose header names its length, and one written as a stream (as a
// live or browser recording is), whose header names none.
struct LengthCase {
    const char* name;
    const char* clip;  // a standard clip
};

class ProgressTest : public PlayerTest, public ::testing::WithParamInterface<LengthCase> {};

// On the test clock the first progress report comes at about 1 s and the second at about 2 s; the
// percent is truncated, so 1.0 s of a 3.0 s clip gives 33. Past 3 s, End is reported once, the
// graph is released and the timer removed, so two more seconds add no second End.
TEST_P(ProgressTest, ProgressEverySecondAndTheEndOnTheTestClock)
{
    CDShowPlayer player;
    PlayerWindow window(player);
    const fs::path clip = StandardClip(GetParam().clip);
    ASSERT_FALSE(clip.empty());
    ASSERT_EQ(OpenIn(player, window, clip), S_OK);
    ASSERT_EQ(sink.Count(Kind::VideoSize), 1);
    EXPECT_EQ(sink.reports[0].width, 160);
    EXPECT_EQ(sink.reports[0].height, 120);
    ASSERT_EQ(sink.Count(Kind::Length), 1);
    // Both clips must yield a length of about three seconds, including the one whose header names
    // no length.
    EXPECT_NEAR(player.m_length, 3.0, 0.1);

    backend->Advance(1000);
    ASSERT_EQ(sink.Count(Kind::Position), 1);
    EXPECT_NEAR(sink.reports.back().seconds, 1.0, 0.05);
    EXPECT_EQ(sink.reports.back().percent, static_cast<int>(sink.reports.back().seconds / player.m_length * 100));
    backend->Advance(1000);
    ASSERT_EQ(sink.Count(Kind::Position), 2);
    EXPECT_NEAR(sink.reports.back().seconds, 2.0, 0.05);
    EXPECT_EQ(sink.Count(Kind::End), 0);
    backend->Advance(1100);
    EXPECT_EQ(sink.Count(Kind::End), 1);
    EXPECT_EQ(player.m_pGraph, nullptr);
    EXPECT_TRUE(ProgressTimerRecords().empty());
    backend->Advance(2000);
    EXPECT_EQ(sink.Count(Kind::End), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ProgressTest,
    ::testing::Values(LengthCase{"Mp4", "clip.mp4"}, LengthCase{"WebmWrittenAsAStream", "clip.webm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, EndOfStreamFromTheGraphEndsPlay)
{
    // A 0.6 s clip at 25 frames per second has 15 frames, short enough for its end to arrive
    // before the first one-second progress tick.
    fs::path clip = Clip("short.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=0.6", "-c:v", "libx264",
                                       "-pix_fmt", "yuv420p"});
    CDShowPlayer player;
    PlayerWindow window(player);
    ASSERT_EQ(OpenIn(player, window, clip), S_OK);
    backend->Advance(800);  // past the end, before the first progress tick
    // With no tick yet, the single End report can only have come from the graph's own
    // end-of-stream event.
    EXPECT_EQ(sink.Count(Kind::Position), 0);
    EXPECT_EQ(sink.Count(Kind::End), 1);
    EXPECT_EQ(player.m_pGraph, nullptr);
}

TEST_F(PlayerTest, PauseHoldsTheReportsAndPlayGoesOnWhereItWas)
{
    CDShowPlayer player;
    PlayerWindow window(player);
    ASSERT_EQ(OpenIn(player, window, StandardClip("clip.mp4")), S_OK);
    backend->Advance(1000);
    ASSERT_EQ(sink.Count(Kind::Position), 1);
    ASSERT_EQ(player.TogglePause(), S_OK);
    EXPECT_TRUE(player.m_paused);
    // One report of where the pause stopped, then none while it holds.
    ASSERT_EQ(sink.Count(Kind::Position), 2);
    const double pausedAt = sink.reports.back().seconds;
    EXPECT_GE(pausedAt, 1.0);
    backend->Advance(5000);
    EXPECT_EQ(sink.Count(Kind::Position), 2);
    EXPECT_EQ(sink.Count(Kind::End), 0);
    ASSERT_EQ(player.TogglePause(), S_OK);
    EXPECT_FALSE(player.m_paused);
    backend->Advance(1000);
    ASSERT_EQ(sink.Count(Kind::Position), 3);
    // After resuming, one more second must land between 1 and about 2 s, so the paused time was
    // not counted as played.
    EXPECT_GT(sink.reports.back().seconds, 1.0);
    EXPECT_LE(sink.reports.back().seconds, 2.05);
}

TEST_F(PlayerTest, SeekWhilePausedMakesTheTargetFrameCurrentAtOnce)
{
    CDShowPlayer player;
    PlayerWindow window(player);
    ASSERT_EQ(OpenIn(player, window, StandardClip("clip.mpg")), S_OK);
    ASSERT_EQ(player.TogglePause(), S_OK);
    SeekTo(player, 0.4);
    SurfacePtr early = Grab(player);
    SeekTo(player, 1.6);
    SurfacePtr late = Grab(player);
    SeekTo(player, 0.4);
    SurfacePtr again = Grab(player);
    ASSERT_TRUE(early && late && again);
    // A PSNR below 30 shows the frames at 0.4 s and 1.6 s really differ, while returning to 0.4 s
    // must reproduce the first frame exactly (PSNR 100).
    EXPECT_LT(Psnr(*early, *late), 30.0);
    EXPECT_EQ(Psnr(*early, *again), 100.0);
    LONGLONG position = 0;
    player.m_pMediaSeeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, 4'000'000);
}

TEST_F(PlayerTest, TheWindowShowsTheFrameInThePlayersRectangle)
{
    CDShowPlayer player;
    PlayerWindow window(player);
    RECT rect{40, 30, 200, 150};
    ASSERT_EQ(OpenIn(player, window, StandardClip("clip.mp4"), rect), S_OK);
    ASSERT_EQ(player.TogglePause(), S_OK);
    SeekTo(player, 1.0);
    SurfacePtr grabbed = Grab(player);
    ASSERT_NE(grabbed, nullptr);
    SurfacePtr frame = CaptureWindowFrame(window.m_hWnd);
    ASSERT_NE(frame, nullptr);
    auto shown = Surface::Create(rect.Width(), rect.Height());
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x)
            shown->SetPixel(x, y, frame->Pixel(rect.left + x, rect.top + y) | 0xFF000000u);
    EXPECT_GT(Psnr(*shown, *grabbed), 45.0);
    // Outside the rectangle the window is not covered.
    EXPECT_NE(frame->Pixel(rect.left - 1, rect.top) | 0xFF000000u, grabbed->Pixel(0, 0));
}

TEST_F(PlayerTest, PercentIsZeroForAFileWithoutLength)
{
    CDShowPlayer player;
    player.m_pSink = &sink;
    // With no graph opened the length is zero, so one tick reports position with percent 0 instead
    // of dividing by the length, and then reports the end.
    player.OnProgressTimer(0);
    ASSERT_EQ(sink.reports.size(), 2u);
    EXPECT_EQ(sink.reports[0].kind, Kind::Position);
    EXPECT_EQ(sink.reports[0].percent, 0);
    EXPECT_EQ(sink.reports[1].kind, Kind::End);
}

TEST_F(PlayerTest, OneProgressTimerPerPlayer)
{
    CDShowPlayer first, second;
    // Adding a timer twice for the same player keeps a single record, tagged with the player's
    // instance number shifted left by 24 bits.
    AddProgressTimer(&first);
    AddProgressTimer(&first);
    AddProgressTimer(&second);
    ASSERT_EQ(ProgressTimerRecords().size(), 2u);
    EXPECT_EQ(ProgressTimerRecords()[0].tag, first.m_instance << 24);
    // Removing one player's timers leaves the other player's record alone; StopProgressTimer then
    // clears the remaining one.
    RemoveProgressTimers(&first);
    ASSERT_EQ(ProgressTimerRecords().size(), 1u);
    EXPECT_EQ(ProgressTimerRecords()[0].owner, &second);
    StopProgressTimer(&second);
    EXPECT_TRUE(ProgressTimerRecords().empty());
}

} // namespace
