#include "core/player/player_worker.h"

#include "core/media_info.h"
#include "core/player/player_protocol.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <algorithm>

namespace {

// Output lines are read up to 2047 bytes.
constexpr int kLineBufferSize = 2048;

using PlayerProtocol::PlayerLine;

} // namespace

int PlaybackValues::Percent() const
{
    double total = length.load();
    return total > 1 ? static_cast<int>(position.load() * 100 / total) : 0;
}

void PlaybackValues::Clear()
{
    position = 0;
    length = 0;
    displayedWidth = 0;
    displayedHeight = 0;
    paused = false;
}

std::wstring PlayerProgramPath()
{
    return PathText(ProgramFolder() / "player" / "dvdplayer");
}

ConsoleCommand MakePlayerCommand(std::uintptr_t windowId, const std::vector<std::wstring>& files, double boxAspect)
{
    ConsoleCommand command{PlayerProgramPath(), L"-slave", L"-identify", L"-quiet",
                           L"-wid", std::to_wstring(windowId), L"-colorkey", L"0",
                           L"-osdlevel", L"0", L"-nokeepaspect", L"-framedrop",
                           // The video overlay where the display has one, scaled plain X11
                           // where not. The player's OpenGL output picks its own visual and
                           // cannot draw into a window of another one (the box stays blank).
                           L"-zoom", L"-vo", L"xv,x11"};
    // The player fills its window whatever the picture's shape: black bars padded
    // to the box's shape first keep the picture's own.
    if (boxAspect > 0)
        command.Add(L"-vf-add").Add(FormatW(L"scale,expand=0:0:-1:-1:0:%.4f:2", boxAspect));
    command.Add(L"--");
    for (const auto& file : files)
        command.Add(file);
    return command;
}

ConsoleCommand TurnedPlayerCommand(ConsoleCommand command, int clockwiseQuarterTurns)
{
    // The player's rotate filter: 1 turns clockwise, 2 counter-clockwise; a
    // half turn is a vertical flip and a mirror.
    // It comes before any other filter: the bars are padded to the turned picture.
    static const std::vector<std::wstring> kFilters[] = {{}, {L"-vf-pre", L"rotate=1"}, {L"-vf-pre", L"flip,mirror"},
                                                          {L"-vf-pre", L"rotate=2"}};
    const auto& filter = kFilters[((clockwiseQuarterTurns % 4) + 4) % 4];
    // Options go before the "--" that ends them.
    auto end = std::find(command.args.begin(), command.args.end(), L"--");
    command.args.insert(end, filter.begin(), filter.end());
    return command;
}

int RunPlayerWorker(const PlayerJob& job, PlaybackValues& state, const PlaybackFlags& flags, IPlayerWorkerHost& host,
                    IPlayEventSink* reports)
{
    if (!host.HasVideoWindow())
        return -1;

    state.Clear();
    host.DrawLoading();

    const MediaHeaders headers = job.durationFile.empty() ? MediaHeaders{} : ReadMediaHeaders(job.durationFile);
    const double durationMs = headers.durationMs;
    const ConsoleCommand command = TurnedPlayerCommand(job.command, headers.clockwiseQuarterTurns);

    CConsoleProcess player;
    if (flags.stopping || !player.Start(command, NORMAL_PRIORITY_CLASS, job.startPauseMs)) {
        if (!flags.stopping)
            OutputDebugStringW((L"cannot start the player: " + command.ToString()).c_str());
        host.InvalidateVideo();
        return -1;
    }

    char line[kLineBufferSize];
    int idlePasses = 0;
    bool positionSeen = false;
    bool lengthOrSizeSeen = false;
    while (!player.Wait(1)) {
        if (flags.stopping) {
            player.Terminate();
            break;
        }
        UINT message = 0;
        WPARAM wParam = 0;
        if (host.TakeCommand(&message, &wParam)) {
            if (message == PlayerProtocol::kQuit) {
                player.Terminate();
                break;
            }
            std::string text = PlayerProtocol::CommandLine(message, wParam);
            if (!text.empty())
                player.Write(text.c_str());
            continue;
        }
        if (state.paused) {
            // Output is left waiting while paused; Wait then answers at once.
            Sleep(1);
            continue;
        }
        if (!player.ReadLine(line, kLineBufferSize, TRUE)) {
            if (++idlePasses > PlayerProtocol::kIdlePassesBeforeQuery) {
                player.Write(PlayerProtocol::kQueryPosition);
                idlePasses = 0;
            }
            continue;
        }

        PlayerLine parsed = PlayerProtocol::ParseLine(line);
        switch (parsed.kind) {
        case PlayerLine::Kind::BadPacket:
            player.Write(PlayerProtocol::kPauseLine);
            state.paused = true;
            break;
        case PlayerLine::Kind::Position: {
            double position = parsed.number;
            // Some streams answer in milliseconds.
            if (job.positionMayBeMilliseconds && position > state.length)
                position /= 1000;
            state.position = position;
            if (!positionSeen) {
                positionSeen = true;
                host.InvalidateVideo();
            }
            if (reports)
                reports->OnPosition(position, state.Percent());
            break;
        }
        case PlayerLine::Kind::Length:
            lengthOrSizeSeen = true;
            // The library's duration is exact; the player's is an estimate.
            state.length = durationMs != 0 ? durationMs / 1000 : std::max(parsed.number, 1.0);
            if (reports)
                reports->OnLength(state.length);
            break;
        case PlayerLine::Kind::VideoOutput:
            lengthOrSizeSeen = true;
            state.displayedWidth = parsed.displayedWidth;
            state.displayedHeight = parsed.displayedHeight;
            if (reports)
                reports->OnVideoSize(parsed.displayedWidth, parsed.displayedHeight, parsed.sourceWidth,
                                     parsed.sourceHeight);
            break;
        case PlayerLine::Kind::Other:
            if (!lengthOrSizeSeen)
                host.DrawLoading();
            break;
        }
    }

    if (job.redrawAtEnd)
        host.InvalidateVideo();
    state.Clear();
    if (!flags.closing && reports)
        reports->OnEnd();
    player.Close();
    return 0;
}
