/*
 * Builds an event from a mutex, a flag and a condition variable. Set wakes all waiters for manual
 * reset and one for auto reset.
 */
#include "platform/system/event.h"

#include <chrono>

Event::Event(bool manualReset, bool initiallySignalled)
    : m_manualReset(manualReset), m_signalled(initiallySignalled)
{
}

void Event::Set()
{
    {
        std::lock_guard lock(m_lock);
        m_signalled = true;
    }
    // Notifying after the lock is released keeps a woken waiter from finding the mutex still held.
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(m_lock);
    m_signalled = false;
}

DWORD Event::Wait(DWORD milliseconds)
{
    std::unique_lock lock(m_lock);
    auto ready = [this] { return m_signalled; };
    if (milliseconds == INFINITE)
        m_changed.wait(lock, ready);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
        return WAIT_TIMEOUT;
    // Clearing under the lock lets only one waiter through per Set of an auto-reset event.
    if (!m_manualReset)
        m_signalled = false;
    return WAIT_OBJECT_0;
}

bool Event::IsSet() const
{
    std::lock_guard lock(m_lock);
    return m_signalled;
}
