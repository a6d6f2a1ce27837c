// Reads an encoder's console lines into a percentage: the input's duration from
// its banner, the running time from its progress lines.
#pragma once

#include <optional>
#include <string_view>

class ToolProgressParser {
public:
    // reportProgress: false for runs that show no running percentage (still
    // pictures). limitSeconds: the run's own time limit (its "-t"), 0 for none;
    // the duration is then the smaller of the two.
    ToolProgressParser(bool reportProgress, double limitSeconds);

    // Feeds one console line; answers the percentage (0..100) to report, if any.
    std::optional<int> OnLine(std::string_view line);

    double TotalSeconds() const { return m_total; }
    // The frame count of the last progress line (0 before any).
    long LastFrame() const { return m_lastFrame; }

private:
    bool m_report;
    double m_limit;
    double m_total;
    long m_lastFrame = 0;
};
