/*
 * Drives CSManger over a real loopback connection and checks framing, heartbeats, connection
 * attempts, reconnecting, closing and sending from two threads. What the peer sends is read by the
 * manager's receive thread, goes through the dispatcher and comes out as a notification while
 * frames are stepped; the fixture collects it in texts. Requests take the other direction through
 * sendmsg, and the peer reads them back. A test that needs traffic calls connect() first and then
 * waits with waitFor, because delivery depends on both the receive thread and the frames.
 */
#include "game/net/CSManger.h"

#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "game/net/socketMsgManger.h"
#include "tests/game/net/NetTestPeers.h"
#include "tests/support/HeadlessTest.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A connection manager talking to a scripted peer on 127.0.0.1, delivering into
// its own dispatcher; every reply the dispatcher posts is recorded.
class Transport : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        dispatcher = socketMsgManger::create();
        manager = CSManger::create();
        ASSERT_TRUE(dispatcher && manager);
        manager->set_msg_manger(dispatcher);
        useServerAt(peer.port());
        eng::Director::getInstance().getNotificationCenter().addObserver(
            this, "to_LayerResultFromServer", [this](eng::Ref* payload) {
                std::string text = dynamic_cast<eng::RefString*>(payload)->getString();
                // Cuts off the last comma-separated field, which the dispatcher adds:
                // "9,1,2|5,server" is recorded as "9,1,2|5".
                texts.push_back(text.substr(0, text.rfind(',')));
            });
    }
    void TearDown() override
    {
        // The manager goes before the dispatcher it delivers into.
        manager.reset();
        dispatcher.reset();
        HeadlessTest::TearDown();
    }

    // The time-out applies to each connection attempt, not to start() as a whole.
    void useServerAt(unsigned short port, int timeoutMs = 1000)
    {
        ServerSettings settings;
        settings.server_port = port;
        settings.connect_timeout_ms = timeoutMs;
        manager->set_settings(settings);
    }

    // Steps frames, giving the receive thread real time, until the condition holds (5 s at most).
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

    // start() can succeed before accept() is called, because the system completes connections to a
    // listening socket by itself.
    void connect()
    {
        ASSERT_TRUE(manager->start());
        ASSERT_TRUE(peer.accept());
    }

    nettest::ScriptedPeer peer;
    eng::RefPtr<socketMsgManger> dispatcher;
    eng::RefPtr<CSManger> manager;
    std::vector<std::string> texts;
};

TEST_F(Transport, HeartbeatIsAnsweredAndNeverQueuedButATextBeginningWithAQuestionMarkIs)
{
    connect();
    ASSERT_TRUE(peer.send("?"));
    // Waiting for the answer also proves that the "?" was consumed, so the next send cannot merge
    // with it.
    EXPECT_EQ(peer.receiveBytes(3, 5000), "97!");

    ASSERT_TRUE(peer.send("?abc"));
    ASSERT_TRUE(waitFor([&] { return !texts.empty(); }));
    EXPECT_EQ(texts, std::vector<std::string>{"?abc"});
    EXPECT_FALSE(peer.receive(100)); // no answer to it
}

TEST_F(Transport, AConfirmedFramingCutsMessagesWholeHoweverTheyArrive)
{
    connect();
    // The peer offers the framing and the client confirms it by echoing the same bytes; from then
    // on a newline ends each message in both directions.
    ASSERT_TRUE(peer.send("98!\n"));
    EXPECT_EQ(peer.receiveBytes(4, 5000), "98!\n"); // the acknowledgement
    // Merged, then byte by byte, then a heartbeat inside a merged send.
    ASSERT_TRUE(peer.send("9,1,2|5\n10,2,1|1|2\n"));
    // The pause between bytes makes it likely that each one arrives in a receive of its own.
    for (char c : std::string("11,3,0|notice\n")) {
        ASSERT_TRUE(peer.send(std::string(1, c)));
        std::this_thread::sleep_for(1ms);
    }
    // "12,5,0|b" has no terminator yet and must be held back until the newline sent further down.
    // The heartbeat between the two messages is answered but does not become a text.
    ASSERT_TRUE(peer.send("12,4,0|a\n?\n12,5,0|b"));
    EXPECT_EQ(peer.receiveBytes(4, 5000), "97!\n");
    ASSERT_TRUE(peer.send("\n"));
    ASSERT_TRUE(waitFor([&] { return texts.size() == 5; }));
    EXPECT_EQ(texts, (std::vector<std::string>{"9,1,2|5", "10,2,1|1|2", "11,3,0|notice", "12,4,0|a", "12,5,0|b"}));
    // Requests now end with the terminator.
    ASSERT_GT(manager->sendmsg("111700000000,6,-1,-1,1.0.0,"), 0);
    EXPECT_EQ(peer.receiveBytes(29, 5000), "111700000000,6,-1,-1,1.0.0,\n");
}

