/*
 * Turns the command line into the settings of one load run, carries it out and prints its report
 * with a final PASS or FAIL line. Arguments are read left to right as name and value pairs; a
 * repeated option replaces the earlier value, except --server, which adds another server. Bad
 * usage ends the program with status 2 before anything is run, while a finished run gives 0 or 1.
 */
#include "tools/loadtest/LoadRun.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"(lanebattle-loadtest - many game clients against reference servers

Usage: lanebattle-loadtest --server HOST:PORT [--server HOST:PORT...] [options]

  --server HOST:PORT        a server; clients are spread over all of them in turn
  --clients N               connections (default 100)
  --seconds S               measured time once every client has signed in (default 10)
  --rate R                  requests per client per second (default 0.5): rankings 35 %,
                            shop looks 15 %, gold purchases 25 %, top-ups 5 %, private chat 20 %
  --public-per-second R     public chat messages per second over all clients (default 2)
  --connect-per-second R    how fast the connections are opened (default 2000)
  --settle S                after the measured time, seconds for the last answers (default 3)
  --timeout-ms N            an answer later than this counts as missing (default 10000)
  --gold-price N            premium per gold unit, the servers' rmbPreOneGolds (default 10)
  --db PATH|ADDRESS         the servers' store: check every player's balance against it
  --tag TEXT                account prefix (0-9 a-z), so runs on one store do not meet
                            (default: lt, the time and x)

Exit status 0 when no answer was missing or wrong, no chat message lost or doubled and
every balance in the store is the one the answers promised.
)";

// Splits at the last colon, so an address may hold colons itself: "::1:7777" gives "::1" and 7777.
// The output is written even when the port turns out bad, so use it only after a true result.
bool readServer(const std::string& text, lbload::LoadSettings::Server& server)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    server.address = text.substr(0, colon);
    char* end = nullptr;
    const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    server.port = static_cast<unsigned>(port);
    // The end check refuses trailing text such as "7777x"; an empty port parses as 0 and fails the
    // range test.
    return *end == '\0' && port > 0 && port < 65536;
}

} // namespace

int main(int argc, char** argv)
{
    lbload::LoadSettings settings;
    // The time in seconds gives separate runs different account names, and the x keeps its digits
    // apart from the client index that follows the tag.
    settings.tag = "lt" + std::to_string(std::time(nullptr)) + "x";
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every option but --help takes a value, so this test comes before the name is looked at;
        // an unknown name in last place is also reported as lacking a value.
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "lanebattle-loadtest: %s needs a value\n\n%s", arg.c_str(), kUsage);
            return 2;
        }
        const std::string& value = args[++i];
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The default rule for values: the whole text must parse, so "10s" fails, and the
        // comparison turns away negatives and NaN. Whole-number options are cut by their casts, so
        // "2.9" clients become 2.
        const bool isNumber = !value.empty() && *end == '\0' && number >= 0;
        bool ok = isNumber;
        if (arg == "--server") {
            lbload::LoadSettings::Server server;
            ok = readServer(value, server);
            // A server that failed to parse is added too, but the ok test below ends the program
            // before the list is used.
            settings.servers.push_back(server);
        } else if (arg == "--clients") {
            settings.clients = static_cast<int>(number);
        } else if (arg == "--seconds") {
            settings.seconds = number;
        } else if (arg == "--rate") {
            // Zero meets the default rule, so it has to be refused separately here;
            // --public-per-second does accept zero.
            ok = ok && number > 0;
            settings.rate = number;
        } else if (arg == "--public-per-second") {
            settings.publicPerSecond = number;
        } else if (arg == "--connect-per-second") {
            ok = ok && number > 0;
            settings.connectPerSecond = number;
        } else if (arg == "--settle") {
            settings.settleSeconds = number;
        } else if (arg == "--timeout-ms") {
            settings.timeoutMs = static_cast<int>(number);
        } else if (arg == "--gold-price") {
            settings.goldPrice = static_cast<int>(number);
        } else if (arg == "--db") {
            // Replaces the numeric verdict, as a path or address need not be a number.
            ok = true;
            settings.db = value;
        } else if (arg == "--tag") {
            ok = value.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") == std::string::npos;
            settings.tag = value;
        } else {
            std::fprintf(stderr, "lanebattle-loadtest: unknown option %s\n\n%s", arg.c_str(), kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "lanebattle-loadtest: %s cannot take \"%s\"\n", arg.c_str(), value.c_str());
            return 2;
        }
    }
    if (settings.servers.empty()) {
        std::fprintf(stderr, "lanebattle-loadtest: name at least one --server\n\n%s", kUsage);
        return 2;
    }
    std::string report;
    const bool passed = lbload::LoadRun(settings).run(report);
    std::fputs(report.c_str(), stdout);
    std::puts(passed ? "result: PASS" : "result: FAIL");
    return passed ? 0 : 1;
}
