/*
 * Blocks the stop signals in the creating thread and takes them on a watcher thread with sigwait.
 * That thread keeps the first signal and passes each one to the callback; the destructor wakes it
 * with SIGUSR2 so that it ends.
 */
#include "platform/system/stop_signals.h"

#include <csignal>
#include <pthread.h>

namespace {
// SIGUSR2 only wakes the watcher when its owner goes.
constexpr int kWakeSignal = SIGUSR2;

sigset_t WatchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, kWakeSignal})
        sigaddset(&set, signal);
    return set;
}
} // namespace

StopSignalWatcher::StopSignalWatcher(std::function<void(int)> onStop) : m_onStop(std::move(onStop))
{
    const sigset_t set = WatchedSignals();
    // The mask is set before the thread starts, so the thread inherits it and its sigwait receives
    // these signals.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_thread = std::thread([this] { Watch(); });
}

StopSignalWatcher::~StopSignalWatcher()
{
    pthread_kill(m_thread.native_handle(), kWakeSignal);
    m_thread.join();
}

void StopSignalWatcher::Watch()
{
    const sigset_t set = WatchedSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        if (signal == kWakeSignal)
            return;
        int none = 0;
        // Only a 0 is replaced, so the first signal received stays.
        m_received.compare_exchange_strong(none, signal);
        if (m_onStop)
            m_onStop(signal);
    }
}
