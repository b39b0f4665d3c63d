/*
 * Formats printf-style lines and delivers each to the installed sink, or else to a size-limited
 * log file, stderr or both. log() and warn() format on the calling thread, then emit() picks the
 * destination under one mutex. That mutex also guards the sink and the file state, so opening,
 * closing and rotating cannot interleave with a write. LogFile and setLogSink() change the shared
 * state that emit() reads for the next line.
 */
#include "engine/base/Log.h"

#include "engine/base/LogFile.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {

namespace {
// A function-local static is built on first use, so code running during static initialisation can
// already log.
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}
LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

struct FileState {
    std::FILE* file = nullptr;
    std::string path;
    std::string dir;
    std::string name;
    size_t maxBytes = LogFile::kDefaultMaxBytes;
    int keep = LogFile::kDefaultKeep;
    size_t written = 0;
    bool verbose = false;
};
FileState& fileState()
{
    static FileState state;
    return state;
}

std::string numbered(const FileState& s, int n)
{
    return s.dir + "/" + s.name + (n == 0 ? "" : "." + std::to_string(n)) + ".log";
}

// The full file becomes name.1.log, each older one moves up one, the oldest goes.
void rotate(FileState& s)
{
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    std::error_code ec;
    std::filesystem::remove(numbered(s, s.keep - 1), ec);
    // Runs from the oldest file down so that no rename lands on a file still to be moved. With
    // keep = 3: name.2.log is removed, name.1.log becomes name.2.log, name.log becomes name.1.log.
    // Errors are ignored because early on some of these files do not exist.
    for (int n = s.keep - 2; n >= 0; --n) {
        std::filesystem::rename(numbered(s, n), numbered(s, n + 1), ec);
    }
    s.file = std::fopen(s.path.c_str(), "w");
    s.written = 0;
}

std::string format_line(const char* format, va_list args)
{
    va_list copy;
    // The arguments are walked twice, once to measure and once to write, and a va_list cannot be
    // reused after the first pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        // One extra byte for the terminator vsnprintf writes, which is left out of the line.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    return line;
}

void emit(const std::string& line, bool warning)
{
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        // The sink runs with the mutex held, and the mutex is not recursive: a sink must not call
        // log(), warn() or setLogSink() itself.
        currentSink()(line);
        return;
    }
    FileState& s = fileState();
    if (s.file) {
        // Checked before writing, with 1 for the newline, so a line is not split across files.
        // With keep = 1 there is nowhere to move the old file, so it grows past maxBytes.
        if (s.written + line.size() + 1 > s.maxBytes && s.keep > 1) {
            rotate(s);
        }
        // Tested again because rotate() may fail to reopen the file; the line then falls through
        // to stderr.
        if (s.file) {
            std::fprintf(s.file, "%s\n", line.c_str());
            // Flushed per line so that the last lines before a crash reach the file.
            std::fflush(s.file);
            s.written += line.size() + 1;
        }
    }
    if (!s.file || warning || s.verbose) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = format_line(format, args);
    va_end(args);
    emit(line, false);
}

void warn(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = format_line(format, args);
    va_end(args);
    emit(line, true);
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

bool LogFile::open(const std::string& dir, const std::string& name, size_t maxBytes, int keep)
{
    std::lock_guard lock(sinkMutex());
    FileState& s = fileState();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    s.dir = dir;
    s.name = name;
    s.path = numbered(s, 0);
    s.maxBytes = maxBytes;
    s.keep = keep < 1 ? 1 : keep;
    s.file = std::fopen(s.path.c_str(), "a");
    if (!s.file) {
        return false;
    }
    // An append stream need not report the end as its position before the first write, so seek
    // there to learn the existing size.
    std::fseek(s.file, 0, SEEK_END);
    const long at = std::ftell(s.file);
    s.written = at > 0 ? static_cast<size_t>(at) : 0;
    if (s.written >= s.maxBytes && s.keep > 1) {
        rotate(s);
    }
    return s.file != nullptr;
}

void LogFile::close()
{
    std::lock_guard lock(sinkMutex());
    FileState& s = fileState();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

std::string LogFile::path()
{
    std::lock_guard lock(sinkMutex());
    return fileState().file ? fileState().path : std::string();
}

void LogFile::setVerbose(bool verbose)
{
    std::lock_guard lock(sinkMutex());
    fileState().verbose = verbose;
}

bool LogFile::verbose()
{
    std::lock_guard lock(sinkMutex());
    return fileState().verbose;
}

} // namespace eng
