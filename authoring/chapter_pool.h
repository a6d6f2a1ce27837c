// Chapters encoded side by side: each of a bounded number of worker threads
// takes the next chapter and runs its stages in order (its video, then its
// audio cut to that video). The build's own thread waits for the results
// chapter by chapter, in order, so that its reports keep their order.
#pragma once

#include "core/ordered_work.h"
#include "platform/system/com.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ChapterPool {
public:
    // Runs stage `stage` of chapter `item`; may report its percentage through
    // `percent` and should end early once `stop` is set.
    using Stage = std::function<HRESULT(size_t item, int stage, const std::atomic<bool>& stop,
                                        const std::function<void(int)>& percent)>;

    // Starts min(workers, items) threads at once (at least one).
    ChapterPool(size_t items, int stages, size_t workers, Stage run);
    // Stops the work and joins every thread.
    ~ChapterPool();
    ChapterPool(const ChapterPool&) = delete;
    ChapterPool& operator=(const ChapterPool&) = delete;

    // Waits until `stage` of `item` has run: its result. While it waits it
    // hands the stage's percentages to `percent` and asks `cancelled`; a
    // cancel stops the pool and answers E_ABORT.
    HRESULT Wait(size_t item, int stage, const std::function<bool()>& cancelled,
                 const std::function<void(int)>& percent);

    // Ends the running stages early and starts no more.
    void Stop();

private:
    struct Slot {
        bool done = false;
        HRESULT result = E_FAIL;
        std::atomic<int> percent{-1};
    };
    void Work();
    Slot& At(size_t item, int stage) { return m_slots[item * static_cast<size_t>(m_stages) + static_cast<size_t>(stage)]; }

    const size_t m_items;
    const int m_stages;
    Stage m_run;
    std::unique_ptr<Slot[]> m_slots;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;
};

// How many chapters to encode at once on `processors` processors. At the
// encoder's own thread choice (0) one per processor: an encode of a chapter
// keeps about one processor busy, as its start, decoding and scaling run on
// one thread. With a thread count, as many as the processors hold at it, at
// least two so that one chapter's tool start overlaps another's work, at most
// one per processor.
size_t ChapterWorkers(int encoderThreads, size_t processors = ProcessorCount());

// The decoder threads each of `encodesAtOnce` chapter encodes gets: its share
// of the processors (at least one), so that encodes side by side do not each
// start a thread per processor for their short sources; 0 (the decoder's own
// choice) when one encode runs at a time.
int DecoderThreads(size_t encodesAtOnce, size_t processors = ProcessorCount());

// The encoder threads each of `encodesAtOnce` encodes gets when the project
// leaves the count to the encoder: the processors shared out rounded up, so
// that no processor idles while encodes run (four encodes on six processors
// get two each); 0 (the encoder's own choice) when one encode runs at a time.
int EncoderThreads(size_t encodesAtOnce, size_t processors = ProcessorCount());
