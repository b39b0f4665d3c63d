#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lbserver {

enum class LogLevel { Error, Info, Debug };

// The reference server's settings: a JSON file (--config), then LB_SERVER_*
// variables, then the command line, each later one winning.
struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned port = 7777;                         // 0: any free port, printed at start-up
    double heartbeat_seconds = 5.0;               // 0: no heartbeat
    int heartbeat_misses = 3;                     // silent periods before a client is dropped
    std::string db_path = "lanebattle-server.db"; // or a postgresql:// address
    std::string rules_path;                       // JSON with prices and offers; empty: built-in values
    std::string version = "1.0.0";                // the current game version for request type 11
    std::string notice;                           // notice sent with type-11 answers
    std::string update_dir;                       // served over HTTP under /update/; empty: no HTTP
    unsigned http_port = 7780;                    // 0: any free port, printed at start-up
    int gap_ms = 10;                              // least time between two messages to one client
    int pbkdf2_iterations = 100000;
    unsigned seed = 0; // random names; 0: seeded from the system
    LogLevel log_level = LogLevel::Info;
    double health_seconds = 60; // a health line this often; 0: none
    int shutdown_ms = 3000;     // what a stopping server waits for work under way and replies
    std::string config_path;
    bool help = false;

    // Resource limits: what one client or one address may hold of the server.
    int max_outgoing_kb = 1024; // queued for a client that does not read; beyond it the client is dropped
    int max_per_address = 32;   // connections from one IPv4 address
    int max_clients = 1024;     // connections in all
    int chat_burst = 5;         // chat messages a player may send at once...
    double chat_per_second = 1; // ...and the rate at which that allowance comes back
    int max_junk_bytes = 4096;  // bytes without a request header before the connection is closed
    int hash_threads = 2;       // workers that hash passwords off the main loop

    // Fault switches for tests.
    int delay_ms = 0;
    bool split = false;
    bool merge = false;
    int drop_every = 0;
    int close_after = 0;
    bool malformed = false;

    // Looks a variable up; the process environment unless a test hands in its own.
    using Environment = std::function<const char*(const char* name)>;

    // The command line alone.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& args, std::string& error);
    // The config file the command line or LB_SERVER_CONFIG names, the environment, then the command line.
    static std::optional<ServerOptions> load(const std::vector<std::string>& args, const Environment& environment,
                                             std::string& error);
    static std::string usage();

    struct Switch {
        const char* name; // without the leading "--"
        bool takesValue;
    };
    // Every switch that a file or the environment may set too.
    static const std::vector<Switch>& switches();

private:
    bool apply(const std::vector<std::string>& args, std::string& error);
    [[nodiscard]] bool consistent(std::string& error) const;
};

} // namespace lbserver
