// The snapshot player on a 720p clip: opening it, seeking and grabbing a frame,
// decoding forward frame by frame, and the burst of twelve grabs 0.05 s apart
// that pausing takes (meant to stay well under a second in all).
#include "platform/system/child_process.h"
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "platform/window/window.h"
#include "snapshot/com_loader.h"
#include "snapshot/dshow_player.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Ten seconds of 1280x720 H.264 at 25 fps with two-second GOPs and a tone.
const fs::path& Clip()
{
    static fs::path clip = [] {
        fs::path folder = fs::temp_directory_path() / ("daskeno-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        fs::path file = folder / "clip720.mp4";
        ChildProcessSpec spec;
        spec.argv = {"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=size=1280x720:rate=25:duration=10", "-f", "lavfi", "-i", "sine=duration=10",
                     "-c:v", "libx264", "-preset", "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac",
                     file.string()};
        ChildProcess child;
        if (child.Spawn(spec)) {
            child.CloseInput();
            char buffer[4096];
            while (child.ReadOutput(buffer, sizeof buffer) != 0 && !child.HasEnded())
                child.WaitForOutputOrEnd(100);
            child.WaitForEnd(-1);
        }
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
    double base = 4.3;
    for (auto _ : state) {
        for (int i = 1; i <= 12; ++i) {
            stage.Seek(base + 0.05 * i);
            benchmark::DoNotOptimize(stage.player.GrabWindowlessImage(file.c_str()));
        }
        stage.Seek(base);
    }
}
BENCHMARK(BM_BurstOfTwelve)->Unit(benchmark::kMillisecond);


} // namespace
