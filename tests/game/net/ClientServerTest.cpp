/*
 * Runs the game's network classes against a reference server started by the test, with a database
 * in a temporary folder or, in one test, PostgreSQL. A request is built by Msg and sent by
 * CSManger; the answer comes back through the receive thread and the dispatcher. From there it
 * reaches replies or topUps as a notification, or the static liaoTian_vector as a chat record.
 * startAll must come before any send, and waitFor steps the frames that bring the answers in.
 */
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "game/net/CSManger.h"
#include "game/net/Msg.h"
#include "game/net/socketMsgManger.h"
#include "tests/game/net/NetTestPeers.h"
#include "tests/game/net/TestPostgres.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The game's own network code against the reference server.
class ClientAndServer : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // The chat records are static and outlive a fixture, so they are emptied both before and
        // after each test.
        socketMsgManger::liaoTian_vector.clear();
        auto& center = eng::Director::getInstance().getNotificationCenter();
        center.addObserver(this, "to_LayerResultFromServer", [this](eng::Ref* payload) {
            replies.push_back(dynamic_cast<eng::RefString*>(payload)->getString());
        });
        center.addObserver(this, "to_LayerBuyRmb", [this](eng::Ref* payload) {
            topUps.push_back(dynamic_cast<eng::RefString*>(payload)->getString());
        });
    }
    void TearDown() override
    {
        manager.reset();
        dispatcher.reset();
        server.reset();
        socketMsgManger::liaoTian_vector.clear();
        HeadlessTest::TearDown();
    }

    // The change is applied to the options before the server is built from them. Every call makes
    // a new server, dispatcher and manager.
    void startAll(const std::function<void(lbserver::ServerOptions&)>& change = {})
    {
        auto options = nettest::ServerThread::testOptions(db);
        if (change) {
            change(options);
        }
        server = std::make_unique<nettest::ServerThread>(options);
        ASSERT_TRUE(server->ok()) << server->error();
        dispatcher = socketMsgManger::create();
        manager = CSManger::create();
        ServerSettings settings;
        settings.server_port = server->port();
        manager->set_settings(settings);
        manager->set_msg_manger(dispatcher);
        ASSERT_TRUE(manager->start());
    }

    // What a screen does: build, send, remember the number.
    int send(int type, int p1, int p2, const std::string& s1, const std::string& s2)
    {
        Msg msg(type, p1, p2, s1, s2);
        EXPECT_GT(manager->sendmsg(msg.createMsg()), 0);
        // The number is static too, so it has to be read before another message is built.
        return Msg::get_msgNum();
    }

    bool waitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000; ++i) {
            stepFrames(1);
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    nettest::TempDir dir;
    // Needs dir to be declared above it, because members are initialised in the order of their
    // declaration. A test may put another database address here before startAll.
    std::string db = dir.path("server.db");
    std::unique_ptr<nettest::ServerThread> server;
    eng::RefPtr<socketMsgManger> dispatcher;
    eng::RefPtr<CSManger> manager;
    std::vector<std::string> replies;
    std::vector<std::string> topUps;
};

