// Independent jobs run side by side on a bounded number of threads, their
// results handed back in the order of the jobs, as if they had run one after
// another: for probing many media files at once.
#pragma once

#include "platform/system/process_info.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// How many jobs of one tool run at once: one per processor the process may
// use; the machine may have more that others were given.
inline size_t ProcessorCount()
{
    return UsableProcessorCount();
}

// Runs job(0) ... job(count - 1) on at most `workers` threads (at least one)
// and returns their results by index. When `ends` says a result ends the
// series, jobs after it that have not started yet are skipped (their results
// stay default-made): every job before the first ending one has always run,
// so a caller walking the results in order sees what a serial run would have
// seen up to its first stop. Every thread is joined before it returns; a job
// that throws ends the series, and the first exception is thrown again then.
template <class Result>
std::vector<Result> RunInOrder(size_t count, size_t workers, const std::function<Result(size_t)>& job,
                               const std::function<bool(const Result&)>& ends = {})
{
    // Threads write their own elements: a packed vector<bool> would share them.
    static_assert(!std::is_same_v<Result, bool>, "use a type of its own for yes/no results");
    std::vector<Result> results(count);
    std::atomic<size_t> next{0};
    std::atomic<size_t> firstEnd{count};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto endAt = [&firstEnd](size_t index) {
        size_t seen = firstEnd.load();
        while (index < seen && !firstEnd.compare_exchange_weak(seen, index)) {
        }
    };
    auto work = [&] {
        for (;;) {
            const size_t index = next.fetch_add(1);
            if (index >= count || index > firstEnd.load())
                return;
            try {
                results[index] = job(index);
                if (ends && ends(results[index]))
                    endAt(index);
            } catch (...) {
                std::lock_guard lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
                endAt(0);
            }
        }
    };
    const size_t threads = std::clamp<size_t>(workers, 1, std::max<size_t>(1, count));
    {
        std::vector<std::jthread> pool;
        pool.reserve(threads);
        for (size_t i = 1; i < threads; ++i)
            pool.emplace_back(work);
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
    return results;
}
