#include "tools/gameserver/ServerOptions.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>

namespace lbserver {

namespace {

bool readLong(const std::string& text, long min, long max, long& out)
{
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string& error)
{
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string text;
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            text = args[++i];
            return true;
        };
        auto integer = [&](long min, long max, auto& out) {
            long parsed = 0;
            if (!value()) {
                return false;
            }
            if (!readLong(text, min, max, parsed)) {
                error = arg + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                        ", not \"" + text + "\"";
                return false;
            }
            out = static_cast<std::remove_reference_t<decltype(out)>>(parsed);
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--address") {
            ok = value();
            in_addr parsed{};
            if (ok && ::inet_pton(AF_INET, text.c_str(), &parsed) != 1) {
                error = "--address needs a dotted-decimal IPv4 address, not \"" + text + "\"";
                ok = false;
            }
            options.address = text;
        } else if (arg == "--port") {
            ok = integer(0, 65535, options.port);
        } else if (arg == "--heartbeat") {
            ok = value();
            if (ok) {
                char* end = nullptr;
                options.heartbeat_seconds = std::strtod(text.c_str(), &end);
                if (text.empty() || *end != '\0' || options.heartbeat_seconds < 0 || options.heartbeat_seconds > 3600) {
                    error = "--heartbeat needs seconds from 0 to 3600, not \"" + text + "\"";
                    ok = false;
                }
            }
        } else if (arg == "--heartbeat-misses") {
            ok = integer(1, 100, options.heartbeat_misses);
        } else if (arg == "--db") {
            ok = value();
            options.db_path = text;
        } else if (arg == "--rules") {
            ok = value();
            options.rules_path = text;
        } else if (arg == "--version") {
            ok = value();
            options.version = text;
        } else if (arg == "--update-dir") {
            ok = value();
            options.update_dir = text;
        } else if (arg == "--http-port") {
            ok = integer(0, 65535, options.http_port);
        } else if (arg == "--notice") {
            ok = value();
            options.notice = text;
        } else if (arg == "--gap-ms") {
            ok = integer(0, 10000, options.gap_ms);
        } else if (arg == "--pbkdf2-iterations") {
            ok = integer(1000, 10000000, options.pbkdf2_iterations);
        } else if (arg == "--seed") {
            ok = integer(0, 4294967295L, options.seed);
        } else if (arg == "--max-outgoing-kb") {
            ok = integer(1, 1048576, options.max_outgoing_kb);
        } else if (arg == "--max-per-address") {
            ok = integer(1, 1024, options.max_per_address);
        } else if (arg == "--chat-burst") {
            ok = integer(1, 1000, options.chat_burst);
        } else if (arg == "--chat-per-second") {
            ok = value();
            if (ok) {
                char* end = nullptr;
                options.chat_per_second = std::strtod(text.c_str(), &end);
                if (text.empty() || *end != '\0' || !(options.chat_per_second > 0) || options.chat_per_second > 1000) {
                    error = "--chat-per-second needs a rate above 0 and at most 1000, not \"" + text + "\"";
                    ok = false;
                }
            }
        } else if (arg == "--max-junk-bytes") {
            ok = integer(1, 1048576, options.max_junk_bytes);
        } else if (arg == "--hash-threads") {
            ok = integer(1, 16, options.hash_threads);
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--delay-ms") {
            ok = integer(0, 600000, options.delay_ms);
        } else if (arg == "--split") {
            options.split = true;
        } else if (arg == "--merge") {
            options.merge = true;
        } else if (arg == "--drop-every") {
            ok = integer(1, 1000000, options.drop_every);
        } else if (arg == "--close-after") {
            ok = integer(1, 1000000, options.close_after);
        } else if (arg == "--malformed") {
            options.malformed = true;
        } else {
            error = "unknown option \"" + arg + "\"";
            ok = false;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    for (const std::string* text : {&options.version, &options.notice}) {
        if (text->find_first_of("|") != std::string::npos) {
            error = "--version and --notice cannot hold \"|\", which separates the fields of a message";
            return std::nullopt;
        }
    }
    if (options.split && options.merge) {
        error = "--split and --merge cannot be used together";
        return std::nullopt;
    }
    return options;
}

std::string ServerOptions::usage()
{
    return R"(lanebattle-server - the reference game server for development and tests

Usage: lanebattle-server [options]

  --address IPV4          address to listen on (default 127.0.0.1)
  --port N                TCP port (default 7777; 0 picks a free port, printed at start-up)
  --db PATH               SQLite database with accounts, names, balances, rankings and chat
                          (default lanebattle-server.db; created when missing)
  --rules PATH            JSON with prices, offers and starting balances; the keys are those of
                          the game's data/gameinit.json (see docs/network.md)
  --heartbeat SECONDS     send the heartbeat "?" this often (default 5; 0 turns it off)
  --heartbeat-misses N    drop a client that stays silent for N periods (default 3)
  --version TEXT          the current game version, compared with type-11 requests (default 1.0.0)
  --notice TEXT           notice sent with type-11 answers
  --update-dir PATH       serve this folder (project.manifest and the files it names)
                          over HTTP under /update/
  --http-port N           port of the update server (default 7780; 0 takes a free one)
  --gap-ms N              least time between two messages to one client, so that the game
                          receives them apart (default 10)
  --pbkdf2-iterations N   password hashing work (default 100000)
  --seed N                seed of the random-name generator (default: from the system)
  --max-outgoing-kb N     drop a client with more than N KiB waiting to be sent to it (default 1024)
  --max-per-address N     connections one IPv4 address may hold (default 32)
  --chat-burst N          chat messages a player may send in a row (default 5)...
  --chat-per-second R     ...and how fast that allowance refills (default 1)
  --max-junk-bytes N      close a connection after N bytes that hold no request (default 4096)
  --hash-threads N        workers that hash passwords beside the main loop (default 2)
  --quiet                 log nothing but errors
  --help                  this text

Fault switches, for tests. A "reply" is every message but the heartbeat (answers and pushes):
  --delay-ms N            hold every reply N ms before it is sent
  --split                 send every reply in two parts, --gap-ms apart
  --merge                 send the replies that are due together in one send, without gaps
  --drop-every N          never send every N-th reply of a connection
  --close-after N         close a connection once N replies have been sent on it
  --malformed             send malformed texts: answers keep only type and request number,
                          chat pushes carry a picture field that is not a picture number
)";
}

} // namespace lbserver
