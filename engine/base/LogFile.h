#pragma once

#include <cstddef>
#include <string>

namespace eng {

// Where log lines go when no sink is installed: every line to a log file in a
// folder (a few files of bounded size: the newest is name.log, older ones
// name.1.log, name.2.log, ...), and to stderr only the warnings and errors, or
// every line when verbose.
class LogFile {
public:
    static constexpr size_t kDefaultMaxBytes = 1024 * 1024;
    static constexpr int kDefaultKeep = 3;

    // Opens (and starts, when it is full) the file dir/name.log; false when it cannot be written.
    static bool open(const std::string& dir, const std::string& name = "lanebattle", size_t maxBytes = kDefaultMaxBytes,
                     int keep = kDefaultKeep);
    static void close();
    [[nodiscard]] static std::string path();
    static void setVerbose(bool verbose);
    [[nodiscard]] static bool verbose();
};

} // namespace eng