TEST_F(ClientAndServer, SplitAndMergedDeliveryLosesNoReplyAndNoPush)
{
    const struct {
        const char* name;
        bool split;
        bool merge;
    } cases[] = {{"split", true, false}, {"merge", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        socketMsgManger::liaoTian_vector.clear();
        // The old client and then the old server are ended before startAll builds the next pair.
        manager.reset();
        server.reset();
        startAll([&c](auto& o) {
            o.split = c.split;
            o.merge = c.merge;
            o.gap_ms = 0;
            // Well above the ten chat lines that are sent without a pause.
            o.chat_burst = 100;
        });
        // Both rounds use the same database, so each registers a name of its own: "emmas" when
        // split, "emmam" when merged.
        send(14, 0, -1, std::string("emma") + (c.split ? "s" : "") + (c.merge ? "m" : ""), "pw,pw");
        std::vector<int> numbers;
        for (int i = 0; i < 10; ++i) {
            // The number of each version request is kept so that its reply can be found wherever
            // it stands among the others.
            numbers.push_back(send(11, -1, -1, "1.0.0", ""));
            send(7, -1, -1, "line " + std::to_string(i), "");
        }
        // Every version reply, the registration and every chat acknowledgement; every chat push.
        ASSERT_TRUE(waitFor([&] { return replies.size() >= 21 && socketMsgManger::liaoTian_vector.size() == 10; }))
            << replies.size() << " replies, " << socketMsgManger::liaoTian_vector.size() << " pushes";
        for (int number : numbers) {
            EXPECT_NE(std::find(replies.begin(), replies.end(), "11," + std::to_string(number) + ",0,server"),
                      replies.end())
                << number;
        }
        // The pushes must also keep their order: the last line sent is the last one stored.
        EXPECT_EQ(socketMsgManger::liaoTian_vector.back().get_conten_s(), "line 9");
    }
}

TEST_F(ClientAndServer, ReplyReachesTheWaitingOverlayWithTheRequestNumber)
{
    startAll();
    const int number = send(11, -1, -1, "1.0.0", "");
    ASSERT_TRUE(waitFor([&] { return !replies.empty(); }));
    // The second field repeats the request's number, which ties a reply to its request.
    EXPECT_EQ(replies[0], "11," + std::to_string(number) + ",0,server");
}

TEST_F(ClientAndServer, TopUpPushReachesThePremiumShop)
{
    startAll();
    const int number = send(13, 3, 1, "", "");
    ASSERT_TRUE(waitFor([&] { return !topUps.empty(); }));
    // The push has type 16 but carries the number of the type 13 request that caused it.
    EXPECT_EQ(topUps[0], "16," + std::to_string(number) + ",300,server");
}

TEST_F(ClientAndServer, ChatRecordWhileTheChatIsClosedIsStored)
{
    startAll();
    // Registering first gives the sender the name expected in the record.
    send(14, 0, -1, "emma", "pw,pw");
    send(7, -1, -1, "hello", "");
    ASSERT_TRUE(waitFor([&] { return !socketMsgManger::liaoTian_vector.empty(); }));
    const LiaoTian& record = socketMsgManger::liaoTian_vector[0];
    EXPECT_EQ(record.get_from_who_name(), "emma");
    EXPECT_EQ(record.get_conten_s(), "hello");
    // The recipient is the second number of the request, here -1.
    EXPECT_EQ(record.get_to_who_id(), "-1");
    EXPECT_EQ(record.get_sender_touxiang_path(), "TouXiang/touXiang0.png");
}

TEST_F(ClientAndServer, ChatPictureThatLeavesItsFolderIsRefused)
{
    startAll([](auto& o) { o.malformed = true; });
    send(7, -1, -1, "hello", "");
    // Waits for the log line, since an empty list of records would also be true before anything
    // had arrived.
    ASSERT_TRUE(waitFor([&] { return logged("chat record dropped"); }));
    EXPECT_TRUE(logged("\"../../../../etc/hosts\" is not a picture number"));
    EXPECT_TRUE(socketMsgManger::liaoTian_vector.empty());
}

TEST_F(ClientAndServer, ReceiveThreadAnswersTheHeartbeatSoTheServerKeepsTheClient)
{
    startAll([](auto& o) {
        // Three missed periods of 0.05 s make 150 ms, while the loop below lasts at least 60 times
        // 5 ms, or 300 ms.
        o.heartbeat_seconds = 0.05;
        o.heartbeat_misses = 3;
    });
    // Well past three silent periods: only the answers keep the connection.
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(server->logged("silent for"));
    const int number = send(11, -1, -1, "0.1", "");
    ASSERT_TRUE(waitFor([&] { return !replies.empty(); }));
    // Version "0.1" gets result 2 together with "1.0.0", where a request with "1.0.0" gets 0. The
    // reply also shows that the connection still works in both directions.
    EXPECT_EQ(replies.back(), "11," + std::to_string(number) + ",2||1.0.0,server");
}

// The game on one server, another player on a second server sharing its PostgreSQL.
TEST_F(ClientAndServer, TheGameChatsWithAPlayerOnAnotherServer)
{
    nettest::PostgresSchema pg;
    if (pg.address().empty()) {
        GTEST_SKIP() << pg.skipReason();
    }
    // Must be set before startAll, which copies the address into the server's options; the second
    // server gets the same one.
    db = pg.address();
    startAll();
    nettest::ServerThread west(nettest::ServerThread::testOptions(db));
    ASSERT_TRUE(west.ok()) << west.error();
    nettest::RawClient bert(west.port());
    ASSERT_TRUE(bert.send(nettest::request(14, 1, 0, -1, "bert", "pw,pw")));
    // Bert registers first and gets id 1, so emma becomes 2. The chat lines below rely on that
    // order.
    ASSERT_EQ(bert.receive(5000).value_or(""), "14,1,0|bert|1");

    send(14, 0, -1, "emma", "pw,pw");
    send(7, -1, -1, "hello, west", "");
    const std::string heard = bert.receiveAtLeast(40, 5000);
    EXPECT_NE(heard.find("|2|-1|hello, west|0|0|0|0|emma|"), std::string::npos) << heard;

    // Addressed to player 2, emma, who is connected to the other server.
    ASSERT_TRUE(bert.send(nettest::request(7, 2, -1, 2, "hello, east", "")));
    ASSERT_TRUE(waitFor([&] {
        // Looks through all records, because emma's own line may be stored as well.
        return std::any_of(socketMsgManger::liaoTian_vector.begin(), socketMsgManger::liaoTian_vector.end(),
                           [](const LiaoTian& record) { return record.get_conten_s() == "hello, east"; });
    }));
    const auto& records = socketMsgManger::liaoTian_vector;
    const auto fromBert = std::find_if(records.begin(), records.end(),
                                       [](const LiaoTian& record) { return record.get_from_who_name() == "bert"; });
    // Stops here if there is no such record, as the end iterator must not be dereferenced.
    ASSERT_NE(fromBert, records.end());
    EXPECT_EQ(fromBert->get_to_who_id(), "2");
}

} // namespace
