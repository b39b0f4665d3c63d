#include "game/net/WebPage.h"

#include "engine/base/Log.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool hostCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
}

// Characters an address may not hold unencoded.
bool urlCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) {
        return false;
    }
    return std::strchr("\"<>\\^`{|}", c) == nullptr;
}

// Only async-signal-safe calls below: the game has other threads, and a child
// of a threaded process may use nothing else before exec.
void writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n <= 0) {
            return;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
}

} // namespace

bool WebPage::is_web_url(const std::string& url)
{
    if (url.empty() || url.size() > kMaxUrlLength) {
        return false;
    }
    std::string_view rest(url);
    if (startsWithNoCase(rest, "https://")) {
        rest.remove_prefix(8);
    } else if (startsWithNoCase(rest, "http://")) {
        rest.remove_prefix(7);
    } else {
        return false;
    }
    for (char c : url) {
        if (!urlCharacter(c)) {
            return false;
        }
    }
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.front() == ':' || host.front() == '.') {
        return false;
    }
    for (char c : host) {
        if (!hostCharacter(c)) {
            return false; // '@' among them: no credentials in a page address
        }
    }
    return true;
}

bool WebPage::open(const std::string& url, const std::string& program)
{
    if (!is_web_url(url)) {
        eng::log("web page refused: \"%s\" is not an http or https address", url.c_str());
        return false;
    }
    // Everything the child needs is made before fork.
    std::string programCopy = program;
    std::string urlCopy = url;
    char* argv[] = {programCopy.data(), urlCopy.data(), nullptr};

    // The grandchild reports a failed exec through this pipe; a successful exec
    // closes it with nothing written.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        eng::log("web page: no pipe: %s", std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child == -1) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        eng::log("web page: cannot fork: %s", std::strerror(error));
        return false;
    }
    if (child == 0) {
        // The middle process exits at once, so the browser is nobody's child
        // to reap and outlives the game.
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            int error = grandchild == -1 ? errno : 0;
            if (grandchild == -1) {
                writeAll(report[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        ::close(report[0]);
        ::setsid();
        ::execvp(argv[0], argv);
        int error = errno;
        writeAll(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got == -1 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        eng::log("web page: cannot start %s: %s", program.c_str(), std::strerror(error));
        return false;
    }
    eng::log("web page: opening %s with %s", url.c_str(), program.c_str());
    return true;
}