// Without the confirmed framing, whatever one receive returns counts as one message, so merged
// messages stay merged and split ones stay split.
TEST_F(Transport, TwoMessagesInOneReceiveAreOneTextAndOneMessageInTwoReceivesIsTwo)
{
    connect();
    ASSERT_TRUE(peer.send(std::string("9,1,2|5") + "10,2,1|1|2"));
    ASSERT_TRUE(waitFor([&] { return texts.size() == 1; }));
    EXPECT_EQ(texts[0], "9,1,2|510,2,1|1|2");

    ASSERT_TRUE(peer.send("11,3,"));
    // The second half is sent only after the first was delivered; otherwise both could arrive in
    // one receive.
    ASSERT_TRUE(waitFor([&] { return texts.size() == 2; }));
    ASSERT_TRUE(peer.send("0|notice"));
    ASSERT_TRUE(waitFor([&] { return texts.size() == 3; }));
    EXPECT_EQ(texts[1], "11,3,");
    EXPECT_EQ(texts[2], "0|notice");
}

TEST_F(Transport, LongBlocksArriveInZeroTerminatedPiecesOfAtMost5119Bytes)
{
    connect();
    // 5119 bytes fit in one piece, 5120 need at least two and 12000 at least three (5119 + 5119 +
    // 1762). TCP may cut further, so only a lower bound on the number of pieces is checked.
    for (size_t size : {size_t{5119}, size_t{5120}, size_t{12000}}) {
        SCOPED_TRACE(size);
        texts.clear();
        std::string block;
        for (size_t i = 0; i < size; ++i) {
            // 5119 is not a multiple of 26, so a full piece lost or out of place breaks the
            // alphabet. The block has no commas, which keeps the cut in the observer to the
            // dispatcher's own field.
            block.push_back(static_cast<char>('a' + i % 26));
        }
        ASSERT_TRUE(peer.send(block));
        std::string joined;
        ASSERT_TRUE(waitFor([&] {
            // The condition runs once per frame, so the text is rebuilt each time instead of being
            // appended twice.
            joined.clear();
            for (const auto& t : texts) {
                joined += t;
            }
            return joined.size() >= size;
        }));
        EXPECT_EQ(joined, block);
        for (const auto& piece : texts) {
            EXPECT_LE(piece.size(), 5119u);
        }
        EXPECT_GE(texts.size(), size > 5119 ? 2u : 1u);
    }
}

TEST_F(Transport, ClosedPortGetsThreeAttemptsWithTheirLogLinesAndNoThread)
{
    nettest::ClosedPort closed;
    useServerAt(closed.port());
    // The count is static and not tied to this manager, so the tests compare it with its value
    // beforehand.
    const int threads = CSManger::receive_thread_count();
    EXPECT_FALSE(manager->start());
    EXPECT_FALSE(manager->get_is_connect());
    EXPECT_FALSE(manager->is_receiving());
    EXPECT_EQ(CSManger::receive_thread_count(), threads);

    std::vector<std::string> attempts;
    for (const auto& line : logLines()) {
        // Keeps just the lines about connecting, in their order, and drops whatever else was
        // logged.
        if (line == "connect times:0" || line == "connect times:1" || line == "false" ||
            line.find("connect 127.0.0.1:" + std::to_string(closed.port())) == 0) {
            attempts.push_back(line);
        }
    }
    const std::string refused = "connect 127.0.0.1:" + std::to_string(closed.port()) + ": Connection refused";
    // Each failed attempt logs its reason first. The first two then log their counter, and the
    // third logs "false" and ends the attempts.
    EXPECT_EQ(attempts,
              (std::vector<std::string>{refused, "connect times:0", refused, "connect times:1", refused, "false"}));
    EXPECT_EQ(manager->sendmsg("09170,1,-1,2,,"), -1);
}

TEST_F(Transport, ServerThatNeverAnswersIsGivenUpAfterTheConnectTimeOutOfEachAttempt)
{
    nettest::SilentPort silent;
    // With 200 ms the three attempts take about 0.6 s instead of the 3 s of the default.
    useServerAt(silent.port(), 200);
    EXPECT_FALSE(manager->start());
    EXPECT_EQ(countLogged("no answer within 200 ms"), 3);
    EXPECT_TRUE(logged("connect times:0"));
    EXPECT_TRUE(logged("connect times:1"));
    EXPECT_EQ(countLogged("false"), 1);
}

TEST_F(Transport, StartOnAConnectedManagerKeepsTheConnectionAndItsOneReceiveThread)
{
    const int threads = CSManger::receive_thread_count();
    connect();
    EXPECT_EQ(CSManger::receive_thread_count(), threads + 1);
    EXPECT_TRUE(manager->start());
    EXPECT_TRUE(manager->start());
    EXPECT_EQ(CSManger::receive_thread_count(), threads + 1);
    EXPECT_FALSE(peer.accept(200)); // no second connection

    ASSERT_TRUE(peer.send("9,1,2|5"));
    ASSERT_TRUE(waitFor([&] { return !texts.empty(); }));
    // Leaves time for a second delivery of the same message, which a surplus receive thread might
    // cause.
    stepSeconds(0.2);
    EXPECT_EQ(texts, std::vector<std::string>{"9,1,2|5"});
}

