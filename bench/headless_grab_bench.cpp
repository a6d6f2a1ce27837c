// A still taken without a window late in a long file, side by side with the
// encoder's own fastest seek-and-grab command on the same file and time (the
// goal: within one and a half times as long).
#include "bench/support/run_program.h"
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
        if (RunProgram({kEncoder.string(), "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=1920x1080:rate=25:duration=" + length, "-f", "lavfi", "-i",
                        "sine=duration=" + length, "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                        "-c:a", "aac", partial.string()}) == 0)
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
        if (RunProgram({kEncoder.string(), "-v", "error", "-y", "-ss", std::to_string(kAt), "-i", Clip().string(),
                        "-frames:v", "1", out}) != 0)
            state.SkipWithError("the encoder failed");
    }
}
BENCHMARK(BM_EncoderSeekAndGrabAt80Percent)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
