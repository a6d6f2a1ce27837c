/*
 * Checks ToolProgressParser fed a tool's console output one line at a time: a Duration line gives
 * the length, each later progress line's time= gives a percentage of it, and the frame count of
 * the last progress line is kept. The constructor takes whether to report percentages and a time
 * limit in seconds, which when set stands in for the length. OnLine answers a percentage only when
 * reporting and both a length or limit and a running time are known.
 */
#include "authoring/tool_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One line fed to OnLine and the percentage it must return, or none.
struct Step {
    const char* line;
    std::optional<int> percent;
};

// report and limit go to the constructor; the lines go in order to one parser.
struct ProgressCase {
    const char* name;
    bool report;
    double limit;
    std::vector<Step> lines;
};

TEST(ToolProgress, ReadsDurationAndRunningTime)
{
    // Worked numbers: 2 s of 4 is 50; 5 s of a 10 s limit is 50 though the source runs an hour; 1
    // s of a 4 s limit is 25; 50 min of 1 h 40 min is 50. From the length to twice it the figure
    // holds at 100, as 12 s of 10; past twice, 25 s of 10, it drops to 0. Duration words inside a
    // quoted file name are not the length, so that case reads 2 s of 8 as 25.
    const ProgressCase cases[] = {
        {"frame lines before the duration report nothing",
         true,
         0,
         {{"frame=   10 fps=0.0 q=2.0 size=0kB time=00:00:01.00 bitrate=N/A", std::nullopt},
          {"  Duration: 00:00:04.00, start: 0.000000, bitrate: 778 kb/s", std::nullopt},
          {"frame=   50 fps=0.0 q=2.0 size=1kB time=00:00:02.00 bitrate=1k", 50}}},
        {"a time limit shorter than the source drives the percentage",
         true,
         10,
         {{"  Duration: 01:00:00.00, start: 0.0", std::nullopt},
          {"frame=  125 fps=25 q=2.0 size=1kB time=00:00:05.00 bitrate=1k", 50}}},
        {"a limit without any duration (a generated source)",
         true,
         4,
         {{"  Duration: N/A, start: 0.000000, bitrate: N/A", std::nullopt},
          {"frame=   1 fps=25 q=2.0 size=1kB time=00:00:01.00 bitrate=1k", 25}}},
        {"N/A duration keeps the percentage silent",
         true,
         0,
         {{"  Duration: N/A, start: 0.000000, bitrate: N/A", std::nullopt},
          {"frame=   50 fps=0.0 q=2.0 size=1kB time=00:00:02.00 bitrate=1k", std::nullopt}}},
        {"a running time past twice the duration reports 0",
         true,
         0,
         {{"  Duration: 00:00:10.00, start: 0.0", std::nullopt},
          {"frame= 9999 fps=0.0 q=2.0 size=1kB time=00:00:25.00 bitrate=1k", 0}}},
        {"between the duration and twice it the percentage stays at 100",
         true,
         0,
         {{"  Duration: 00:00:10.00, start: 0.0", std::nullopt},
          {"frame= 300 fps=0.0 q=2.0 size=1kB time=00:00:12.00 bitrate=1k", 100}}},
        {"still pictures report no running percentage",
         false,
         10,
         {{"  Duration: 00:00:00.04, start: 0.0", std::nullopt},
          {"frame=    4 fps=0.0 q=1.0 size=1kB time=00:00:00.12 bitrate=1k", std::nullopt}}},
        {"a file name holding the words changes nothing",
         true,
         0,
         {{"Input #0, mov,mp4, from '/v/  Duration: 00:00:01.00 -t 1 -vframes 4.mp4':", std::nullopt},
          {"  Duration: 00:00:08.00, start: 0.0", std::nullopt},
          {"frame=   50 fps=0.0 q=2.0 size=1kB time=00:00:02.00 bitrate=1k", 25}}},
        {"a progress line without a time is ignored",
         true,
         0,
         {{"  Duration: 00:00:08.00, start: 0.0", std::nullopt},
          {"frame=   50 fps=0.0 q=2.0 size=1kB time=N/A bitrate=N/A", std::nullopt}}},
        {"hours and minutes count",
         true,
         0,
         {{"  Duration: 01:40:00.00, start: 0.0", std::nullopt},
          {"frame=1 fps=0.0 q=2.0 size=1kB time=00:50:00.00 bitrate=1k", 50}}},
    };
    for (const auto& c : cases) {
        // A fresh parser per case, so no length carries into the next case.
        ToolProgressParser parser(c.report, c.limit);
        for (const auto& step : c.lines)
            EXPECT_EQ(parser.OnLine(step.line), step.percent) << c.name << ": " << step.line;
    }
}

TEST(ToolProgress, KeepsTheLastFrameCount)
{
    // Frame counts are kept even when percentages are not reported.
    ToolProgressParser parser(false, 0);
    EXPECT_EQ(parser.LastFrame(), 0);
    parser.OnLine("frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x");
    // The final line says Lsize instead of size and still counts; the summary after it has no
    // frame field and leaves 50.
    parser.OnLine("frame=   50 fps=0.0 q=2.0 Lsize=    1397kB time=00:00:01.96 bitrate=5837.4kbits/s speed=11.1x");
    parser.OnLine("video:1397kB audio:0kB subtitle:0kB other streams:0kB");
    EXPECT_EQ(parser.LastFrame(), 50);
}
} // namespace
