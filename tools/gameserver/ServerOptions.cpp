/*
 * Builds the server's settings from a JSON config file, environment variables and the command
 * line. Settings from the file and the variables are first rewritten as command-line switches, so
 * apply() is the one place that checks values and sets fields, whatever their source. load()
 * applies the sources from weakest to strongest and then lets consistent() check the combination;
 * parse() does the same without variables. The table in switches() decides which names the file
 * and the variables may use, so it has to stay in step with the branches of apply().
 */
#include "tools/gameserver/ServerOptions.h"

#include "engine/base/JsonReader.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace lbserver {

namespace {

// Accepts the text only when strtol consumes it to the end: "12" passes, "12x" stops at the x and
// fails, and a number too large for long fails through errno. `out` is left untouched on failure.
bool readLong(const std::string& text, long min, long max, long& out)
{
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like an error.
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

// Works through the switches from left to right, so a repeated one keeps its last value. It stops
// at the first error with the earlier switches already applied, so the object should be discarded
// when this returns false. Fields not mentioned keep what they had, which is what lets load() lay
// one source over another.
bool ServerOptions::apply(const std::vector<std::string>& args, std::string& error)
{
    ServerOptions& options = *this;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string text;
        // Takes the next argument as the value whatever it looks like, even when it begins with
        // "--", and moves `i` on so that the loop does not read it as a switch.
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            text = args[++i];
            return true;
        };
        // `out` is generic because the fields differ in type. The number is parsed and checked as
        // a long first, and the field is written only when it is in range.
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
            // The cast checks nothing itself, so the range given in each call has to fit the type
            // of its field.
            out = static_cast<std::remove_reference_t<decltype(out)>>(parsed);
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            // The loop goes on after this, so a bad switch later in the line still makes the call
            // fail.
            options.help = true;
        } else if (arg == "--address") {
            ok = value();
            in_addr parsed{};
            // inet_pton takes numeric addresses only; a host name such as "localhost" is refused.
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
            // The upper bound is 2^32 - 1, which needs a long of 64 bits, both here and in
            // readLong().
            ok = integer(0, 4294967295L, options.seed);
        } else if (arg == "--max-outgoing-kb") {
            ok = integer(1, 1048576, options.max_outgoing_kb);
        } else if (arg == "--max-per-address") {
            ok = integer(1, 100000, options.max_per_address);
        } else if (arg == "--chat-burst") {
            ok = integer(1, 1000, options.chat_burst);
        } else if (arg == "--chat-per-second") {
            ok = value();
            if (ok) {
                char* end = nullptr;
                options.chat_per_second = std::strtod(text.c_str(), &end);
                // The negated comparison also refuses "nan", which strtod accepts and for which
                // every ordered comparison is false. Zero is refused too, unlike for the other
                // settings in seconds.
                if (text.empty() || *end != '\0' || !(options.chat_per_second > 0) || options.chat_per_second > 1000) {
                    error = "--chat-per-second needs a rate above 0 and at most 1000, not \"" + text + "\"";
                    ok = false;
                }
            }
        } else if (arg == "--max-junk-bytes") {
            ok = integer(1, 1048576, options.max_junk_bytes);
        } else if (arg == "--hash-threads") {
            ok = integer(1, 16, options.hash_threads);
        } else if (arg == "--max-clients") {
            ok = integer(1, 100000, options.max_clients);
        } else if (arg == "--quiet") {
            // Writes the same field as --log-level, so whichever of the two is applied later
            // decides.
            options.log_level = LogLevel::Error;
        } else if (arg == "--log-level") {
            ok = value();
            // Each branch tests `ok` so that a missing value keeps the message set by value()
            // instead of being reported as an unknown level.
            if (ok && text == "error") {
                options.log_level = LogLevel::Error;
            } else if (ok && text == "info") {
                options.log_level = LogLevel::Info;
            } else if (ok && text == "debug") {
                options.log_level = LogLevel::Debug;
            } else if (ok) {
                error = "--log-level needs error, info or debug, not \"" + text + "\"";
                ok = false;
            }
        } else if (arg == "--health-seconds") {
            ok = value();
            if (ok) {
                char* end = nullptr;
                options.health_seconds = std::strtod(text.c_str(), &end);
                if (text.empty() || *end != '\0' || !(options.health_seconds >= 0) || options.health_seconds > 86400) {
                    error = "--health-seconds needs seconds from 0 to 86400, not \"" + text + "\"";
                    ok = false;
                }
            }
        } else if (arg == "--shutdown-ms") {
            ok = integer(0, 600000, options.shutdown_ms);
        } else if (arg == "--config") {
            ok = value();
            // Only notes the path. load() reads the file, because its settings have to be applied
            // before those of the command line.
            options.config_path = text;
        } else if (arg == "--delay-ms") {
            ok = integer(0, 600000, options.delay_ms);
        } else if (arg == "--split") {
            // A clash with --merge is not reported here, since the two may come from different
            // sources; consistent() sees the merged result.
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
        // `error` has been filled by the branch or by one of the two lambdas at this point.
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Holds the rules that concern the finished settings rather than one switch. load() calls it once,
// after the last source, so a "split" in the config file together with --merge on the command line
// is caught as well.
bool ServerOptions::consistent(std::string& error) const
{
    for (const std::string* text : {&version, &notice}) {
        if (text->find_first_of("|") != std::string::npos) {
            error = "--version and --notice cannot hold \"|\", which separates the fields of a message";
            return false;
        }
    }
    if (split && merge) {
        error = "--split and --merge cannot be used together";
        return false;
    }
    return true;
}

namespace {

// Reports every variable as unset, which makes the result of parse() independent of the
// environment it runs in.
const char* noVariables(const char*)
{
    return nullptr;
}

} // namespace

// A config file named with --config is still read; only the variables are left out.
std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string& error)
{
    return load(args, noVariables, error);
}

// Names are written without "--", and `takesValue` must match whether the branch in apply() reads
// a value. A new switch needs an entry here, or the config file will refuse it and its variable
// will be ignored. "help" and "config" are absent on purpose of use: they work only as switches,
// and the config path has a variable of its own that load() reads.
const std::vector<ServerOptions::Switch>& ServerOptions::switches()
{
    // Built on the first call and kept until the program ends, so the pointers handed out by
    // findSwitch() stay valid. The order is also the order in which load() applies the variables:
    // "quiet" follows "log-level" and therefore wins when both are set.
    static const std::vector<Switch> all = {
        {"address", true},
        {"port", true},
        {"db", true},
        {"rules", true},
        {"heartbeat", true},
        {"heartbeat-misses", true},
        {"version", true},
        {"notice", true},
        {"update-dir", true},
        {"http-port", true},
        {"gap-ms", true},
        {"pbkdf2-iterations", true},
        {"seed", true},
        {"max-outgoing-kb", true},
        {"max-per-address", true},
        {"max-clients", true},
        {"chat-burst", true},
        {"chat-per-second", true},
        {"max-junk-bytes", true},
        {"hash-threads", true},
        {"log-level", true},
        {"health-seconds", true},
        {"shutdown-ms", true},
        {"quiet", false},
        {"delay-ms", true},
        {"split", false},
        {"merge", false},
        {"drop-every", true},
        {"close-after", true},
        {"malformed", false},
    };
    return all;
}

namespace {

// Null means that the name is not in the table; configArgs() turns that into an error, so a
// misspelt key does not pass unnoticed.
const ServerOptions::Switch* findSwitch(const std::string& name)
{
    for (const auto& known : ServerOptions::switches()) {
        if (name == known.name) {
            return &known;
        }
    }
    return nullptr;
}

// Turns a name from the table into its variable: "heartbeat-misses" becomes
// LB_SERVER_HEARTBEAT_MISSES.
std::string environmentName(const char* name)
{
    std::string out = "LB_SERVER_";
    for (const char* c = name; *c; ++c) {
        // toupper is undefined for negative values, hence the step through unsigned char.
        out += *c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return out;
}

// A flag from a file or a variable: on or off.
std::optional<bool> flagValue(const std::string& text)
{
    if (text == "1" || text == "true" || text == "yes" || text == "on") {
        return true;
    }
    // An empty text counts as off. The comparison is exact, so "TRUE" or "On" match neither list
    // and end as nullopt, which load() reports as an error.
    if (text.empty() || text == "0" || text == "false" || text == "no" || text == "off") {
        return false;
    }
    return std::nullopt;
}

// The settings of a config file as the switches they stand for.
bool configArgs(const std::string& path, std::vector<std::string>& args, std::string& error)
{
    // Each message from here on starts with the path; load() looks for that prefix before adding
    // one itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Json::Value root;
    std::string why;
    if (!eng::JsonReader::parse(text.str(), root, why, eng::JsonReader::Mode::Strict)) {
        error = path + ": " + why;
        return false;
    }
    if (!root.isObject()) {
        error = path + ": the settings must be one JSON object";
        return false;
    }
    // Only names and JSON types are checked in this loop. Ranges are left to apply(), which gets
    // the list afterwards and treats it like a command line.
    for (const auto& key : root.getMemberNames()) {
        const auto* known = findSwitch(key);
        const Json::Value& value = root[key];
        if (!known) {
            error = path + ": \"" + key + "\" is not a setting of the server";
            return false;
        }
        if (!known->takesValue) {
            // A flag has to be a JSON boolean; 1 or "true" is refused here, although a variable
            // may use either.
            if (!value.isBool()) {
                error = path + ": \"" + key + "\" needs true or false";
                return false;
            }
            // No switch exists for turning a flag off, so false adds nothing to the list.
            if (value.asBool()) {
                args.push_back(std::string("--") + key);
            }
            continue;
        }
        // A text goes through as it is, so {"port": "7777"} and {"port": 7777} produce the same
        // two arguments.
        if (value.isString()) {
            args.push_back(std::string("--") + key);
            args.push_back(value.asString());
        } else if (auto whole = eng::JsonReader::integer(value, std::numeric_limits<std::int64_t>::min(),
                                                         std::numeric_limits<std::int64_t>::max())) {
            args.push_back(std::string("--") + key);
            args.push_back(std::to_string(*whole));
        } else if (auto number = eng::JsonReader::number(value)) {
            std::ostringstream written;
            written << *number;
            args.push_back(std::string("--") + key);
            args.push_back(written.str());
        } else {
            error = path + ": \"" + key + "\" needs a text or a number";
            return false;
        }
    }
    return true;
}

} // namespace

// With port 7000 in the file, LB_SERVER_PORT=8000 and --port 9000, the fields are set in that
// order and 9000 remains. Any failure returns nullopt with the reason in `error`, so a caller does
// not get half-filled settings.
std::optional<ServerOptions> ServerOptions::load(const std::vector<std::string>& args, const Environment& environment,
                                                 std::string& error)
{
    // The command line is applied to a throwaway object first, because the config path must be
    // known before the file can be read. Mistakes on the command line are thereby also reported
    // before those of the file or the variables.
    ServerOptions flags;
    if (!flags.apply(args, error)) {
        return std::nullopt;
    }
    std::string config = flags.config_path;
    // --config wins over the variable, and an empty variable counts as unset.
    if (const char* named = environment("LB_SERVER_CONFIG"); config.empty() && named && *named) {
        config = named;
    }
    // Starts again from the defaults. Continuing with `flags` would let the file and the variables
    // overwrite what the command line had set.
    ServerOptions options;
    if (!config.empty()) {
        std::vector<std::string> fromFile;
        if (!configArgs(config, fromFile, error) || !options.apply(fromFile, error)) {
            // Messages from configArgs() already start with the path, those from apply() do not. A
            // port of 70000 in srv.json thus reads: srv.json: --port needs a whole number from 0
            // to 65535, not "70000".
            error = error.rfind(config, 0) == 0 ? error : config + ": " + error;
            return std::nullopt;
        }
    }
    for (const auto& known : switches()) {
        const std::string name = environmentName(known.name);
        const char* value = environment(name.c_str());
        // Only a missing variable is skipped. An empty one is applied: it turns into an empty text
        // for --notice, an error for --port and "off" for a flag.
        if (!value) {
            continue;
        }
        // The variables are applied one at a time so that an error can name the one at fault. The
        // list stays empty for a flag that is off, and apply() then changes nothing.
        std::vector<std::string> fromEnvironment;
        if (known.takesValue) {
            fromEnvironment = {std::string("--") + known.name, value};
        } else if (auto on = flagValue(value)) {
            if (*on) {
                fromEnvironment = {std::string("--") + known.name};
            }
        } else {
            error = name + " needs 1 or 0, not \"" + value + "\"";
            return std::nullopt;
        }
        if (!options.apply(fromEnvironment, error)) {
            error = name + ": " + error;
            return std::nullopt;
        }
    }
    // The same arguments passed in the first round, so what can still fail here is the combination
    // of all sources.
    if (!options.apply(args, error) || !options.consistent(error)) {
        return std::nullopt;
    }
    // Records the file actually used, since a path from LB_SERVER_CONFIG never went through
    // --config.
    options.config_path = config;
    return options;
}

// The text is written by hand and nothing ties it to the code: a changed default, range or switch
// has to be changed here as well.
std::string ServerOptions::usage()
{
    // A closing parenthesis directly followed by a double quote would end this raw string, so the
    // help text must not contain that pair.
    return R"(lanebattle-server - the reference game server for development and tests

Usage: lanebattle-server [options]

  --address IPV4          address to listen on (default 127.0.0.1)
  --port N                TCP port (default 7777; 0 picks a free port, printed at start-up)
  --db PATH|ADDRESS       where accounts, names, balances, rankings and chat are kept: a SQLite
                          file (default lanebattle-server.db; created when missing) or a
                          PostgreSQL address postgresql://user@host:port/database that several
                          servers share (see docs/network.md); the schema is created and
                          migrated on start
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
  --max-clients N         connections the server holds in all (default 1024)
  --chat-burst N          chat messages a player may send in a row (default 5)...
  --chat-per-second R     ...and how fast that allowance refills (default 1)
  --max-junk-bytes N      close a connection after N bytes that hold no request (default 4096)
  --hash-threads N        workers that hash passwords beside the main loop (default 2)
  --log-level LEVEL       error: errors only; info (default): connections, sign-ins and one line
                          per request with its time; debug: also what other servers pass on
  --quiet                 the same as --log-level error
  --health-seconds S      log a health line this often (default 60; 0 turns it off)
  --shutdown-ms N         on SIGTERM or SIGINT, how long to finish registrations under way and
                          send what is queued before the connections are closed (default 3000)
  --config FILE           read settings from a JSON object whose keys are these switches'
                          names without "--", e.g. {"port": 7777, "db": "postgresql://..."};
                          flags are true or false
  --help                  this text

Every switch can also be set by a variable LB_SERVER_<NAME> (LB_SERVER_MAX_PER_ADDRESS=64,
LB_SERVER_SPLIT=1); LB_SERVER_CONFIG names the config file. The config file comes first, the
variables next, the command line last, so a flag wins over both.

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
