// A still taken without a window at 10, 50 and 80 % of a long file, side by
// side with the encoder's own fastest seek-and-grab command on the same file
// and time (the goal: within 1.2 times as long). Each round takes both, one
// after the other, so load on the machine weighs on both alike; the row shows
// the best of the rounds of each and their ratio. A module keeps what it read
// of a file for its next grabs; a grab by a module new to the file is shown
// beside them (fresh_ms, fresh_ratio). The clips (ten minutes of
// 1080p) are made on the first run from a ten-second piece repeated, and kept
// in the temporary folder for later runs.
#include "bench/support/run_program.h"
#include "platform/system/utf8.h"
#include "snapshot/app_module_stillgrab.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kEncoder = "/usr/bin/ffmpeg";
// Ten minutes, made of one piece repeated (the piece starts with a key frame).
constexpr int kSeconds = 600;
constexpr int kPieceSeconds = 10;

struct ClipKind {
    const char* name;
    // The encoding after the two lavfi inputs (1080p pictures and a tone).
    std::vector<std::string> encode;
};

// H.264 in MP4 with the encoder's usual key frame distance (ten seconds), and
// an MPEG-2 program stream as a DVD camera or recorder writes it (key frames
// twice a second, not every frame stamped).
const ClipKind kMp4{"clip1080_10min.mp4",
                    {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}};
const ClipKind kProgramStream{"clip1080_10min.mpg",
                              {"-c:v", "mpeg2video", "-b:v", "8M", "-g", "12", "-bf", "2", "-pix_fmt", "yuv420p",
                               "-c:a", "mp2", "-f", "vob"}};

fs::path BenchFolder()
{
    fs::path folder = fs::temp_directory_path() / ("daskeno-bench-" + std::to_string(getuid()));
    fs::create_directories(folder);
    return folder;
}

// The clip, made once and kept; empty when it could not be made.
fs::path MakeClip(const ClipKind& kind)
{
    fs::path file = BenchFolder() / kind.name;
    if (fs::exists(file))
        return file;
    const std::string tag = "making-" + std::to_string(getpid()) + "-";
    fs::path piece = BenchFolder() / (tag + "piece-" + kind.name);
    fs::path partial = BenchFolder() / (tag + kind.name);
    const std::string length = std::to_string(kPieceSeconds);
    std::vector<std::string> argv = {kEncoder.string(), "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=size=1920x1080:rate=25:duration=" + length, "-f", "lavfi", "-i",
                                     "sine=duration=" + length};
    argv.insert(argv.end(), kind.encode.begin(), kind.encode.end());
    argv.push_back(piece.string());
    std::error_code ignored;
    const bool made =
        RunProgram(argv) == 0 &&
        RunProgram({kEncoder.string(), "-v", "error", "-y", "-stream_loop", std::to_string(kSeconds / kPieceSeconds - 1),
                    "-i", piece.string(), "-c", "copy", partial.string()}) == 0;
    fs::remove(piece, ignored);
    if (!made) {
        fs::remove(partial, ignored);
        return {};
    }
    fs::rename(partial, file, ignored);
    return fs::exists(file) ? file : fs::path();
}

template <class Work>
double Milliseconds(Work work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Best(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void BM_HeadlessGrabBesideEncoder(benchmark::State& state, const ClipKind& kind, int percent)
{
    const double at = kSeconds * percent / 100.0;
    const fs::path clip = MakeClip(kind);
    if (clip.empty()) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    CAppModuleStillgrab module(kEncoder);
    const std::wstring file = PathText(clip);
    const std::wstring headlessOut = PathText(BenchFolder() / "headless.jpg");
    const std::vector<std::string> encoderCommand = {kEncoder.string(), "-v", "error", "-y", "-ss",
                                                     std::to_string(at), "-i", clip.string(), "-frames:v", "1",
                                                     (BenchFolder() / "encoder.jpg").string()};
    auto headless = [&] {
        if (module.CaptureImage(file.c_str(), headlessOut.c_str(), static_cast<float>(at), nullptr) != S_OK)
            state.SkipWithError("the grab failed");
    };
    auto encoder = [&] {
        if (RunProgram(encoderCommand) != 0)
            state.SkipWithError("the encoder failed");
    };
    // One untimed round first: both then read a file the system has cached.
    headless();
    encoder();

    auto fresh = [&] {
        CAppModuleStillgrab newModule(kEncoder);
        if (newModule.CaptureImage(file.c_str(), headlessOut.c_str(), static_cast<float>(at), nullptr) != S_OK)
            state.SkipWithError("the grab failed");
    };

    std::vector<double> headlessMs, freshMs, encoderMs;
    for (auto _ : state) {
        headlessMs.push_back(Milliseconds(headless));
        freshMs.push_back(Milliseconds(fresh));
        encoderMs.push_back(Milliseconds(encoder));
    }
    const double ours = Best(headlessMs), first = Best(freshMs), theirs = Best(encoderMs);
    state.counters["headless_ms"] = ours;
    state.counters["fresh_ms"] = first;
    state.counters["encoder_ms"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["fresh_ratio"] = theirs > 0 ? first / theirs : 0;
}
#define GRAB_AT(kind, clip, percent)                                                                      \
    BENCHMARK_CAPTURE(BM_HeadlessGrabBesideEncoder, kind##_at_##percent, clip, percent)                   \
        ->Unit(benchmark::kMillisecond)                                                                   \
        ->UseRealTime()                                                                                   \
        ->Iterations(5)
GRAB_AT(mp4_h264, kMp4, 10);
GRAB_AT(mp4_h264, kMp4, 50);
GRAB_AT(mp4_h264, kMp4, 80);
GRAB_AT(program_stream, kProgramStream, 10);
GRAB_AT(program_stream, kProgramStream, 50);
GRAB_AT(program_stream, kProgramStream, 80);

} // namespace
