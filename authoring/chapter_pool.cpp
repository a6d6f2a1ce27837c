/*
 * Runs every stage of every item on a few threads and lets one caller collect the results slot by
 * slot. Workers claim items from an atomic counter and mark each stage's slot done under the
 * mutex, which wakes Wait. Stop makes every remaining stage finish at once as E_ABORT. The free
 * functions share the processors among encodes.
 */
#include "authoring/chapter_pool.h"

#include <algorithm>
#include <chrono>

namespace {
// How often a waiting build looks at the user's cancel and the percentages.
constexpr auto kReportInterval = std::chrono::milliseconds(200);
} // namespace

ChapterPool::ChapterPool(size_t items, int stages, size_t workers, Stage run)
    : m_items(items), m_stages(std::max(1, stages)), m_run(std::move(run)),
      m_slots(std::make_unique<Slot[]>(items * static_cast<size_t>(std::max(1, stages))))
{
    // With no items one thread still starts, and it ends at once.
    const size_t count = std::max<size_t>(1, std::min(workers, items));
    m_threads.reserve(count);
    for (size_t i = 0; i < count; ++i)
        m_threads.emplace_back([this] { Work(); });
}

ChapterPool::~ChapterPool()
{
    Stop();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ChapterPool::Stop()
{
    m_stop = true;
    m_changed.notify_all();
}

void ChapterPool::Work()
{
    for (;;) {
        // Each item is claimed by exactly one thread. After Stop the threads still claim the rest,
        // so every slot is marked done and no Wait is left hanging.
        const size_t item = m_next.fetch_add(1);
        if (item >= m_items)
            return;
        bool failed = false;
        for (int stage = 0; stage < m_stages; ++stage) {
            Slot& slot = At(item, stage);
            HRESULT result = E_ABORT;
            if (m_stop)
                result = E_ABORT;
            else if (failed)
                result = E_FAIL;
            else
                result = m_run(item, stage, m_stop, [&slot](int percent) { slot.percent = percent; });
            // A failed stage makes the item's later stages E_FAIL without running them.
            failed = failed || FAILED(result);
            {
                std::lock_guard lock(m_lock);
                slot.result = result;
                slot.done = true;
            }
            m_changed.notify_all();
        }
    }
}

HRESULT ChapterPool::Wait(size_t item, int stage, const std::function<bool()>& cancelled,
                          const std::function<void(int)>& percent)
{
    if (item >= m_items || stage < 0 || stage >= m_stages)
        return E_INVALIDARG;
    Slot& slot = At(item, stage);
    int shown = -1;
    std::unique_lock lock(m_lock);
    for (;;) {
        if (slot.done)
            return slot.result;
        // Wakes when any slot changes or after 200 ms, so the cancel and the percentages are
        // looked at even while nothing finishes.
        m_changed.wait_for(lock, kReportInterval, [&] { return slot.done; });
        if (slot.done)
            return slot.result;
        // The callbacks run without the lock, so a slow one does not hold up the workers marking
        // their slots.
        lock.unlock();
        const int now = slot.percent;
        if (now != shown && now >= 0 && percent)
            percent(shown = now);
        const bool cancel = cancelled && cancelled();
        lock.lock();
        if (cancel) {
            lock.unlock();
            Stop();
            return E_ABORT;
        }
    }
}

size_t ChapterWorkers(int encoderThreads, size_t processors)
{
    processors = std::max<size_t>(1, processors);
    if (encoderThreads <= 0)
        return processors;
    // Eight processors at three encoder threads give 8 / 3 = 2. More threads than processors still
    // give two, and one processor gives one.
    return std::clamp<size_t>(processors / static_cast<size_t>(encoderThreads), std::min<size_t>(2, processors),
                              processors);
}

int DecoderThreads(size_t encodesAtOnce, size_t processors)
{
    if (encodesAtOnce <= 1)
        return 0;
    return static_cast<int>(std::max<size_t>(1, processors / encodesAtOnce));
}

int EncoderThreads(size_t encodesAtOnce, size_t processors)
{
    if (encodesAtOnce <= 1)
        return 0;
    // Eight processors among three encodes give (8 + 2) / 3 = 3 each, where DecoderThreads gives 8
    // / 3 = 2.
    return static_cast<int>(std::max<size_t>(1, (processors + encodesAtOnce - 1) / encodesAtOnce));
}
