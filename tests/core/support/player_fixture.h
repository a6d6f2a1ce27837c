// Helpers for the player tests: a program folder of their own with a player
// program in it, media files with a known duration, and a sink that records
// the reports and lets a test wait for them.
#pragma once

#include "interfaces/play_event_sink.h"
#include "tests/support/event_wait.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace player_test {

// A fresh folder under the test folder, made empty.
std::filesystem::path FreshFolder(const std::string& name);

// Writes a silent 8 kHz mono WAV file of `seconds`; its exact duration is in
// its header.
void WriteSilentWav(const std::filesystem::path& file, int seconds);

// Writes `programFolder`/player/dvdplayer: a shell script that records its
// arguments one a line in "args" and every line it reads in "input" (both
// beside it), then runs `body`, then keeps reading its input until "quit" or
// its end. While reading, it answers "get_time_pos" with the line in the
// variable ANSWER (set it in `body`), when set.
void WriteFakePlayer(const std::filesystem::path& programFolder, const std::string& body);
// The start of a fake player's body that leaves a line in "trace" beside it for
// every way it can end but being killed outright: ending by itself (on "quit",
// at the end of its input or its body) and each stop signal a program can
// catch. A player ended at once leaves none.
extern const char* const kTraceUnlessKilled;
// The lines in a file beside the fake player ("args", "input" or "trace").
std::vector<std::string> RecordedLines(const std::filesystem::path& programFolder, const std::string& name);

struct Report {
    enum class Kind { Position, Length, VideoSize, End } kind;
    double seconds = 0;
    int percent = 0;
    int displayedWidth = 0, displayedHeight = 0, sourceWidth = 0, sourceHeight = 0;
};

class RecordingSink : public IPlayEventSink {
public:
    void OnPosition(double seconds, int percent) override;
    void OnLength(double seconds) override;
    void OnVideoSize(int displayedWidth, int displayedHeight, int sourceWidth, int sourceHeight) override;
    void OnEnd() override;

    std::vector<Report> Reports();
    // Waits until some report satisfies `match`, at most `timeout`.
    bool WaitFor(const std::function<bool(const Report&)>& match,
                 std::chrono::milliseconds timeout = kEventPatience);
    bool WaitFor(Report::Kind kind, std::chrono::milliseconds timeout = kEventPatience);
    size_t Count(Report::Kind kind);

private:
    void Add(const Report& report);
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
};

// Polls `condition` every few milliseconds, at most `timeout`.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = kEventPatience);

} // namespace player_test
