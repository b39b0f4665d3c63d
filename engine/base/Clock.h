#pragma once

#include <ctime>
#include <optional>

namespace eng {

// Wall clock in Unix seconds. Tests pin it with set(); reset() returns to real time.
class Clock {
public:
    static std::time_t now();
    static std::tm localTime(std::time_t when);
    static std::tm localNow() { return localTime(now()); }

    static void set(std::time_t fixedSeconds);
    static void advance(std::time_t seconds);
    static void reset();
};

} // namespace eng
