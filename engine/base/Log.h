#pragma once

#include <functional>
#include <string>

namespace eng {

// printf-style log. With a sink installed every line goes to the sink; without
// one, to the log file when one is open (LogFile) and to stderr when it is a
// warning, when no file is open, or when the console is verbose.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for something the player or a maintainer should hear of: a failure the game goes on after.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go; an empty sink restores stderr. Returns the old sink.
LogSink setLogSink(LogSink sink);

} // namespace eng
