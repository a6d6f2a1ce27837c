// How a test waits for something that must happen: it polls until the thing
// holds. The bound only stops a hang, so it is long enough for a machine loaded
// many times over; a passing test waits just as long as the event takes.
#pragma once

#include <chrono>
#include <functional>

inline constexpr std::chrono::seconds kEventPatience{240};
// The same bound for waits that take milliseconds.
inline constexpr int kEventPatienceMs = static_cast<int>(std::chrono::milliseconds(kEventPatience).count());

// True as soon as `condition` holds; false when it has not held within `patience`.
bool WaitUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds patience = kEventPatience,
                std::chrono::milliseconds step = std::chrono::milliseconds(5));
