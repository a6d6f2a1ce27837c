// Stops whoever opens one folder until the test has done something, through
// the kernel's permission events: a test can then act at the very moment a
// program looks into the folder, whatever the program's timing. Needs the
// right to watch the file system (root); Active() says whether it has it.
#pragma once

#include <filesystem>
#include <functional>
#include <thread>

class OpenHold {
public:
    // `first` runs on the hold's own thread when `folder` is first opened,
    // before that opening goes on; every opening is then let through. It must
    // not open the folder itself.
    OpenHold(const std::filesystem::path& folder, std::function<void()> first);
    ~OpenHold();
    OpenHold(const OpenHold&) = delete;
    OpenHold& operator=(const OpenHold&) = delete;

    bool Active() const { return m_watch >= 0; }

private:
    void Answer();

    int m_watch = -1;
    int m_stop = -1;
    std::function<void()> m_first;
    std::thread m_thread;
};
