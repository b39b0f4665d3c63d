/*
 * Gives the wall time, either the system's or a pinned value shared by the whole process; advance
 * pins a running clock first, so it then stands still until reset.
 */
#include "engine/base/Clock.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<bool> pinned{false};
std::atomic<std::time_t> pinnedSeconds{0};
} // namespace

std::time_t Clock::now()
{
    return pinned ? pinnedSeconds.load() : std::time(nullptr);
}

std::tm Clock::localTime(std::time_t when)
{
    std::tm out{};
    localtime_r(&when, &out);
    return out;
}

void Clock::set(std::time_t fixedSeconds)
{
    // Stored before the flag, so a thread that sees pinned set never reads the older time.
    pinnedSeconds = fixedSeconds;
    pinned = true;
}

void Clock::advance(std::time_t seconds)
{
    if (!pinned) {
        set(std::time(nullptr));
    }
    pinnedSeconds += seconds;
}

void Clock::reset()
{
    pinned = false;
}

} // namespace eng
