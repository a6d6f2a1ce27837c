// Polling until a condition holds, for the tests.
#include "tests/support/event_wait.h"

#include <thread>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience,
                std::chrono::milliseconds step)
{
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // The condition is tested before the deadline, so it runs at least once even with zero
        // patience, and once more after the last sleep before giving up.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(step);
    }
}
