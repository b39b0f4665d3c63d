// A short run of the load tool: its clients speak the protocol the servers
// speak, and its checks pass on a healthy server and on two sharing PostgreSQL.
#include "tests/game/net/NetTestPeers.h"
#include "tests/game/net/TestPostgres.h"
#include "tools/loadtest/LoadRun.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::ServerThread;

lbserver::ServerOptions loadOptions(const std::string& db)
{
    lbserver::ServerOptions options = ServerThread::testOptions(db);
    options.heartbeat_seconds = 0.5; // the clients must answer it to stay
    options.log_level = lbserver::LogLevel::Error;
    return options;
}

// Reads each server's port, so the servers must be running already. Their order here is the order
// of the per-server figures in the report.
lbload::LoadSettings shortRun(const std::vector<const ServerThread*>& servers, const std::string& db)
{
    lbload::LoadSettings settings;
    for (const auto* server : servers) {
        settings.servers.push_back({"127.0.0.1", server->port()});
    }
    settings.clients = 20;
    settings.seconds = 2;
    settings.rate = 3;
    settings.settleSeconds = 1;
    settings.db = db;
    settings.tag = "smoke";
    return settings;
}

TEST(LoadTool, ShortRunOnOneSqliteServerPassesItsChecks)
{
    // Declared before the server, so it is destroyed after it and the folder outlasts the server
    // that writes there.
    nettest::TempDir dir;
    ServerThread server(loadOptions(dir.path("server.db")));
    ASSERT_TRUE(server.ok()) << server.error();
    std::string report;
    // The tool gets the same database file as the server. The report is printed on failure,
    // because the bare result does not tell which check failed.
    EXPECT_TRUE(lbload::LoadRun(shortRun({&server}, dir.path("server.db"))).run(report)) << report;
    EXPECT_NE(report.find("0 lost, 0 doubled"), std::string::npos) << report;
    EXPECT_NE(report.find("0 players differ"), std::string::npos) << report;
    EXPECT_NE(report.find("p99"), std::string::npos) << report;
}

TEST(LoadTool, ShortRunOnTwoServersSharingPostgresPassesItsChecks)
{
    nettest::PostgresSchema pg;
    // An empty address means there is no PostgreSQL to test with, so the test is skipped and not
    // failed. The schema is declared first and so outlives both servers.
    if (pg.address().empty()) {
        GTEST_SKIP() << pg.skipReason();
    }
    ServerThread east(loadOptions(pg.address()));
    ServerThread west(loadOptions(pg.address()));
    ASSERT_TRUE(east.ok() && west.ok()) << east.error() << west.error();
    std::string report;
    EXPECT_TRUE(lbload::LoadRun(shortRun({&east, &west}, pg.address())).run(report)) << report;
    // The 20 clients split evenly over the two servers, so losing even one of them, for example
    // over an unanswered heartbeat, changes "10 10" and fails.
    EXPECT_NE(report.find("clients still connected by server: 10 10"), std::string::npos) << report;
}

} // namespace
