// The chapter pool: results in order whatever order the workers finish in, a
// failed video skips its audio, and a cancel ends the waiting build at once.
#include "authoring/chapter_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

TEST(ChapterPool, EachChapterRunsItsStagesInOrderAndResultsComeInOrder)
{
    std::mutex lock;
    std::vector<std::pair<size_t, int>> runs;
    // The stage function runs on the pool's workers, possibly at the same time, so the shared
    // record is guarded by the mutex; only item 4's audio stage (stage 1) fails.
    ChapterPool pool(6, 2, 3, [&](size_t item, int stage, const std::atomic<bool>&, const std::function<void(int)>&) {
        std::lock_guard guard(lock);
        runs.emplace_back(item, stage);
        return item == 4 && stage == 1 ? E_FAIL : S_OK;
    });
    for (size_t item = 0; item < 6; ++item) {
        EXPECT_EQ(pool.Wait(item, 0, {}, {}), S_OK) << item;
        // Waiting for item 4's audio returns the E_FAIL its stage returned; every other stage
        // gives S_OK.
        EXPECT_EQ(pool.Wait(item, 1, {}, {}), item == 4 ? E_FAIL : S_OK) << item;
    }
    // Six items of two stages each make 12 runs, so every stage ran exactly once.
    ASSERT_EQ(runs.size(), 12u);
    for (size_t item = 0; item < 6; ++item) {
        auto video = std::find(runs.begin(), runs.end(), std::make_pair(item, 0));
        auto audio = std::find(runs.begin(), runs.end(), std::make_pair(item, 1));
        // In the record, each item's video (stage 0) comes before its audio (stage 1).
        EXPECT_LT(video, audio) << item;
    }
}

TEST(ChapterPool, AFailedVideoSkipsItsAudio)
{
    std::atomic<int> audioRuns{0};
    ChapterPool pool(2, 2, 1, [&](size_t item, int stage, const std::atomic<bool>&, const std::function<void(int)>&) {
        if (stage == 1)
            ++audioRuns;
        // Only item 0's video fails.
        return item == 0 && stage == 0 ? E_FAIL : S_OK;
    });
    EXPECT_EQ(pool.Wait(0, 0, {}, {}), E_FAIL);
    // The audio of a failed video reports the video's E_FAIL without running.
    EXPECT_EQ(pool.Wait(0, 1, {}, {}), E_FAIL);
    EXPECT_EQ(pool.Wait(1, 1, {}, {}), S_OK);
    // Only item 1's audio ran, so the count is 1, not 2.
    EXPECT_EQ(audioRuns, 1);
}

TEST(ChapterPool, ACancelEndsTheWaitAndTheRunningStages)
{
    std::atomic<bool> started{false};
    auto begin = Clock::now();
    {
        // Each stage reports 10 percent, then spins until the pool sets its stop flag; E_ABORT is
        // what a stopped stage returns.
        ChapterPool pool(4, 1, 2, [&](size_t, int, const std::atomic<bool>& stop, const std::function<void(int)>& percent) {
            started = true;
            percent(10);
            while (!stop)
                std::this_thread::yield();
            return E_ABORT;
        });
        std::vector<int> shown;
        // The third argument of Wait turns true once any stage has started, so this wait is
        // cancelled while the stage still spins; leaving the block destroys the pool with that
        // stage running.
        EXPECT_EQ(pool.Wait(0, 0, [&] { return started.load(); }, [&](int p) { shown.push_back(p); }), E_ABORT);
    }
    // Generous: the point is that nobody waits for work that was never going to end.
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(20));
}

TEST(ChapterPool, PercentagesOfTheAwaitedChapterReachTheBuild)
{
    std::atomic<bool> release{false};
    // The stage cannot end until `release` is set, and only the percent callback given to Wait
    // sets it, so the test returns only if the 40 reached that callback.
    ChapterPool pool(1, 1, 1, [&](size_t, int, const std::atomic<bool>&, const std::function<void(int)>& percent) {
        percent(40);
        while (!release)
            std::this_thread::yield();
        return S_OK;
    });
    std::vector<int> shown;
    EXPECT_EQ(pool.Wait(0, 0, {}, [&](int p) {
        shown.push_back(p);
        release = true;
    }), S_OK);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 40);
}

TEST(ChapterPool, WorkersAreBoundedByTheProcessorsAndTheEncoderThreads)
{
    struct Case {
        int encoderThreads;
        size_t processors;
        size_t workers;
    };
    const Case cases[] = {
        // The encoder's own choice: one chapter per processor.
        {0, 8, 8}, {0, 2, 2}, {0, 1, 1}, {0, 0, 1}, {-1, 4, 4},
        // A thread count: the processors it leaves, at least two, at most one per processor.
        {1, 8, 8}, {2, 8, 4}, {3, 8, 2}, {8, 8, 2}, {1000, 8, 2}, {2, 1, 1}, {1, 1, 1}, {4, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChapterWorkers(c.encoderThreads, c.processors), c.workers)
            << c.encoderThreads << " threads on " << c.processors << " processors";
    // The one-argument form counts this machine's processors.
    EXPECT_EQ(ChapterWorkers(0), ProcessorCount());
}

TEST(ChapterPool, EncodesSideBySideShareTheProcessorsForDecoding)
{
    const std::tuple<size_t, size_t, int> cases[] = {
        {0, 8, 0}, {1, 8, 0}, {2, 8, 4}, {3, 8, 2}, {8, 8, 1}, {16, 8, 1}, {2, 1, 1}, {2, 0, 1},
    };
    for (const auto& [atOnce, processors, threads] : cases)
        EXPECT_EQ(DecoderThreads(atOnce, processors), threads) << atOnce << " at once on " << processors;
}

TEST(ChapterPool, EncodesSideBySideShareTheProcessorsRoundedUpForEncoding)
{
    const std::tuple<size_t, size_t, int> cases[] = {
        {0, 8, 0}, {1, 8, 0}, {2, 8, 4}, {3, 8, 3}, {4, 6, 2}, {6, 6, 1}, {8, 8, 1}, {16, 8, 1}, {2, 1, 1}, {2, 0, 1},
    };
    for (const auto& [atOnce, processors, threads] : cases)
        EXPECT_EQ(EncoderThreads(atOnce, processors), threads) << atOnce << " at once on " << processors;
}

TEST(ChapterPool, WaitingForSomethingThatIsNotThereIsRefused)
{
    ChapterPool pool(1, 2, 1, [](size_t, int, const std::atomic<bool>&, const std::function<void(int)>&) { return S_OK; });
    // A pool of one item and two stages refuses item 1 and stage 2, each one past its end.
    EXPECT_EQ(pool.Wait(1, 0, {}, {}), E_INVALIDARG);
    EXPECT_EQ(pool.Wait(0, 2, {}, {}), E_INVALIDARG);
}

} // namespace
