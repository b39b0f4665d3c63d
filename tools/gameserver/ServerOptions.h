#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lbserver {

// The reference server's command line.
struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned port = 7777;           // 0: any free port, printed at start-up
    double heartbeat_seconds = 5.0; // 0: no heartbeat
    int heartbeat_misses = 3;       // silent periods before a client is dropped
    std::string db_path = "lanebattle-server.db";
    std::string rules_path;        // JSON with prices and offers; empty: built-in values
    std::string version = "1.0.0"; // the current game version for request type 11
    std::string notice;            // notice sent with type-11 answers
    std::string update_dir;        // served over HTTP under /update/; empty: no HTTP
    unsigned http_port = 7780;     // 0: any free port, printed at start-up
    int gap_ms = 10;               // least time between two messages to one client
    int pbkdf2_iterations = 100000;
    unsigned seed = 0; // random names; 0: seeded from the system
    bool quiet = false;
    bool help = false;

    // Resource limits: what one client or one address may hold of the server.
    int max_outgoing_kb = 1024; // queued for a client that does not read; beyond it the client is dropped
    int max_per_address = 32;   // connections from one IPv4 address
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

    static std::optional<ServerOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace lbserver
