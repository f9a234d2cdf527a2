#pragma once

#include <chrono>
#include <thread>

namespace KstTest {

// Looks at the condition every step until it holds or the deadline passes; whether it
// held. For tests that have no event loop to wait in.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::steady_clock::time_point deadline,
               std::chrono::milliseconds step = std::chrono::milliseconds(5))
{
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step = std::chrono::milliseconds(5))
{
    return pollUntil(condition, std::chrono::steady_clock::now() + timeout, step);
}

} // namespace KstTest
