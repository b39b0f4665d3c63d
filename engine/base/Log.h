#pragma once

#include <functional>
#include <string>

namespace eng {

// printf-style log; every line goes to stderr unless a sink has been installed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go; an empty sink restores stderr. Returns the old sink.
LogSink setLogSink(LogSink sink);

} // namespace eng
