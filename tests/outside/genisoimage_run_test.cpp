// Reading genisoimage's "% done" lines.
#include "outside/common/genisoimage_run.h"

#include <gtest/gtest.h>

// Cases cover no done line, one line, several lines where the last wins, an unfinished trailing
// line and a non-numeric percent; -1 means no complete done line was found.
TEST(GenisoimageProgress, TakesTheLastCompleteDoneLine)
{
    struct Case {
        const char* text;
        // Only the whole part of the percent is expected, so "8.51%" gives 8 and "17.03%" gives
        // 17.
        int percent;
    } cases[] = {
        {"", -1},
        {"Total translation table size: 0\n", -1},
        {"  8.51% done, estimate finish Mon Dec 14 14:06:52 2026\n", 8},
        {"  8.51% done, estimate finish x\n 17.03% done, estimate finish x\n", 17},
        // A line still being written does not count yet.
        {" 17.03% done, estimate finish x\n 25.5", 17},
        {"100.00% done\n", 100},
        {"abc% done\n", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastPercentDone(c.text), c.percent) << c.text;
}