// start() goes by the connected flag, not by the socket. As closeSocket leaves the flag set, a
// later start() reports success without opening anything; the next test clears the flag to get a
// new connection.
TEST_F(Transport, CloseSocketEndsTheReceiveThreadAndLeavesTheConnectedFlag)
{
    const int threads = CSManger::receive_thread_count();
    connect();
    EXPECT_EQ(manager->closeSocket(), 0);
    EXPECT_FALSE(manager->is_receiving());
    EXPECT_EQ(CSManger::receive_thread_count(), threads);
    EXPECT_TRUE(peer.sawClose(5000));

    // Still "connected": start does not reconnect, and sends fail.
    EXPECT_TRUE(manager->get_is_connect());
    EXPECT_TRUE(manager->start());
    EXPECT_FALSE(peer.accept(200));
    EXPECT_EQ(CSManger::receive_thread_count(), threads);
    EXPECT_EQ(manager->sendmsg("99170,9,-1,-1,,"), -1);
}

TEST_F(Transport, ReconnectAfterATimeOutRetiresTheEarlierConnectionAndItsThread)
{
    const int threads = CSManger::receive_thread_count();
    connect();
    manager->set_is_connect(false); // what the waiting overlay does on a time-out
    ASSERT_TRUE(manager->start());
    ASSERT_TRUE(peer.accept());
    // The peer numbers its connections in the order accepted: 0 is the retired one, 1 the new one.
    EXPECT_TRUE(peer.sawClose(5000, 0));
    // One thread more than at the beginning, not two: the earlier receive thread has ended.
    EXPECT_EQ(CSManger::receive_thread_count(), threads + 1);

    ASSERT_TRUE(peer.send("11,4,0", 1));
    ASSERT_TRUE(waitFor([&] { return !texts.empty(); }));
    EXPECT_EQ(texts, std::vector<std::string>{"11,4,0"});
    // sendmsg returns the number of bytes sent, here the five of "hello".
    EXPECT_EQ(manager->sendmsg("hello"), 5);
    EXPECT_EQ(peer.receiveBytes(5, 5000, 1), "hello");
}

TEST_F(Transport, PeerThatClosedMakesSendsFailWithoutEndingTheGame)
{
    connect();
    peer.closeClient();
    const std::string text(4096, 'x');
    int result = 0;
    // The first sends may still succeed, since the system takes the bytes before it learns that
    // the other side is gone. The loop therefore repeats until the failure shows, at most 200
    // times.
    for (int i = 0; i < 200 && result != -1; ++i) {
        result = manager->sendmsg(text);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(result, -1); // and the process is still here: no SIGPIPE
    EXPECT_TRUE(waitFor([&] { return !manager->is_receiving(); }));
    EXPECT_TRUE(logged("sendmsg failed"));
}

TEST_F(Transport, SendBeforeAnyConnectionFails)
{
    EXPECT_EQ(manager->sendmsg("09170,1,-1,2,,"), -1);
    EXPECT_TRUE(logged("sendmsg failed"));
}

// Two threads write to one socket here: the test's thread sends requests while the receive thread
// answers heartbeats. An answer may stand between two requests but not within one.
TEST_F(Transport, RequestsAndHeartbeatAnswersGoOutWholeNeverInsideEachOther)
{
    connect();
    constexpr size_t kSize = 1 << 20;
    constexpr int kMessages = 6;
    // Read by the reader thread while this thread changes it, hence atomic. The stream needs no
    // such care, as it is examined only after the join.
    std::atomic<bool> sending{true};
    std::string stream;
    std::thread reader([&] {
        // Reads slowly so that the requests fill the socket and go out in many pieces,
        // while heartbeats keep arriving for the receive thread to answer.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // Once sending is over, 30 empty receives in a row count as the end of the stream; any
        // data starts the count again.
        int quiet = 0;
        while (std::chrono::steady_clock::now() < deadline && quiet < 30) {
            if (sending) {
                peer.send("?");
            }
            auto piece = peer.receive(10);
            if (piece && !piece->empty()) {
                stream += *piece;
                quiet = 0;
            } else if (!sending) {
                ++quiet;
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    for (int k = 0; k < kMessages; ++k) {
        EXPECT_EQ(manager->sendmsg(std::string(kSize, static_cast<char>('A' + k))), static_cast<int>(kSize));
    }
    sending = false;
    reader.join();

    size_t at = 0;
    int answers = 0;
    auto skipAnswers = [&] {
        // The requests consist of the letters A to F, so "97!" cannot be part of one.
        while (stream.compare(at, 3, "97!") == 0) {
            at += 3;
            ++answers;
        }
    };
    for (int k = 0; k < kMessages; ++k) {
        skipAnswers();
        const std::string expected(kSize, static_cast<char>('A' + k));
        ASSERT_EQ(stream.compare(at, kSize, expected), 0) << "request " << k << " was cut at byte " << at;
        at += kSize;
    }
    skipAnswers();
    // Nothing may be left over: the stream is the six requests and the answers between them.
    EXPECT_EQ(at, stream.size());
    EXPECT_GE(answers, 1);
}

} // namespace
