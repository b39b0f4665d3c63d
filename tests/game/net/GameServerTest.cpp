/*
 * Runs the reference server on a thread and talks to it over raw client connections, comparing the
 * exact bytes that come back. The fixture starts a server on a temporary store, with round prices
 * unless a test passes other rules, and a test then sends requests and reads answers and pushes.
 * Tests where stored data matters run on both SQLite and PostgreSQL; the switches for delayed,
 * split, merged, dropped or malformed replies, the heartbeat and leaving are tested on SQLite.
 * Requests within a test share balances and names, so their order matters.
 */
#include "tests/game/net/NetTestPeers.h"
#include "tests/game/net/TestPostgres.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using nettest::RawClient;
using nettest::request;
using nettest::ServerThread;

// Round figures that the answers below are worked out from (the built-in rules
// are the game's own prices and a new player's balances).
lbserver::ServerRules roundRules()
{
    // Prices not set here stay built-in: a unit of gold costs 10 premium, a hero day 5 and a
    // rename 10. With startHeroDays empty no hero begins with days, so a contract's answer shows
    // just the days bought.
    lbserver::ServerRules rules;
    rules.oneGolds = 1000;
    rules.goldsPreday = 500;
    rules.startGold = 1000;
    rules.startRmb = 100;
    rules.startHuoli = 100;
    rules.startHeroDays.clear();
    return rules;
}

class ReferenceServer : public ::testing::Test {
protected:
    std::unique_ptr<ServerThread> startServer(const std::function<void(lbserver::ServerOptions&)>& change = {},
                                              const lbserver::ServerRules& rules = roundRules())
    {
        // db is read at each start, so a second call in the same test opens the same store again,
        // and a derived fixture can change db in its SetUp. The change callback runs after the
        // test defaults and may override them.
        lbserver::ServerOptions options = ServerThread::testOptions(db);
        if (change) {
            change(options);
        }
        auto server = std::make_unique<ServerThread>(options, rules);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(server->ok()) << server->error();
        return server;
    }

    // One request, one answer.
    static std::string ask(RawClient& client, const std::string& text)
    {
        EXPECT_TRUE(client.send(text));
        // One receive, with up to five seconds to wait, is taken as the whole answer; tests that
        // expect several pieces use receiveAtLeast() instead. Silence turns into "<nothing>",
        // which then fails the caller's comparison.
        return client.receive(5000).value_or("<nothing>");
    }

    static bool waitLogged(const ServerThread& server, const std::string& text)
    {
        // Looks every 5 ms for about five seconds at most, since the server writes its log while
        // the test goes on. The last look after the loop covers a line written during the final
        // sleep.
        for (int i = 0; i < 1000 && !server.logged(text); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return server.logged(text);
    }

    nettest::TempDir dir;
    // Initialised from dir, so dir has to stay declared before it.
    std::string db = dir.path("server.db");
};

using Backend = nettest::StoreBackend;

// The cases where the store matters, on a SQLite file and on PostgreSQL.
class ReferenceServerOnBothBackends : public ReferenceServer, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        // Without a PostgreSQL address the test is skipped with the reason, and its body does not
        // run. For SQLite, db keeps the file path of the base fixture.
        if (GetParam() == Backend::Postgres) {
            if (pg.address().empty()) {
                GTEST_SKIP() << pg.skipReason();
            }
            db = pg.address();
        }
    }

    nettest::PostgresSchema pg;
};

// Every TEST_P below runs once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, ReferenceServerOnBothBackends, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         nettest::backendName);

