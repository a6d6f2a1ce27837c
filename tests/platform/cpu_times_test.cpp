// The processor counters read from /proc/stat texts.
#include "platform/system/cpu_times.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(CpuTimes, TheAggregateLineGivesIdleAndTotal)
{
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t idle;
        std::uint64_t total;
    };
    const Case cases[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice
        {"cpu  100 20 30 400 50 6 7 8 90 10\ncpu0 1 2 3 4\n", true, 450, 621},
        {"cpu 1 2 3 4\n", true, 4, 10},        // an old kernel: four fields
        {"cpu\t5 0 5 10", true, 10, 20},        // no line end
        {"cpu 1 2 3\n", false, 0, 0},          // too few numbers
        {"cpu0 1 2 3 4\n", false, 0, 0},       // no aggregate line first
        {"intr 1 2 3 4\ncpu 1 2 3 4\n", false, 0, 0},
        {"cpu 1 2 x 4\n", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<CpuTimes> times = ParseCpuTimes(c.text);
        ASSERT_EQ(times.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(times->idle, c.idle) << c.text;
            EXPECT_EQ(times->total, c.total) << c.text;
        }
    }
}

TEST(CpuTimes, ReadsTheSystemFileAndAMissingOne)
{
    std::optional<CpuTimes> system = ReadCpuTimes();
    ASSERT_TRUE(system.has_value());
    EXPECT_GT(system->total, system->idle);
    EXPECT_FALSE(ReadCpuTimes("/nonexistent/stat").has_value());
}

}  // namespace
