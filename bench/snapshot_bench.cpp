// The snapshot player on a 720p clip: opening it, seeking and grabbing a frame,
// decoding forward frame by frame, and the burst of twelve grabs 0.05 s apart
// that pausing takes (meant to stay well under a second in all): as bitmaps,
// as the dialog keeps them (JPEG pictures in its folder), and beside it the
// encoder writing the same twelve frames as JPEG pictures in one run.
#include "bench/support/run_program.h"
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "platform/window/window.h"
#include "snapshot/com_loader.h"
#include "snapshot/dshow_player.h"
#include "snapshot/snapshot_pictures.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double kBurstBase = 4.3;
constexpr int kBurstCount = 12;
constexpr double kBurstStep = 0.05;

// Ten seconds of 1280x720 H.264 at 25 fps with two-second GOPs and a tone.
const fs::path& Clip()
{
    static fs::path clip = [] {
        fs::path folder = fs::temp_directory_path() / ("daskeno-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        fs::path file = folder / "clip720.mp4";
        RunProgram({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=1280x720:rate=25:duration=10", "-f", "lavfi", "-i", "sine=duration=10", "-c:v",
                    "libx264", "-preset", "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", file.string()});
        return file;
    }();
    return clip;
}

struct Stage {
    Stage()
    {
        UseHeadlessBackend();
        ComLoaderInit(nullptr);
        window = CreateWindowEx(0, kPlainWindowClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 720, nullptr, nullptr,
                                nullptr, nullptr);
        owner.Attach(window);
        player.m_windowless = true;
    }
    ~Stage()
    {
        player.Stop();
        owner.Detach();
        DestroyWindow(window);
        ComLoaderTerm();
    }
    bool Open()
    {
        RECT rect{0, 0, 1280, 720};
        return SUCCEEDED(player.Open(Utf8ToWide(Clip().string()).c_str(), &owner, &rect));
    }
    void Seek(double seconds)
    {
        LONGLONG target = static_cast<LONGLONG>(seconds * 10'000'000.0);
        player.m_pMediaSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0);
    }
    HWND window = nullptr;
    CWnd owner;
    CDShowPlayer player;
};

void BM_Open(benchmark::State& state)
{
    Clip();
    Stage stage;
    for (auto _ : state) {
        if (!stage.Open())
            state.SkipWithError("the clip does not open");
        stage.player.Stop();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_SeekAndGrab(benchmark::State& state)
{
    Stage stage;
    if (!stage.Open()) {
        state.SkipWithError("the clip does not open");
        return;
    }
    stage.player.TogglePause();
    std::wstring file = Utf8ToWide((Clip().parent_path() / "grab.jpg").string());
    const double targets[] = {7.3, 1.1, 5.52, 3.04, 8.96, 0.2};
    size_t i = 0;
    for (auto _ : state) {
        stage.Seek(targets[i++ % std::size(targets)]);
        benchmark::DoNotOptimize(stage.player.GrabWindowlessImage(file.c_str()));
    }
}
BENCHMARK(BM_SeekAndGrab)->Unit(benchmark::kMillisecond);

void BM_ForwardDecoding(benchmark::State& state)
{
    Stage stage;
    if (!stage.Open()) {
        state.SkipWithError("the clip does not open");
        return;
    }
    stage.player.TogglePause();
    int frame = 0;
    for (auto _ : state) {
        if (frame >= 249) {
            state.PauseTiming();
            frame = 0;
            stage.Seek(0);
            state.ResumeTiming();
        }
        stage.Seek(++frame * 0.04);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ForwardDecoding)->Unit(benchmark::kMillisecond);

void BM_BurstOfTwelve(benchmark::State& state)
{
    Stage stage;
    if (!stage.Open()) {
        state.SkipWithError("the clip does not open");
        return;
    }
    stage.player.TogglePause();
    std::wstring file = Utf8ToWide((Clip().parent_path() / "burst.jpg").string());
    for (auto _ : state) {
        for (int i = 1; i <= kBurstCount; ++i) {
            stage.Seek(kBurstBase + kBurstStep * i);
            benchmark::DoNotOptimize(stage.player.GrabWindowlessImage(file.c_str()));
        }
        stage.Seek(kBurstBase);
    }
}
BENCHMARK(BM_BurstOfTwelve)->Unit(benchmark::kMillisecond)->UseRealTime();

// The burst as the dialog takes it: each frame grabbed and kept as a JPEG
// picture in the dialog's folder.
void BM_DialogBurstOfTwelve(benchmark::State& state)
{
    Stage stage;
    SnapshotPictureFolder pictures;
    if (!stage.Open() || !pictures.Create()) {
        state.SkipWithError("the clip does not open");
        return;
    }
    stage.player.TogglePause();
    for (auto _ : state) {
        for (int i = 1; i <= kBurstCount; ++i) {
            stage.Seek(kBurstBase + kBurstStep * i);
            SurfacePtr frame = stage.player.GrabWindowlessFrame();
            if (!frame || pictures.SaveNewPicture(*frame).empty())
                state.SkipWithError("no picture");
        }
        stage.Seek(kBurstBase);
    }
}
BENCHMARK(BM_DialogBurstOfTwelve)->Unit(benchmark::kMillisecond)->UseRealTime();

// The encoder's fastest way to the same twelve frames as JPEG pictures: a seek
// on the input and a rate filter picking one frame every 0.05 s.
void BM_EncoderBurstOfTwelve(benchmark::State& state)
{
    const fs::path pattern = Clip().parent_path() / "encoder_burst_%02d.jpg";
    const std::string fps = "fps=" + std::to_string(static_cast<int>(1 / kBurstStep));
    for (auto _ : state) {
        if (RunProgram({"/usr/bin/ffmpeg", "-v", "error", "-y", "-ss", std::to_string(kBurstBase + kBurstStep), "-i",
                        Clip().string(), "-an", "-vf", fps, "-frames:v", std::to_string(kBurstCount), "-q:v", "2",
                        pattern.string()}) != 0)
            state.SkipWithError("the encoder failed");
    }
}
BENCHMARK(BM_EncoderBurstOfTwelve)->Unit(benchmark::kMillisecond)->UseRealTime();


} // namespace
