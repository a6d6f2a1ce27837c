// Helpers for the snapshot tests: media clips made with ffmpeg once and shared
// by the test processes, a sink that records the player's reports, a window
// to play in, bitmap files read back, and picture comparison.
#pragma once

#include "interfaces/play_event_sink.h"
#include "platform/graphics/surface.h"
#include "platform/window/cwnd.h"
#include "snapshot/dshow_player.h"

#include <filesystem>
#include <string>
#include <vector>

namespace snapshot_test {

// Runs a program (argv[0] a full path) and answers its exit code, -1 when it
// could not start.
int RunProgram(const std::vector<std::string>& argv);

// A clip made by ffmpeg with `arguments` (inputs and options, no output name)
// into a folder shared by the test processes; made once.
std::filesystem::path Clip(const std::string& name, const std::vector<std::string>& arguments);
// How a stretch of a file is damaged: its transport packets lost to zero bytes,
// or its bytes overwritten with random ones (bit errors, packets cut anywhere).
enum class Damage { ZeroedPackets, RandomBytes };
// A copy of the transport stream `clip` as a damaged transfer leaves it: the
// stretch from `from` to `to` (fractions of the file) damaged as `damage` says,
// random bytes from a fixed seed; made once, like a clip.
std::filesystem::path DamagedTransportStream(const std::filesystem::path& clip, const std::string& name, double from,
                                             double to, Damage damage);
// A digest of each picture ffmpeg decodes from the first video stream of
// `clip`, in the order it gives them; empty when ffmpeg fails.
std::vector<std::string> FrameDigests(const std::filesystem::path& clip);
// Three seconds of testsrc2 at 25 fps, 160x120, with a tone, in the container
// and codecs of `name`'s extension: .mp4 (H.264), .mpg (MPEG-2 program stream,
// 15-frame GOPs), .ts (H.264), .avi (MPEG-4), .wmv (WMV2), .mkv (H.264).
std::filesystem::path StandardClip(const std::string& name, int width = 160, int height = 120);
// The frames ffmpeg itself decodes as numbers first .. first + count - 1 (from
// 0) of a clip whose frames are width x height; empty when ffmpeg fails.
std::vector<SurfacePtr> ReferenceFrames(const std::filesystem::path& clip, int first, int count, int width, int height);

// A fresh empty folder for one test.
std::filesystem::path FreshFolder(const std::string& name);

// A bitmap file written by the player read back (32-bit, bottom-up); null
// when it is not one.
SurfacePtr ReadBitmapFile(const std::filesystem::path& file);
// Peak signal-to-noise ratio over the colour channels; 100 for equal pictures,
// 0 for pictures of different sizes.
double Psnr(const Surface& a, const Surface& b);

struct Report {
    enum class Kind { Position, Length, VideoSize, End } kind;
    double seconds = 0;
    int percent = 0;
    int width = 0, height = 0;
};

class RecordingSink : public IPlayEventSink {
public:
    void OnPosition(double seconds, int percent) override { reports.push_back({Report::Kind::Position, seconds, percent}); }
    void OnLength(double seconds) override { reports.push_back({Report::Kind::Length, seconds}); }
    void OnVideoSize(int width, int height, int, int) override
    {
        reports.push_back({Report::Kind::VideoSize, 0, 0, width, height});
    }
    void OnEnd() override { reports.push_back({Report::Kind::End}); }
    int Count(Report::Kind kind) const;
    std::vector<Report> reports;
};

// The window the player shows its video in: forwards the graph's notices and
// paints through the player.
class PlayerWindow : public CWnd {
public:
    explicit PlayerWindow(CDShowPlayer& player, int width = 320, int height = 240);
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CDShowPlayer& m_player;
};

} // namespace snapshot_test
