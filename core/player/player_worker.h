// The work of one playback of the slave-mode player, done on the player's
// worker thread: starts the player program, relays the owner's commands to it,
// reads its answers and reports length, position, video size and end.
#pragma once

#include "core/console_process.h"
#include "interfaces/play_event_sink.h"
#include "platform/system/types.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// What a playback reports: written by the worker (and by Seek and
// TogglePause), read by the owner without a lock. Players may share one set.
struct PlaybackValues {
    std::atomic<double> position{0};
    std::atomic<double> length{0};
    std::atomic<int> displayedWidth{0};
    std::atomic<int> displayedHeight{0};
    // The worker does not read the player's output while set.
    std::atomic<bool> paused{false};

    // position × 100 / length when length > 1, else 0.
    int Percent() const;
    void Clear();
};

// How one player's owner steers its worker.
struct PlaybackFlags {
    // The owner is going away: no end report.
    std::atomic<bool> closing{false};
    // The owner stops the playback: the worker ends the player and returns.
    std::atomic<bool> stopping{false};
};

// One player's own values and flags.
struct PlaybackState : PlaybackValues, PlaybackFlags {};

// What the worker needs from the window side, called on the worker thread.
class IPlayerWorkerHost {
public:
    // The window the player draws into still exists.
    virtual bool HasVideoWindow() = 0;
    // A command the owner posted to the worker: its message and wParam.
    virtual bool TakeCommand(UINT* message, WPARAM* wParam) = 0;
    // Has "Loading..." drawn on the video window (by the thread that owns it).
    virtual void DrawLoading() = 0;
    // Has the video window redrawn without "Loading...".
    virtual void InvalidateVideo() = 0;

protected:
    ~IPlayerWorkerHost() = default;
};

// The player program in the program folder: "player/dvdplayer".
std::wstring PlayerProgramPath();

// The player's command for playing `files` into the native window `windowId`.
// The files come after "--", so a name starting with "-" is never an option.
// With the box's width / height, the picture keeps its shape in the box, between
// black bars.
ConsoleCommand MakePlayerCommand(std::uintptr_t windowId, const std::vector<std::wstring>& files,
                                 double boxAspect = 0);

// `command` with the player's filter that turns the picture by
// `clockwiseQuarterTurns` (0-3) before it is shown; the player does not read a
// file's turn by itself.
ConsoleCommand TurnedPlayerCommand(ConsoleCommand command, int clockwiseQuarterTurns);

struct PlayerJob {
    ConsoleCommand command;
    // The file whose exact duration the media-information library is asked for;
    // empty for a list of files.
    std::wstring durationFile;
    // The pause after the player was started, before its output is read.
    DWORD startPauseMs = CConsoleProcess::kStartPauseMs;
    // A position beyond the length is taken for milliseconds.
    bool positionMayBeMilliseconds = true;
    // The video window is redrawn when the player has ended.
    bool redrawAtEnd = true;
};

// Runs one playback to its end: -1 when the video window is gone or the player
// cannot be started, else 0. `reports` may be null.
int RunPlayerWorker(const PlayerJob& job, PlaybackValues& values, const PlaybackFlags& flags, IPlayerWorkerHost& host,
                    IPlayEventSink* reports);
inline int RunPlayerWorker(const PlayerJob& job, PlaybackState& state, IPlayerWorkerHost& host, IPlayEventSink* reports)
{
    return RunPlayerWorker(job, state, state, host, reports);
}
