// What running the server asks for: settings from a file, the environment and
// flags; a health line; and a stop that finishes what is under way.
#include "tests/game/net/NetTestPeers.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using lbserver::ServerOptions;
using nettest::RawClient;
using nettest::request;
using nettest::ServerThread;

// Stands in for the process environment, so variables set on the test machine have no influence.
// The map is copied into the returned function, and the pointers it hands out are valid only as
// long as that function lives. An unset name gives null, as getenv does.
ServerOptions::Environment environmentOf(const std::map<std::string, std::string>& variables)
{
    return [variables](const char* name) -> const char* {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(ServerSettings, FileThenEnvironmentThenFlagsEachLaterOneWinning)
{
    nettest::TempDir dir;
    const std::string config = dir.path("server.json");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before load() reads it. Its keys are the switches' names without the leading dashes.
    std::ofstream(config) << R"({"port": 7000, "db": "file.db", "max-per-address": 50, "split": true,
                                "chat-per-second": 2.5, "log-level": "debug"})";
    std::string error;
    // The port is given in all three places, as 7000, 7001 and 7002, so that only the right order
    // of precedence yields 7002.
    auto options = ServerOptions::load(
        {"--config", config, "--port", "7002"},
        environmentOf({{"LB_SERVER_PORT", "7001"}, {"LB_SERVER_DB", "postgresql://env/db"}, {"LB_SERVER_SPLIT", "0"}}),
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->port, 7002U);                    // the flag
    EXPECT_EQ(options->db_path, "postgresql://env/db"); // the environment over the file
    EXPECT_EQ(options->max_per_address, 50);            // the file alone
    EXPECT_TRUE(options->split);                        // a variable at 0 sets nothing
    EXPECT_DOUBLE_EQ(options->chat_per_second, 2.5);
    EXPECT_EQ(options->log_level, lbserver::LogLevel::Debug);

    // The file may be named by the environment as well.
    auto named = ServerOptions::load({}, environmentOf({{"LB_SERVER_CONFIG", config}}), error);
    ASSERT_TRUE(named) << error;
    // With no port among the flags or variables, the file's value stands.
    EXPECT_EQ(named->port, 7000U);
}

