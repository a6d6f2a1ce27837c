/*
 * Checks the translation between thread messages and the player's text protocol with no player
 * running. CommandLine turns a message and its parameter into the line written to the player, and
 * ParseLine sorts a printed line into a kind with its number or its video sizes. Each case table
 * pairs an input with the output expected for it.
 */
#include "core/player/player_protocol.h"

#include <gtest/gtest.h>

using namespace PlayerProtocol;

TEST(PlayerProtocolTest, CommandLinesForThreadMessages)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        const char* line;
    } cases[] = {
        {kClose, 0, "quit\n"},
        {kQuit, 0, ""},
        {kMute, 0, "mute\n"},
        {kVolume, 80, "volume 80 1\n"},
        {kVolume, 0, "volume 0 1\n"},
        {kPause, 0, "pause\n"},
        {kSeek, 42, "seek 42.000000 2\n"},
        {kSeek, 0, "seek 0.000000 2\n"},
        {0x0401, 1, ""},
    };
    // An empty expected line means nothing is written, as for kQuit and for an unknown message.
    // Volume carries wParam as its level, and seek carries it as seconds printed with six
    // decimals, so 42 becomes "seek 42.000000 2".
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine(c.message, c.wParam), c.line) << "message " << c.message;
}

TEST(PlayerProtocolTest, ReadsAnswerAndIdentificationLines)
{
    using Kind = PlayerLine::Kind;
    struct Case {
        const char* line;
        Kind kind;
        double number;
    } cases[] = {
        {"ANS_TIME_POSITION=5000", Kind::Position, 5000},
        {"ANS_TIME_POSITION=12.4", Kind::Position, 12.4},
        {"ANS_TIME_POSITION=", Kind::Position, 0},
        {"ID_LENGTH=94.80", Kind::Length, 94.8},
        {"ID_LENGTH=3.00", Kind::Length, 3},
        {"ID_LENGTH=abc", Kind::Length, 0},
        {"bad packet len (0)", Kind::BadPacket, 0},
        {"  bad packet len (0)", Kind::Other, 0},
        {"ID_VIDEO_WIDTH=160", Kind::Other, 0},
        {"Starting playback...", Kind::Other, 0},
        {"", Kind::Other, 0},
    };
    // A known prefix counts only at the very start of the line, so the indented bad packet line is
    // Other. An empty or unreadable number after the equals sign reads as 0 while the kind is
    // still set.
    for (const auto& c : cases) {
        PlayerLine parsed = ParseLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        EXPECT_DOUBLE_EQ(parsed.number, c.number) << c.line;
    }
}

TEST(PlayerProtocolTest, ReadsSourceAndDisplayedSizeOfTheVideoOutputLine)
{
    struct Case {
        const char* line;
        int sourceWidth, sourceHeight, displayedWidth, displayedHeight;
    } cases[] = {
        {"VO: [x11] 160x120 => 160x120 Planar YV12 ", 160, 120, 160, 120},
        {"VO: [gl] 720x576 => 1024x576 Planar YV12", 720, 576, 1024, 576},
        {"VO: [x11] 352x288", 352, 288, 0, 0},
        {"VO: no size", 0, 0, 0, 0},
    };
    // A size missing from the line stays 0: with only "352x288" the displayed size is 0x0, yet the
    // kind is still VideoOutput.
    for (const auto& c : cases) {
        PlayerLine parsed = ParseLine(c.line);
        EXPECT_EQ(parsed.kind, PlayerLine::Kind::VideoOutput) << c.line;
        EXPECT_EQ(parsed.sourceWidth, c.sourceWidth) << c.line;
        EXPECT_EQ(parsed.sourceHeight, c.sourceHeight) << c.line;
        EXPECT_EQ(parsed.displayedWidth, c.displayedWidth) << c.line;
        EXPECT_EQ(parsed.displayedHeight, c.displayedHeight) << c.line;
    }
}