TEST_P(ReferenceServerOnBothBackends, EveryRequestTypeIsAnsweredWithItsNumberAndNeverLooksLikeAPush)
{
    auto server = startServer();
    RawClient client(server->port());
    ASSERT_TRUE(client.connected());
    struct Step {
        const char* what;
        std::string request;
        std::string answer; // an answer ending in '*' is a prefix
    };
    const std::string tooLong(61, 'x');
    // The steps share one player, so each balance follows from the earlier steps. Three units of
    // gold take premium from 100 to 70 and gold from 1000 to 4000; two of stamina cost 20 and add
    // 120; two hero days at 500 leave 3000 gold; the rename takes premium from 50 to 40 and the
    // top-up of 60 brings it back to 100. Registering later keeps the name Rin, given before there
    // was an account. Adding or moving a step can change the answers after it.
    const Step steps[] = {
        {"version current", request(11, 1, -1, -1, "1.0.0", ""), "11,1,0"},
        {"version old", request(11, 2, -1, -1, "0.9", ""), "11,2,2||1.0.0"},
        {"shop opening", request(9, 3, -1, 2, "", ""), "9,3,2|100"},
        {"buy gold", request(10, 4, -1, 3, "", ""), "10,4,1|4000|70"},
        {"buy gold, too little premium", request(10, 5, -1, 8, "", ""), "10,5,0"},
        {"buy gold, no units", request(10, 6, -1, 0, "", ""), "10,6,2"},
        {"buy stamina", request(19, 7, -1, 2, "", ""), "19,7,1|220|50"},
        {"buy stamina, too little premium", request(19, 8, -1, 20, "", ""), "19,8,0"},
        {"hero contract for gold", request(3, 9, 1, 0, "2", "4"), "3,9,0|0|3000|2|1000"},
        {"hero contract, too little premium", request(3, 10, 1, 1, "30", "4"), "3,10,1|1"},
        {"hero contract, 31 days", request(3, 11, 1, 0, "31", "4"), "3,11,2"},
        {"offer list", request(12, 12, -1, -1, "", ""),
         "12,12,0|0|1|$0.99|60|1|2|$4.99|300|2|3|$9.99|680|3|4|$19.99|1280"},
        {"ranking titles", request(8, 13, -1, 0, "", ""), "8,13,0|Campaign|Gold|Premium"},
        {"ranking rows", request(8, 14, -1, 2, "", ""), "8,14,1|1|user1|1|1"},
        {"own position", request(8, 15, -1, 1, "999", ""), "8,15,999|1"},
        {"rename, empty", request(21, 16, -1, -1, "", ""), "21,16,2"},
        {"rename, bar", request(21, 17, -1, -1, "a|b", ""), "21,17,2"},
        {"rename", request(21, 18, -1, -1, "Rin", ""), "21,18,0|40"},
        {"random names", request(23, 19, -1, 0, "", ""), "23,19,0|*"},
        {"picture", request(22, 20, -1, 5, "", ""), "ok,20,0"},
        {"register, passwords differ", request(14, 21, 0, -1, "alice", "pw1,pw2"), "14,21,1"},
        {"register, upper case", request(14, 22, 0, -1, "Alice", "pw,pw"), "14,22,4"},
        {"register, empty account", request(14, 23, 0, -1, "", "pw,pw"), "14,23,6"},
        {"register", request(14, 24, 0, -1, "alice", "pw,pw"), "14,24,0|Rin|1"},
        {"chat, empty", request(7, 25, -1, -1, "", ""), "70,25,0"},
        {"chat, 61 bytes", request(7, 26, -1, -1, tooLong, ""), "70,26,2"},
        {"chat, unknown addressee", request(7, 27, -1, 999, "hi", ""), "70,27,3"},
        {"top-up, unknown offer", request(13, 28, 3, 9, "", ""), "16,28,-2"},
        {"top-up", request(13, 29, 3, 0, "", ""), "16,29,60"},
        {"shop opening after top-up", request(9, 30, -1, 2, "", ""), "9,30,2|100"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::string answer = ask(client, step.request);
        if (step.answer.back() == '*') {
            EXPECT_EQ(answer.substr(0, step.answer.size() - 1), step.answer.substr(0, step.answer.size() - 1));
        } else {
            EXPECT_EQ(answer, step.answer);
        }
        // A first field of 7 marks a chat record and 16 a top-up, both pushes, so an answer must
        // not begin with them. The top-up request (13) is the exception, because 16 is what it is
        // meant to bring.
        const std::string first = answer.substr(0, answer.find(','));
        EXPECT_NE(first, "7");
        if (step.request.substr(0, 2) != "13") {
            EXPECT_NE(first, "16");
        }
    }
}

TEST_P(ReferenceServerOnBothBackends, ANewPlayerStartsWhereTheGameStartsAndNamesGetTheProfilesStatuses)
{
    auto server = startServer({}, lbserver::ServerRules());
    RawClient client(server->port());
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(ask(client, request(9, 1, -1, 2, "", "")), "9,1,2|51");
    // The first hero already has the seven days of a new player's row.
    EXPECT_EQ(ask(client, request(3, 2, 1, 0, "7", "0")), "3,2,0|0|985999|14|14000");
    // The answer above shows that seven days cost 14000 gold, 2000 a day, and that the start was
    // 999999. This hero has no days yet, so one day bought gives 1, and another 2000 leaves
    // 983999.
    EXPECT_EQ(ask(client, request(3, 3, 1, 0, "1", "9")), "3,3,0|0|983999|1|2000");
    const struct {
        const char* what;
        std::string name;
        const char* status;
    } names[] = {
        {"empty", "", "2"},
        {"bar", "a|b", "2"},
        {"comma", "a,b", "2"},
        {"control character", "Ri\x01n", "2"},
        {"cut UTF-8", "Ri\xC3", "2"},
        {"overlong UTF-8", "\xC0\xAF", "2"},
        {"25 bytes", std::string(25, 'x'), "3"},
        {"the default name", "User", "5"},
        {"a banned word", "TheAdmin", "5"},
        {"free", "Ren\xC3\xA9", "0|41"},
    };
    // Refusals must cost nothing: after nine of them the 51 premium is still whole, so the free
    // name ends at 41.
    int num = 10;
    for (const auto& n : names) {
        EXPECT_EQ(ask(client, request(21, num, -1, -1, n.name, "")), "21," + std::to_string(num) + "," + n.status)
            << n.what;
        ++num;
    }
    // A connection that does not register is a new player with balances of its own. Five units of
    // gold at 10 premium take its 51 down to 1, which is less than the 10 for a rename, while the
    // taken name was refused when it could still pay.
    RawClient other(server->port());
    EXPECT_EQ(ask(other, request(21, 1, -1, -1, "Ren\xC3\xA9", "")), "21,1,1") << "taken";
    ASSERT_EQ(ask(other, request(10, 2, -1, 5, "", "")), "10,2,1|1049999|1");
    EXPECT_EQ(ask(other, request(21, 3, -1, -1, "Kai", "")), "21,3,4") << "not enough premium";
}

TEST_P(ReferenceServerOnBothBackends, RandomNamesAreThreeFreeNames)
{
    auto server = startServer();
    RawClient client(server->port());
    const std::string answer = ask(client, request(23, 1, -1, 0, "", ""));
    ASSERT_EQ(answer.substr(0, 7), "23,1,0|");
    std::vector<std::string> names;
    // Walks from bar to bar: at is the bar before a name and next the one after it. The last name
    // has no bar behind it, so npos is passed as the length to take the rest, and at becoming npos
    // ends the loop.
    for (size_t at = answer.find('|'); at != std::string::npos;) {
        size_t next = answer.find('|', at + 1);
        names.push_back(answer.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    ASSERT_EQ(names.size(), 3u);
    for (const auto& name : names) {
        EXPECT_GE(name.size(), 4u);
        EXPECT_EQ(name.find_first_of(",|"), std::string::npos);
    }
}

TEST_P(ReferenceServerOnBothBackends, ChatRecordsArePushedToThoseTheyConcern)
{
    auto server = startServer();
    RawClient anna(server->port());
    RawClient bert(server->port());
    ASSERT_EQ(ask(anna, request(14, 1, 0, -1, "anna", "pw,pw")), "14,1,0|anna|1");
    ASSERT_EQ(ask(bert, request(14, 1, 0, -1, "bert", "pw,pw")), "14,1,0|bert|2");

    // Public: the sender gets the answer and the record, everyone else the record.
    ASSERT_TRUE(anna.send(request(7, 2, -1, -1, "hello, all", "")));
    // Sender 1, and -1 for everyone. The record's last field differs from run to run, so the
    // receives wait for ten more bytes but the comparison stops at the bar before them. The 6 is
    // the length of the answer "70,2,1", which must come ahead of the record.
    const std::string record = "7,2,0|1|-1|hello, all|0|0|0|0|anna|";
    const std::string toAnna = anna.receiveAtLeast(6 + record.size() + 10, 5000);
    EXPECT_EQ(toAnna.substr(0, 6 + record.size()), "70,2,1" + record);
    const std::string toBert = bert.receiveAtLeast(record.size() + 10, 5000);
    EXPECT_EQ(toBert.substr(0, record.size()), record);

    // Private: only the addressee gets the record, with its own pictures as the other party's.
    ASSERT_EQ(ask(bert, request(22, 2, -1, 8, "", "")), "ok,2,0");
    ASSERT_EQ(ask(anna, request(7, 3, -1, 2, "psst", "")), "70,3,1");
    const std::string privateRecord = "7,3,0|1|2|psst|0|0|8|0|anna|";
    EXPECT_EQ(bert.receiveAtLeast(privateRecord.size() + 10, 5000).substr(0, privateRecord.size()), privateRecord);
    // Anna already has her answer, so anything arriving in these 200 ms would be a copy of the
    // private record that she must not get.
    EXPECT_FALSE(anna.receive(200));
}

TEST_P(ReferenceServerOnBothBackends, PrivateRecordsWaitForAnAddresseeWhoIsAway)
{
    auto server = startServer();
    RawClient anna(server->port());
    ASSERT_EQ(ask(anna, request(14, 1, 0, -1, "anna", "pw,pw")), "14,1,0|anna|1");
    {
        RawClient bert(server->port());
        ASSERT_EQ(ask(bert, request(14, 1, 0, -1, "bert", "pw,pw")), "14,1,0|bert|2");
    }
    // The server has to notice that bert left before the message is sent, or it could still push
    // the record to the old connection instead of keeping it.
    ASSERT_TRUE(waitLogged(*server, "the client went away"));
    ASSERT_EQ(ask(anna, request(7, 2, -1, 2, "later", "")), "70,2,1");

    RawClient bertAgain(server->port());
    ASSERT_TRUE(bertAgain.send(request(14, 5, 0, -1, "bert", "pw,pw")));
    // The waiting record follows the login answer directly. It carries the number 0, not the 2 of
    // anna's request, as a record pushed at once would.
    const std::string expected = std::string("14,5,0|bert|2") + "7,0,0|1|2|later|0|0|0|0|anna|";
    EXPECT_EQ(bertAgain.receiveAtLeast(expected.size() + 10, 5000).substr(0, expected.size()), expected);
}

TEST_P(ReferenceServerOnBothBackends, TopUpIsPushedAfterThePurchase)
{
    auto server = startServer();
    RawClient client(server->port());
    EXPECT_EQ(ask(client, request(13, 4, 3, 3, "", "")), "16,4,1280");
    // The purchase is booked as well as announced: 100 at the start and 1280 from offer 3 make
    // 1380.
    EXPECT_EQ(ask(client, request(9, 5, -1, 2, "", "")), "9,5,2|1380");
}

TEST_P(ReferenceServerOnBothBackends, AccountsBalancesAndNamesSurviveARestart)
{
    {
        auto server = startServer();
        RawClient client(server->port());
        ASSERT_EQ(ask(client, request(14, 1, 0, -1, "carl", "s3cret,s3cret")), "14,1,0|carl|1");
        ASSERT_EQ(ask(client, request(10, 2, -1, 3, "", "")), "10,2,1|4000|70");
        ASSERT_EQ(ask(client, request(21, 3, -1, -1, "Carl", "")), "21,3,0|60");
        ASSERT_EQ(ask(client, request(7, 4, -1, -1, "kept", "")).substr(0, 6), "70,4,1");
    }
    // The block above has ended and destroyed the first server, so this one has to read everything
    // from the same store.
    auto server = startServer();
    RawClient wrong(server->port());
    // Registering an account that exists works as a login: a wrong password gives status 7, the
    // right one the stored name and player number.
    EXPECT_EQ(ask(wrong, request(14, 1, 0, -1, "carl", "guess,guess")), "14,1,7");
    RawClient client(server->port());
    EXPECT_EQ(ask(client, request(14, 1, 0, -1, "carl", "s3cret,s3cret")), "14,1,0|Carl|1");
    // 30 for the gold and 10 for the rename were taken from 100 before the restart.
    EXPECT_EQ(ask(client, request(9, 2, -1, 2, "", "")), "9,2,2|60");
    EXPECT_EQ(ask(client, request(8, 3, -1, 2, "", "")).substr(0, 15), "8,3,1|1|Carl|1|");
    RawClient other(server->port());
    EXPECT_EQ(ask(other, request(21, 1, -1, -1, "Carl", "")), "21,1,1"); // the name is taken
}

TEST_F(ReferenceServer, DelayedRepliesComeLate)
{
    auto server = startServer([](auto& o) { o.delay_ms = 300; });
    RawClient client(server->port());
    ASSERT_TRUE(client.send(request(11, 1, -1, -1, "1.0.0", "")));
    // 50 ms lies well inside the delay of 300 ms, so an answer here would mean that the delay is
    // not applied.
    EXPECT_FALSE(client.receive(50));
    EXPECT_EQ(client.receive(5000).value_or(""), "11,1,0");
}

TEST_F(ReferenceServer, SplitRepliesArriveInTwoParts)
{
    auto server = startServer([](auto& o) {
        o.split = true;
        o.gap_ms = 150;
    });
    RawClient client(server->port());
    ASSERT_TRUE(client.send(request(12, 1, -1, -1, "", "")));
    const std::string whole = "12,1,0|0|1|$0.99|60|1|2|$4.99|300|2|3|$9.99|680|3|4|$19.99|1280";
    // The gap of 150 ms keeps the halves apart, so one receive returns just the first. The 63
    // bytes are cut into 31 and 32, as the half is rounded down.
    const std::string first = client.receive(5000).value_or("");
    EXPECT_EQ(first, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(first + client.receiveAtLeast(whole.size() - first.size(), 5000), whole);
}

TEST_F(ReferenceServer, MergedRepliesArriveInOneSend)
{
    auto server = startServer([](auto& o) { o.merge = true; });
    RawClient client(server->port());
    ASSERT_EQ(ask(client, request(14, 1, 0, -1, "dora", "pw,pw")), "14,1,0|dora|1");
    const std::string both = ask(client, request(7, 2, -1, -1, "hi", ""));
    // The answer "70,2,1" and the record "7,2,0|..." stand together without a terminator, because
    // this client never offered framing: 6 and 27 bytes make the 33 compared.
    EXPECT_EQ(both.substr(0, 33), "70,2,17,2,0|1|-1|hi|0|0|0|0|dora|");
}

TEST_F(ReferenceServer, AFramingClientIsConfirmedAndItsRequestsMayArriveByteByByte)
{
    auto server = startServer([](auto& o) { o.gap_ms = 0; });
    RawClient client(server->port());
    ASSERT_TRUE(client.send("98!\n"));
    EXPECT_EQ(client.receiveAtLeast(4, 5000), "98!\n");
    // The first "98!" offers framing and the server confirms it; this second one acknowledges the
    // confirmation. From then on '\n' ends a request, which is what lets single bytes arrive
    // without being taken for broken requests.
    ASSERT_TRUE(client.send("98!\n"));
    const std::string wire = request(11, 1, -1, -1, "1.0.0", "") + "\n" + request(11, 2, -1, -1, "1.0.0", "") + "\n";
    for (char c : wire) {
        ASSERT_TRUE(client.send(std::string(1, c)));
        // The pause gives each byte the chance to reach the server in a receive of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client.receiveAtLeast(14, 5000), "11,1,0\n11,2,0\n");
    EXPECT_FALSE(server->logged("malformed"));
}

TEST_F(ReferenceServer, EveryNthReplyIsDropped)
{
    auto server = startServer([](auto& o) { o.drop_every = 2; });
    RawClient client(server->port());
    EXPECT_EQ(ask(client, request(11, 1, -1, -1, "1.0.0", "")), "11,1,0");
    ASSERT_TRUE(client.send(request(11, 2, -1, -1, "1.0.0", "")));
    EXPECT_FALSE(client.receive(300));
    // The count goes on across the dropped reply: the first and third arrive, the second is lost,
    // and the connection stays usable.
    EXPECT_EQ(ask(client, request(11, 3, -1, -1, "1.0.0", "")), "11,3,0");
    EXPECT_TRUE(server->logged("dropping reply 2"));
}

TEST_F(ReferenceServer, ConnectionIsClosedAfterNReplies)
{
    auto server = startServer([](auto& o) { o.close_after = 2; });
    RawClient client(server->port());
    EXPECT_EQ(ask(client, request(11, 1, -1, -1, "1.0.0", "")), "11,1,0");
    // The second reply must still arrive whole before the connection closes.
    EXPECT_EQ(ask(client, request(11, 2, -1, -1, "1.0.0", "")), "11,2,0");
    EXPECT_TRUE(client.sawClose(5000));
}

TEST_F(ReferenceServer, MalformedSwitchCutsAnswersAndPoisonsChatPictures)
{
    auto server = startServer([](auto& o) { o.malformed = true; });
    RawClient client(server->port());
    // The answer "11,1,0" loses its last field, which leaves too few header fields for a client to
    // accept.
    EXPECT_EQ(ask(client, request(11, 1, -1, -1, "1.0.0", "")), "11,1");
    ASSERT_TRUE(client.send(request(7, 2, -1, -1, "hi", "")));
    const std::string got = client.receiveAtLeast(40, 5000);
    EXPECT_EQ(got.substr(0, 4), "70,2");
    // The record that follows the cut answer has a file path between its bars, where the other
    // tests see plain picture numbers.
    EXPECT_NE(got.find("|../../../../etc/hosts|"), std::string::npos);
}

TEST_F(ReferenceServer, HeartbeatKeepsAnsweringClientsAndDropsSilentOnes)
{
    auto server = startServer([](auto& o) {
        o.heartbeat_seconds = 0.1;
        o.heartbeat_misses = 3;
    });
    RawClient client(server->port());
    // Eight beats are more than the three misses allowed, so the connection lasts this long only
    // if answers reset the count.
    for (int beats = 0; beats < 8; ++beats) {
        ASSERT_EQ(client.receive(5000).value_or(""), "?") << beats;
        ASSERT_TRUE(client.send("97!"));
    }
    // The answer comes between heartbeats.
    ASSERT_TRUE(client.send(request(11, 1, -1, -1, "1.0.0", "")));
    std::string answer;
    // Heartbeats may come before the answer or in the same receive, so the bytes are sorted one by
    // one: a '?' is answered at once to stay connected, the rest is collected. An empty receive
    // means that nothing more is coming and ends the loop.
    for (int i = 0; i < 100 && answer.empty(); ++i) {
        std::string got = client.receive(5000).value_or("");
        if (got.empty()) {
            break;
        }
        for (char c : got) {
            if (c == '?') {
                client.send("97!");
            } else {
                answer.push_back(c);
            }
        }
    }
    EXPECT_EQ(answer, "11,1,0");
    // Silent from now on.
    EXPECT_TRUE(client.sawClose(10000));
    EXPECT_TRUE(server->logged("silent for 3 heartbeat periods"));
}

TEST_F(ReferenceServer, LeavingClosesTheConnectionWithoutAnswer)
{
    auto server = startServer();
    RawClient client(server->port());
    ASSERT_TRUE(client.send(request(99, 1, -1, -1, "", "")));
    // A close within five seconds is enough here, since a leaving client gets no reply to compare.
    EXPECT_TRUE(client.sawClose(5000));
}

} // namespace
