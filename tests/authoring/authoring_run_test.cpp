// The authoring tool's lines the build follows: which title's stream it opens
// next, and how far its last pass has come.
#include "authoring/authoring_run.h"

#include <gtest/gtest.h>

// Each case pairs one line of the authoring tool's output with what AuthoringOpens and
// AuthoringFixPercent should give for it. A line with no stream name, such as "STAT: Processing
// ...", or with a percentage over 100, such as 1000%, gives std::nullopt.
TEST(AuthoringLines, TheStreamOpenedAndTheLastPassesPercentage)
{
    const struct {
        const char* line;
        std::optional<std::string> opens;
        std::optional<int> percent;
    } cases[] = {
        {"STAT: Processing /w/build-1/title_2.mpg...", "/w/build-1/title_2.mpg", std::nullopt},
        {"STAT: Processing /w/a b/title_10.mpg...", "/w/a b/title_10.mpg", std::nullopt},
        {"STAT: fixing VOBU at 5MB (17/42, 38%)", std::nullopt, 38},
        {"STAT: fixing VOBU at 11MB (42/42, 100%)", std::nullopt, 100},
        {"STAT: fixing VOBU at 11MB (42/42, 1000%)", std::nullopt, std::nullopt},
        {"STAT: fixed 42 VOBUs", std::nullopt, std::nullopt},
        {"STAT: VOBU 16 at 8MB, 1 PGCS", std::nullopt, std::nullopt},
        {"STAT: Processing ...", std::nullopt, std::nullopt},
        {"INFO: Video pts = 0.180 .. 2.180", std::nullopt, std::nullopt},
    };
    // Both parsers see every line, so a line meant for one parser must give nullopt from the
    // other. The line is streamed on failure to show which case failed.
    for (const auto& c : cases) {
        EXPECT_EQ(AuthoringOpens(c.line), c.opens) << c.line;
        EXPECT_EQ(AuthoringFixPercent(c.line), c.percent) << c.line;
    }
}
