// The signals that ask a command-line program to stop (SIGINT, SIGTERM, SIGHUP),
// taken on a thread of their own so that the program can end its tools and
// clean up as it would on a cancel, instead of dying with them left behind.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class StopSignalWatcher {
public:
    // Blocks the stop signals in the calling thread, and so in every thread it
    // starts afterwards: create it first thing in main. `onStop` runs on the
    // watcher's thread once per signal.
    explicit StopSignalWatcher(std::function<void(int signal)> onStop);
    // Stops and joins the watcher thread; the signals stay blocked.
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher&) = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

    // The first stop signal received, 0 while none came.
    int Received() const { return m_received.load(); }

private:
    void Watch();

    std::function<void(int)> m_onStop;
    std::atomic<int> m_received{0};
    std::thread m_thread;
};
