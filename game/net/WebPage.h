#pragma once

#include <string>

// Opens a web page in the desktop's browser. The address goes to the opener
// program as one argument of its own (fork and exec, no shell), so nothing in
// it is ever read as a command.
class WebPage {
public:
    static constexpr const char* kOpener = "xdg-open";
    static constexpr size_t kMaxUrlLength = 2048;

    // An absolute http or https address with a host, printable ASCII without
    // spaces, quotes or angle brackets, no user name or password in it.
    static bool is_web_url(const std::string& url);

    // Starts `program url` in its own session and returns without waiting for
    // it. False, and logged, when the address is refused or the program could
    // not be started. program is looked up on PATH unless it holds a "/".
    static bool open(const std::string& url, const std::string& program = kOpener);
};
