#include "core/player/player_protocol.h"

#include <charconv>

namespace PlayerProtocol {

namespace {

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// The number at `from` the way the C library's atof reads one: leading blanks
// skipped, as much of a number as there is, 0 when there is none. Independent
// of the process's locale.
double NumberAt(const std::string& line, size_t from)
{
    if (from >= line.size())
        return 0;
    const char* p = line.data() + from;
    const char* end = line.data() + line.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    double value = 0;
    auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? value : 0;
}

int IntegerAt(const std::string& line, size_t from)
{
    return static_cast<int>(NumberAt(line, from));
}

} // namespace

std::string CommandLine(UINT message, WPARAM wParam)
{
    switch (message) {
    case kClose:
        return "quit\n";
    case kMute:
        return "mute\n";
    case kVolume:
        return "volume " + std::to_string(static_cast<int>(wParam)) + " 1\n";
    case kPause:
        return kPauseLine;
    case kSeek: {
        // "%f": six decimals, whatever the locale.
        char number[64];
        auto result = std::to_chars(number, number + sizeof number,
                                    static_cast<double>(static_cast<int>(wParam)), std::chars_format::fixed, 6);
        return "seek " + std::string(number, result.ptr) + " 2\n";
    }
    default:
        return {};
    }
}

PlayerLine ParseLine(const std::string& line)
{
    static constexpr const char kPosition[] = "ANS_TIME_POSITION=";
    static constexpr const char kLength[] = "ID_LENGTH=";
    PlayerLine parsed;
    if (StartsWith(line, "bad packet len (0)")) {
        parsed.kind = PlayerLine::Kind::BadPacket;
    } else if (line.find(kPosition) != std::string::npos) {
        parsed.kind = PlayerLine::Kind::Position;
        parsed.number = NumberAt(line, line.find(kPosition) + sizeof kPosition - 1);
    } else if (line.find(kLength) != std::string::npos) {
        parsed.kind = PlayerLine::Kind::Length;
        parsed.number = NumberAt(line, line.find(kLength) + sizeof kLength - 1);
    } else if (StartsWith(line, "VO:")) {
        // "VO: [x11] 160x120 => 320x240 Planar YV12": the source size two
        // characters after the first "]", the displayed size after " => ".
        parsed.kind = PlayerLine::Kind::VideoOutput;
        size_t bracket = line.find(']');
        if (bracket != std::string::npos) {
            parsed.sourceWidth = IntegerAt(line, bracket + 2);
            size_t x = line.find('x', bracket + 2);
            if (x != std::string::npos)
                parsed.sourceHeight = IntegerAt(line, x + 1);
        }
        size_t arrow = line.find(" => ");
        if (arrow != std::string::npos) {
            parsed.displayedWidth = IntegerAt(line, arrow + 4);
            size_t x = line.find('x', arrow + 4);
            if (x != std::string::npos)
                parsed.displayedHeight = IntegerAt(line, x + 1);
        }
    }
    return parsed;
}

} // namespace PlayerProtocol
