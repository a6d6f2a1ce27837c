// A real window manager (openbox) on the test's display, for tests of what a
// window does under one: iconified, restored and placed by the manager.
#pragma once

#include "tests/support/scratch_folder.h"

#include <sys/types.h>

class TestWindowManager {
public:
    // Starts the manager and waits until it manages the screen.
    TestWindowManager();
    // Ends it; the windows it managed go back to the screen's root.
    ~TestWindowManager();
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    bool Running() const { return m_running; }

private:
    ScratchFolder m_home;
    pid_t m_pid = -1;
    bool m_running = false;
};