TEST(ServerSettings, BadFilesAndVariablesAreRefusedNamingTheirSource)
{
    nettest::TempDir dir;
    struct Case {
        const char* text;
        const char* expected; // part of the error
    };
    // In turn: broken JSON, a list in place of an object, an unknown key, text for an on/off
    // switch, a port above 65535, and a switch that exists only on the command line.
    const Case cases[] = {
        {"{\"port\": ", "server.json"},
        {"[1, 2]", "one JSON object"},
        {"{\"nonsense\": 1}", "\"nonsense\" is not a setting"},
        {"{\"split\": \"yes\"}", "needs true or false"},
        {"{\"port\": 99999}", "server.json: --port needs a whole number"},
        {"{\"help\": true}", "\"help\" is not a setting"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.path("server.json");
        // Every case rewrites the same file, and the temporary stream closes it before load()
        // opens it.
        std::ofstream(path, std::ios::trunc) << c.text;
        std::string error;
        EXPECT_FALSE(ServerOptions::load({"--config", path}, environmentOf({}), error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(ServerOptions::load({"--config", dir.path("missing.json")}, environmentOf({}), error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
    // A variable's name is the switch's in capitals with underscores, after LB_SERVER_. The error
    // has to name the variable, since that is where the user must look.
    EXPECT_FALSE(ServerOptions::load({}, environmentOf({{"LB_SERVER_GAP_MS", "soon"}}), error));
    EXPECT_NE(error.find("LB_SERVER_GAP_MS"), std::string::npos) << error;
    // An on/off variable takes only certain words, and an unknown one is an error instead of
    // counting as off.
    EXPECT_FALSE(ServerOptions::load({}, environmentOf({{"LB_SERVER_MERGE", "perhaps"}}), error));
    EXPECT_FALSE(ServerOptions::parse({"--log-level", "loud"}, error));
}

TEST(ServerSettings, HelpDocumentsEverySwitchAndEverySwitchIsAccepted)
{
    const std::string usage = ServerOptions::usage();
    // Goes through the server's own table, so a newly added switch is tested without a change
    // here.
    for (const auto& known : ServerOptions::switches()) {
        const std::string flag = std::string("--") + known.name;
        // The spaces on both sides keep a switch from being found inside a longer name that begins
        // the same way.
        EXPECT_NE(usage.find("  " + flag + " "), std::string::npos) << flag << " is not in --help";
        std::vector<std::string> args{flag};
        if (known.takesValue) {
            // Switches that take a value are tried with "1" unless they are listed here. A new
            // switch that refuses "1" needs its own entry, or this test fails.
            const std::map<std::string, std::string> special = {
                {"--address", "127.0.0.1"}, {"--log-level", "info"}, {"--pbkdf2-iterations", "1000"}};
            args.push_back(special.count(flag) ? special.at(flag) : "1");
        }
        std::string error;
        EXPECT_TRUE(ServerOptions::parse(args, error)) << flag << ": " << error;
    }
    EXPECT_NE(usage.find("--config FILE"), std::string::npos);
    EXPECT_NE(usage.find("LB_SERVER_"), std::string::npos);
}

class RunningServer : public ::testing::Test {
protected:
    // Every server started within one test opens the same database file, which lets a second one
    // find what the first stored.
    std::unique_ptr<ServerThread> start(const std::function<void(ServerOptions&)>& change)
    {
        ServerOptions options = ServerThread::testOptions(dir.path("server.db"));
        change(options);
        auto server = std::make_unique<ServerThread>(options);
        EXPECT_TRUE(server->ok()) << server->error();
        return server;
    }
    nettest::TempDir dir;
};

TEST_F(RunningServer, AHealthLineCountsClientsAndRequests)
{
    auto server = start([](ServerOptions& options) { options.health_seconds = 0.05; });
    RawClient client(server->port());
    ASSERT_TRUE(client.send(request(11, 1, -1, -1, "1.0.0", "")));
    ASSERT_EQ(client.receive(5000).value_or(""), "11,1,0");
    bool seen = false;
    // A health line written before the request was counted doesn't match, so the test waits up to
    // about two seconds for a later one. The version request logs nobody in, hence 0 players.
    for (int i = 0; i < 400 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seen = server->logged("health: 1 clients (0 players), 1 requests");
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(server->logged("database ok"));
    EXPECT_TRUE(server->logged("request: 11")); // one line per request, with its time
    EXPECT_TRUE(server->logged(" us)"));
}

TEST_F(RunningServer, StoppingFinishesARegistrationAndQueuedRepliesThenCloses)
{
    auto server = start([](ServerOptions& options) {
        // Holds answers back long enough for the reply to the second request to be still queued
        // when the stop comes.
        options.delay_ms = 200;
        options.pbkdf2_iterations = 200000; // still hashing when the stop comes
    });
    RawClient client(server->port());
    ASSERT_TRUE(client.send(request(14, 1, 0, -1, "anna", "pw,pw")));
    ASSERT_TRUE(client.send(request(11, 2, -1, -1, "1.0.0", "")));
    // Gives the server time to read both requests, yet stays far below the 200 ms delay, so that
    // no answer has left before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server->stop();
    // The two answers, "14,1,0|anna|1" and "11,2,0", come to far fewer than 64 characters, so the
    // read doesn't end after the first of them but goes on until the close or the time limit.
    const std::string received = client.receiveAtLeast(64, 5000);
    EXPECT_NE(received.find("14,1,0|anna|1"), std::string::npos) << received;
    EXPECT_NE(received.find("11,2,0"), std::string::npos) << received;
    EXPECT_TRUE(client.sawClose(2000));
    EXPECT_TRUE(server->logged("stopped; closed 1 connections"));

    // The account was stored before the server went.
    auto again = start([](ServerOptions&) {});
    RawClient back(again->port());
    ASSERT_TRUE(back.send(request(14, 1, 0, -1, "anna", "pw,pw")));
    EXPECT_EQ(back.receive(5000).value_or(""), "14,1,0|anna|1");
}

} // namespace
