#include "authoring/tool_progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

ToolProgressParser::ToolProgressParser(bool reportProgress, double limitSeconds)
    : m_report(reportProgress), m_limit(limitSeconds > 0 ? limitSeconds : 0), m_total(m_limit)
{
}

namespace {
// "H:M:S[.ff]" at the start of text; false for "N/A" and anything else.
bool ReadClock(const std::string& text, double& seconds)
{
    int h = 0, m = 0;
    double s = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%lf", &h, &m, &s) != 3 || h < 0 || m < 0 || s < 0)
        return false;
    seconds = (h * 60.0 + m) * 60.0 + s;
    return true;
}
} // namespace

std::optional<int> ToolProgressParser::OnLine(std::string_view line)
{
    // The encoder indents the input's duration by two blanks; a file name that
    // happens to hold the word elsewhere on a line does not count.
    constexpr std::string_view kDuration = "  Duration: ";
    if (line.substr(0, kDuration.size()) == kDuration) {
        double seconds = 0;
        if (ReadClock(std::string(line.substr(kDuration.size())), seconds) && seconds > 0)
            m_total = m_limit > 0 ? std::min(seconds, m_limit) : seconds;
        return std::nullopt;
    }
    if (line.substr(0, 6) != "frame=")
        return std::nullopt;

    long frame = 0;
    if (std::sscanf(std::string(line.substr(6)).c_str(), "%ld", &frame) == 1 && frame >= 0)
        m_lastFrame = frame;
    if (!m_report || m_total <= 0)
        return std::nullopt;
    const auto at = line.find("time=");
    double current = 0;
    if (at == std::string_view::npos || !ReadClock(std::string(line.substr(at + 5)), current))
        return std::nullopt;
    if (current > 2 * m_total)
        current = 0;
    return std::clamp(static_cast<int>(current * 100 / m_total), 0, 100);
}
