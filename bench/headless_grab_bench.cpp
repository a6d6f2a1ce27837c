// A still taken without a window late in a long file, side by side with the
// encoder's own fastest seek-and-grab command on the same file and time (the
// goal: within one and a half times as long).
#include "platform/system/child_process.h"
#include "platform/system/utf8.h"
#include "snapshot/app_module_stillgrab.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kEncoder = "/usr/bin/ffmpeg";
// Ten minutes: the grab is taken at 80 %.
constexpr int kSeconds = 600;
constexpr double kAt = kSeconds * 0.8;

bool Run(const std::vector<std::string>& argv)
{
    ChildProcessSpec spec;
    spec.argv = argv;
    ChildProcess child;
    if (!child.Spawn(spec))
        return false;
    child.CloseInput();
    char buffer[4096];
    while (child.ReadOutput(buffer, sizeof buffer) != 0 && !child.HasEnded())
        child.WaitForOutputOrEnd(100);
    child.WaitForEnd(-1);
    return child.ExitCode().value_or(-1) == 0;
}

// Ten minutes of 1920x1080 H.264 at 25 fps with the encoder's usual key frame
// distance (ten seconds) and a tone; made once and kept for later runs.
const fs::path& Clip()
{
    static fs::path clip = [] {
        fs::path folder = fs::temp_directory_path() / ("daskeno-bench-" + std::to_string(getuid()));
        fs::create_directories(folder);
        fs::path file = folder / "clip1080_10min.mp4";
        if (fs::exists(file))
            return file;
        fs::path partial = folder / ("making-" + std::to_string(getpid()) + ".mp4");
        const std::string length = std::to_string(kSeconds);
        if (Run({kEncoder.string(), "-v", "error", "-y", "-f", "lavfi", "-i",
                 "testsrc2=size=1920x1080:rate=25:duration=" + length, "-f", "lavfi", "-i", "sine=duration=" + length,
                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", partial.string()}))
            fs::rename(partial, file);
        return file;
    }();
    return clip;
}

void BM_HeadlessGrabAt80Percent(benchmark::State& state)
{
    if (!fs::exists(Clip())) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    CAppModuleStillgrab module(kEncoder);
    const std::wstring out = PathText(Clip().parent_path() / "headless.jpg");
    for (auto _ : state) {
        if (module.CaptureImage(PathText(Clip()).c_str(), out.c_str(), static_cast<float>(kAt), nullptr) != S_OK)
            state.SkipWithError("the grab failed");
    }
}
BENCHMARK(BM_HeadlessGrabAt80Percent)->Unit(benchmark::kMillisecond)->Iterations(5);

// The encoder's fastest command: seek on the input, write one frame.
void BM_EncoderSeekAndGrabAt80Percent(benchmark::State& state)
{
    if (!fs::exists(Clip())) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    const std::string out = (Clip().parent_path() / "encoder.jpg").string();
    for (auto _ : state) {
        if (!Run({kEncoder.string(), "-v", "error", "-y", "-ss", std::to_string(kAt), "-i", Clip().string(),
                  "-frames:v", "1", out}))
            state.SkipWithError("the encoder failed");
    }
}
BENCHMARK(BM_EncoderSeekAndGrabAt80Percent)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
