// The slave-mode player's text protocol: the lines written to the player for
// the commands the player's worker accepts, and the reading of the player's
// answer and identification lines.
#pragma once

#include "platform/system/types.h"

#include <string>

namespace PlayerProtocol {

// Thread messages the worker accepts, with the platform's numbers.
constexpr UINT kClose = 0x0010;           // "quit"
constexpr UINT kQuit = 0x0012;            // no line: the player is ended at once
constexpr UINT kMute = 0x0016;            // "mute"
constexpr UINT kVolume = 0x0114;          // wParam = volume
constexpr UINT kPause = 0x0115;           // "pause"
constexpr UINT kSeek = 0x0400 + 2;        // wParam = absolute position in seconds

// Messages posted to the notify window of a player without a sink.
constexpr UINT kNotifyLengthOrSize = 0x7E8;
constexpr UINT kNotifyPosition = 0x7E9;
constexpr UINT kNotifyEnd = 0x7EA;

// After this many passes without output the worker asks for the position.
constexpr int kIdlePassesBeforeQuery = 20;
inline constexpr const char* kQueryPosition = "get_time_pos\n";
inline constexpr const char* kPauseLine = "pause\n";

// The line written to the player for a thread message; empty for none.
std::string CommandLine(UINT message, WPARAM wParam);

struct PlayerLine {
    enum class Kind {
        BadPacket,   // "bad packet len (0)": the stream stalled; the worker pauses
        Position,    // ANS_TIME_POSITION=: `number`
        Length,      // ID_LENGTH=: `number`
        VideoOutput, // VO: source and displayed size
        Other,
    };
    Kind kind = Kind::Other;
    double number = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int displayedWidth = 0;
    int displayedHeight = 0;
};

// Reads one output line of the player (without its line end).
PlayerLine ParseLine(const std::string& line);

} // namespace PlayerProtocol
