// What one client or one address can take from the reference server is bounded,
// and the server keeps answering everybody else.
#include "tests/game/net/NetTestPeers.h"
#include "tools/gameserver/HashingPool.h"
#include "tools/gameserver/ServerRules.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using nettest::RawClient;
using nettest::request;
using nettest::ServerThread;

// Each test starts its own server, because limits are set in the options before the server exists.
// The servers are locals of the test and are gone before the fixture removes the folder with their
// database.
class ServerLimits : public ::testing::Test {
protected:
    std::unique_ptr<ServerThread> startServer(const std::function<void(lbserver::ServerOptions&)>& change = {})
    {
        lbserver::ServerOptions options = ServerThread::testOptions(dir.path("server.db"));
        if (change) {
            change(options);
        }
        auto server = std::make_unique<ServerThread>(options);
        // An ASSERT needs a function that returns void, so a server that failed to start is
        // reported here but still handed to the caller.
        EXPECT_TRUE(server->ok()) << server->error();
        return server;
    }

    // Looks for up to about ten seconds. A line logged before the call counts as well, so the text
    // must be specific enough not to match an earlier event.
    static bool waitLogged(const ServerThread& server, const std::string& text)
    {
        for (int i = 0; i < 2000 && !server.logged(text); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return server.logged(text);
    }

    int playerRows()
    {
        sqlite3* db = nullptr;
        // Stays -1 when the file can't be opened or queried, which keeps a failed look apart from
        // an empty table.
        int count = -1;
        if (sqlite3_open(dir.path("server.db").c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, "select count(*) from players", -1, &select, nullptr) == SQLITE_OK &&
                sqlite3_step(select) == SQLITE_ROW) {
                count = sqlite3_column_int(select, 0);
            }
            // The statement has to be finalized before the close, or sqlite3_close refuses with
            // SQLITE_BUSY. Finalizing a null statement does nothing, and a handle from a failed
            // open needs closing too.
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        return count;
    }

    nettest::TempDir dir;
};

TEST_F(ServerLimits, AClientThatDoesNotReadIsDroppedAndOthersAreStillAnswered)
{
    // 200 answers of about 50 bytes make some 10,000 bytes, well over the 2048 allowed to wait.
    auto server = startServer([](auto& o) { o.max_outgoing_kb = 2; });
    RawClient greedy(server->port());
    std::string flood;
    for (int n = 1; n <= 200; ++n) {
        flood += request(12, n, -1, -1, "", ""); // about 50 bytes answered with about 50, paced by the gap
    }
    ASSERT_TRUE(greedy.send(flood));
    EXPECT_TRUE(waitLogged(*server, "does not read: more than 2 KiB were waiting for it"));
    // Connects only after the greedy client was dropped, while that client's own end is still
    // open.
    RawClient other(server->port());
    ASSERT_TRUE(other.send(request(11, 1, -1, -1, "1.0.0", "")));
    EXPECT_EQ(other.receive(5000).value_or(""), "11,1,0");
}

TEST_F(ServerLimits, AChatFloodIsHeldToTheAllowance)
{
    auto server = startServer([](auto& o) {
        // Requests 2, 3 and 4 use up the burst of 3. At 0.001 a second the next place would take
        // 1000 seconds to come back, so 5 to 11 are refused.
        o.chat_burst = 3;
        o.chat_per_second = 0.001; // nothing comes back within the test
        o.gap_ms = 0;
    });
    RawClient client(server->port());
    ASSERT_TRUE(client.send(request(14, 1, 0, -1, "flo", "pw,pw")));
    ASSERT_EQ(client.receive(5000).value_or(""), "14,1,0|flo|1");
    std::string flood;
    for (int n = 2; n < 12; ++n) {
        flood += request(7, n, -1, -1, "spam", "");
    }
    ASSERT_TRUE(client.send(flood));
    std::string got;
    // The answer to request 11, the last one sent, marks the end. A quiet 100 ms adds nothing and
    // the loop goes on, for 20 seconds at most.
    for (int i = 0; i < 200 && got.find("70,11,5") == std::string::npos; ++i) {
        got += client.receive(100).value_or("");
    }
    for (int n = 2; n < 5; ++n) {
        EXPECT_NE(got.find("70," + std::to_string(n) + ",1"), std::string::npos) << n << " within the allowance";
    }
    for (int n = 5; n < 12; ++n) {
        EXPECT_NE(got.find("70," + std::to_string(n) + ",5"), std::string::npos) << n << " beyond the allowance";
    }
    int pushes = 0;
    for (size_t at = got.find("|spam|"); at != std::string::npos; at = got.find("|spam|", at + 1)) {
        ++pushes;
    }
    // The sender is sent its own accepted messages as well, so three pushes mean that none of the
    // seven refused ones was delivered.
    EXPECT_EQ(pushes, 3);
}

TEST_F(ServerLimits, RegistrationsHashBesideTheLoopSoOthersAreAnsweredMeanwhile)
{
    auto server = startServer([](auto& o) {
        // Makes each hash slow enough to be still running when the other client is answered. With
        // two threads, two of the four registrations also have to wait their turn.
        o.pbkdf2_iterations = 1500000;
        o.hash_threads = 2;
        o.gap_ms = 0;
    });
    std::vector<std::unique_ptr<RawClient>> registering;
    for (int n = 0; n < 4; ++n) {
        registering.push_back(std::make_unique<RawClient>(server->port()));
        ASSERT_TRUE(registering.back()->send(request(14, 1, 0, -1, "reg" + std::to_string(n), "pw,pw")));
    }
    for (int n = 0; n < 4; ++n) {
        // The log must show every registration as received before the other client asks; otherwise
        // its quick answer would prove nothing.
        ASSERT_TRUE(waitLogged(*server, "request: 14") && waitLogged(*server, "reg" + std::to_string(n)));
    }
    RawClient other(server->port());
    ASSERT_TRUE(other.send(request(11, 1, -1, -1, "1.0.0", "")));
    EXPECT_EQ(other.receive(10000).value_or(""), "11,1,0");
    // The four hashes of that work are still running when the other client has its answer.
    EXPECT_FALSE(server->logged("registered as player"));
    for (int n = 0; n < 4; ++n) {
        // The answer ends with the player's id, given in the order the hashes finish.
        const std::string answer = registering[static_cast<size_t>(n)]->receive(30000).value_or("");
        const std::string named = "14,1,0|reg" + std::to_string(n) + "|";
        EXPECT_EQ(answer.substr(0, named.size()), named);
    }
    // Requests are logged, but the password field must not appear in any line.
    for (const auto& line : server->logLines()) {
        EXPECT_EQ(line.find("pw,pw"), std::string::npos) << line;
    }
}

TEST_F(ServerLimits, OneAddressHoldsAFewConnectionsAndJunkIsCutOff)
{
    auto server = startServer([](auto& o) {
        o.max_per_address = 3;
        o.max_junk_bytes = 100;
    });
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int n = 0; n < 3; ++n) {
        clients.push_back(std::make_unique<RawClient>(server->port()));
        // An answer proves that the server has taken the connection in and counted it. Connecting
        // alone doesn't, since the system can complete a connection before the server accepts it.
        ASSERT_TRUE(clients.back()->send(request(11, 1, -1, -1, "1.0.0", "")));
        ASSERT_EQ(clients.back()->receive(5000).value_or(""), "11,1,0");
    }
    RawClient fourth(server->port());
    EXPECT_TRUE(fourth.sawClose(5000));
    EXPECT_TRUE(server->logged("too many connections from 127.0.0.1"));

