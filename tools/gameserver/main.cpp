/*
 * Starts the game server from the command line and environment, with an optional HTTP update
 * server beside it, and blocks in run() until it is stopped. Bad options or rules exit with 2, a
 * failure to open or listen with 1, a normal stop with 0.
 */
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/UpdateHttpServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
// A signal handler takes no context, so it finds the server here. Null outside run(), which makes
// a late signal do nothing.
lbserver::GameServer* running = nullptr;

extern "C" void onSignal(int)
{
    if (running) {
        running->stop();
    }
}
} // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto options = lbserver::ServerOptions::load(std::vector<std::string>(argv + 1, argv + argc), std::getenv, error);
    if (!options) {
        std::fprintf(stderr, "lanebattle-server: %s\n\n%s", error.c_str(), lbserver::ServerOptions::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(lbserver::ServerOptions::usage().c_str(), stdout);
        return 0;
    }
    // Without a rules file the defaults of ServerRules apply.
    lbserver::ServerRules rules;
    if (!options->rules_path.empty()) {
        auto loaded = lbserver::ServerRules::load(options->rules_path, error);
        if (!loaded) {
            std::fprintf(stderr, "lanebattle-server: %s\n", error.c_str());
            return 2;
        }
        rules = std::move(*loaded);
    }
    lbserver::GameServer server(*options, rules);
    if (!server.open(error)) {
        std::fprintf(stderr, "lanebattle-server: %s\n", error.c_str());
        return 1;
    }
    lbserver::UpdateHttpServer updates;
    if (!options->update_dir.empty()) {
        if (!updates.start(options->address, options->http_port, options->update_dir, error)) {
            std::fprintf(stderr, "lanebattle-server: %s\n", error.c_str());
            return 1;
        }
        std::printf("lanebattle-server serving %s at http://%s:%u/update/\n", options->update_dir.c_str(),
                    options->address.c_str(), updates.port());
    }
    // Set before the handlers are installed, so the first signal already finds the server.
    running = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("lanebattle-server listening on %s:%u\n", options->address.c_str(), server.port());
    // Output to a pipe or file is buffered, and run() blocks; without this the line could stay
    // unseen.
    std::fflush(stdout);
    server.run();
    running = nullptr;
    return 0;
}
