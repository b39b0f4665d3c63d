#pragma once

#include <string>

// Where the game server is and the page the server-stopped dialog opens.
// Built-in defaults, overridden by the keys present in "settings.json" in the
// writable directory (see docs/network.md).
class ServerSettings {
public:
    static constexpr const char* kFileName = "settings.json";

    std::string server_address = "127.0.0.1"; // dotted-decimal IPv4, no host names
    unsigned short server_port = 7777;
    int connect_timeout_ms = 1000; // per connect attempt; three attempts at most
    std::string web_page_url = "https://lanebattle.example/server-status";

    // Defaults overridden by the members of a JSON object; a value of the wrong
    // kind or out of range is logged and the default kept.
    static ServerSettings fromJson(const std::string& text);
    // A missing file gives the defaults.
    static ServerSettings load(const std::string& path);

    // The settings of this run: loaded from the writable directory on first use.
    static const ServerSettings& current();
    // Reads the writable directory's file again.
    static const ServerSettings& reload();
    static void set_current(const ServerSettings& settings);
};