    clients.pop_back(); // a place comes free
    // The place is free only once the server has noticed the close; connecting earlier could meet
    // the limit of 3 again.
    ASSERT_TRUE(waitLogged(*server, "the client went away"));
    RawClient junk(server->port());
    ASSERT_TRUE(junk.connected());
    // 150 bytes against an allowance of 100, with nothing in them that starts a request.
    ASSERT_TRUE(junk.send(std::string(150, 'x')));
    EXPECT_TRUE(junk.sawClose(5000));
    EXPECT_TRUE(server->logged("sent more than 100 bytes that hold no request"));
}

TEST_F(ServerLimits, LookingAtTheShopMakesNoPlayer)
{
    auto server = startServer();
    const lbserver::ServerRules rules;
    for (int n = 0; n < 5; ++n) {
        // A new connection in each round, none of them logged in. Each is shown the starting
        // balance although no row backs it.
        RawClient client(server->port());
        ASSERT_TRUE(client.send(request(9, 1, -1, 2, "", "")));
        EXPECT_EQ(client.receive(5000).value_or(""), "9,1,2|" + std::to_string(rules.startRmb));
    }
    EXPECT_EQ(playerRows(), 0);
    RawClient buyer(server->port());
    ASSERT_TRUE(buyer.send(request(10, 1, -1, 1, "", "")));
    EXPECT_EQ(buyer.receive(5000).value_or("").rfind("10,1,1|", 0), 0u) << "buying is doing something";
    EXPECT_EQ(playerRows(), 1);
}

TEST(HashingPool, EveryJobsCompletionRunsOnTheCallersThread)
{
    // Atomic because the pool's threads change them. They are declared before the pool, so they
    // outlive it.
    std::atomic<int> wakes{0};
    std::atomic<int> worked{0};
    lbserver::HashingPool pool(3, [&wakes] { ++wakes; });
    const auto caller = std::this_thread::get_id();
    // A plain int is enough only because completions run on this thread, inside runCompleted();
    // the check in the completion guards that.
    int done = 0;
    for (int n = 0; n < 50; ++n) {
        pool.submit([&worked] { ++worked; },
                    [&done, caller] {
                        EXPECT_EQ(std::this_thread::get_id(), caller);
                        ++done;
                    });
    }
    // Completions wait until the caller asks for them, so the test has to keep calling while the
    // three threads work through the 50 jobs.
    for (int i = 0; i < 2000 && done < 50; ++i) {
        pool.runCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(done, 50);
    EXPECT_EQ(worked, 50);
    // One wake for each job, not one for a batch of finished jobs.
    EXPECT_EQ(wakes, 50);
    EXPECT_EQ(pool.outstanding(), 0);
}

} // namespace
