// A manual- or auto-reset event with a timed wait, for threads that hand work
// to each other.
#pragma once

#include "platform/system/types.h"

#include <condition_variable>
#include <mutex>

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;

class Event {
public:
    // A manual-reset event stays signalled until Reset; an auto-reset event lets
    // one waiter through and clears itself.
    Event(bool manualReset, bool initiallySignalled);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // WAIT_OBJECT_0 when the event was signalled within `milliseconds`
    // (INFINITE waits for ever), else WAIT_TIMEOUT.
    DWORD Wait(DWORD milliseconds);
    bool IsSet() const;

private:
    const bool m_manualReset;
    bool m_signalled;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
};
