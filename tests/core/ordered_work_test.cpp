// Jobs run side by side: results in the jobs' order whatever order they end in,
// never more threads than asked, and a stop at the first ending result in order.
#include "core/ordered_work.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// Under taskset or a container's limit the machine has more processors than
// the process may use; one job per usable processor keeps the jobs from
// queueing for them.
TEST(ProcessorCount, CountsTheProcessorsTheProcessMayRunOn)
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    EXPECT_EQ(ProcessorCount(), static_cast<size_t>(CPU_COUNT(&mine)));
    int first = 0;
    while (!CPU_ISSET(first, &mine))
        ++first;
    size_t onOne = 0;
    std::thread pinned([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0)
            onOne = ProcessorCount();
    });
    pinned.join();
    EXPECT_EQ(onOne, 1u);
}

TEST(RunInOrder, ResultsComeInTheJobsOrderWhateverOrderTheyEndIn)
{
    // Job 0 ends only after job 3 has: the later job is done first.
    std::mutex lock;
    std::condition_variable changed;
    bool thirdDone = false;
    const auto results = RunInOrder<int>(8, 4, [&](size_t i) {
        if (i == 0) {
            std::unique_lock held(lock);
            changed.wait_for(held, std::chrono::seconds(10), [&] { return thirdDone; });
        }
        if (i == 3) {
            std::lock_guard held(lock);
            thirdDone = true;
            changed.notify_all();
        }
        return static_cast<int>(i * 10);
    });
    EXPECT_TRUE(thirdDone);
    EXPECT_EQ(results, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_TRUE(RunInOrder<int>(0, 4, [](size_t) -> int { throw std::logic_error("no job to run"); }).empty());
}

TEST(RunInOrder, NeverRunsMoreJobsAtOnceThanWorkers)
{
    for (size_t workers : {size_t{1}, size_t{3}, size_t{6}}) {
        std::mutex lock;
        std::condition_variable changed;
        size_t running = 0;
        size_t peak = 0;
        RunInOrder<int>(12, workers, [&](size_t) {
            std::unique_lock held(lock);
            peak = std::max(peak, ++running);
            changed.notify_all();
            // Holds on until every worker is busy, so that the bound is reached.
            changed.wait_for(held, std::chrono::seconds(10), [&] { return running >= workers || peak >= workers; });
            --running;
            return 0;
        });
        EXPECT_EQ(peak, workers);
    }
    // No job, one worker; fewer jobs than workers, one thread per job.
    size_t calls = 0;
    RunInOrder<int>(1, 0, [&](size_t) { return static_cast<int>(++calls); });
    EXPECT_EQ(calls, 1u);
}

TEST(RunInOrder, StopsAtTheFirstEndingResultInOrder)
{
    struct Case {
        std::optional<size_t> failing; // the job whose result ends the series
        size_t workers;
    };
    const Case cases[] = {{std::nullopt, 1}, {std::nullopt, 4}, {0, 1}, {0, 4}, {5, 1}, {5, 4}, {9, 3}};
    for (const Case& c : cases) {
        std::atomic<size_t> ran{0};
        // Job 7 ends the series as well: only the first in order counts.
        const auto results = RunInOrder<int>(
            10, c.workers,
            [&](size_t i) {
                ++ran;
                return (c.failing && (i == *c.failing || i == 7)) ? -1 : static_cast<int>(i) + 1;
            },
            [](const int& result) { return result < 0; });
        ASSERT_EQ(results.size(), 10u);
        const size_t first = c.failing ? std::min<size_t>(*c.failing, 7) : 10;
        for (size_t i = 0; i < first; ++i)
            EXPECT_EQ(results[i], static_cast<int>(i) + 1) << "job " << i << " of failing " << first;
        if (c.failing) {
            EXPECT_EQ(results[first], -1);
        }
        // Serially nothing after the ending job runs.
        if (c.workers == 1) {
            EXPECT_EQ(ran.load(), c.failing ? first + 1 : 10u);
        }
    }
}

TEST(RunInOrder, AJobThatThrowsEndsTheSeriesAndTheExceptionComesBack)
{
    for (size_t workers : {size_t{1}, size_t{4}}) {
        std::atomic<size_t> ran{0};
        EXPECT_THROW(RunInOrder<int>(50, workers,
                                     [&](size_t i) {
                                         ++ran;
                                         if (i == 2)
                                             throw std::runtime_error("job 2 broke");
                                         return 0;
                                     }),
                     std::runtime_error);
        if (workers == 1) {
            EXPECT_EQ(ran.load(), 3u);
        }
    }
}

} // namespace
