// Two servers on one PostgreSQL database: what one player does on one of them
// reaches the connections on the other, once per connection.
#include "tests/game/net/NetTestPeers.h"
#include "tests/game/net/TestPostgres.h"
#include "tools/gameserver/PostgresInstanceLink.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace {

using nettest::RawClient;
using nettest::request;
using nettest::ServerThread;

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t occurrences(const std::string& haystack, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// Everything that arrives until the connection stays quiet for quietMs.
std::string drain(RawClient& client, int quietMs = 300)
{
    std::string all;
    // The quiet time starts anew with each piece, so the whole call can last longer than quietMs.
    // Joining the pieces lets a record be found even if it arrived in two parts. A count of 0 in
    // the result means only that nothing came before the quiet spell.
    while (auto part = client.receive(quietMs)) {
        if (part->empty()) {
            break;
        }
        all += *part;
    }
    return all;
}

// Both servers are given the same address and so share one schema. Each test gets a new fixture,
// and the tests count on player ids starting at 1 in the order of registration.
class TwoServers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the null server pointers are not
        // used when there is no database.
        if (pg.address().empty()) {
            GTEST_SKIP() << pg.skipReason();
        }
        for (auto* server : {&east, &west}) {
            *server = std::make_unique<ServerThread>(ServerThread::testOptions(pg.address()));
            ASSERT_TRUE((*server)->ok()) << (*server)->error();
        }
    }

    // Returns whatever arrives first, not necessarily the answer to this request. Pushes still
    // waiting on the connection must be drained before it is called.
    static std::string ask(RawClient& client, const std::string& text)
    {
        EXPECT_TRUE(client.send(text));
        return client.receive(5000).value_or("<nothing>");
    }

    // Declared first and therefore destroyed last, after both servers that use the schema.
    nettest::PostgresSchema pg;
    std::unique_ptr<ServerThread> east;
    std::unique_ptr<ServerThread> west;
};

TEST_F(TwoServers, ChatAndPushesCrossToTheOtherServerOncePerConnection)
{
    RawClient anna(east->port());
    RawClient bert(west->port());
    // Bert is logged in on both servers at once, under the same id 2, to show that delivery goes
    // by connection and not by player.
    RawClient bertAlsoEast(east->port());
    ASSERT_EQ(ask(anna, request(14, 1, 0, -1, "anna", "pw,pw")), "14,1,0|anna|1");
    ASSERT_EQ(ask(bert, request(14, 1, 0, -1, "bert", "pw,pw")), "14,1,0|bert|2");
    ASSERT_EQ(ask(bertAlsoEast, request(14, 1, 0, -1, "bert", "pw,pw")), "14,1,0|bert|2");

    ASSERT_TRUE(anna.send(request(7, 2, -1, -1, "hello, west", "")));
    // After the result come the sender's id 1, -1 for a message to everyone, and the text, whose
    // comma must survive.
    const std::string record = "7,2,0|1|-1|hello, west|0|0|0|0|anna|";
    const std::string toAnna = drain(anna);
    EXPECT_EQ(occurrences(toAnna, "70,2,1"), 1U);
    EXPECT_EQ(occurrences(toAnna, record), 1U) << "the sender's own server must not deliver it again";
    EXPECT_EQ(occurrences(drain(bert), record), 1U);
    EXPECT_EQ(occurrences(drain(bertAlsoEast), record), 1U);

    // Private, across: each of bert's connections gets it once, anna none.
    ASSERT_TRUE(bert.send(request(7, 3, -1, 1, "psst, east", "")));
    // Sender 2, recipient 1: the record is expected once at anna's connection on the other server
    // and not at bert's second connection, while bert's sending connection gets the answer
    // "70,3,1".
    const std::string privateRecord = "7,3,0|2|1|psst, east|";
    EXPECT_EQ(occurrences(drain(bert), "70,3,1"), 1U);
    EXPECT_EQ(occurrences(drain(anna), privateRecord), 1U);
    EXPECT_EQ(occurrences(drain(bertAlsoEast), privateRecord), 0U);

    // A top-up made on the west reaches bert's connection on the east too.
    ASSERT_TRUE(bert.send(request(13, 4, 3, 3, "", "")));
    EXPECT_EQ(occurrences(drain(bert), "16,4,1280"), 1U);
    EXPECT_EQ(occurrences(drain(bertAlsoEast), "16,4,1280"), 1U);
    // Taken from the default rules, so the expected balance follows a change of the starting
    // amount; 1280 is what the push announced.
    const std::string balance = "9,5,2|" + std::to_string(lbserver::ServerRules{}.startRmb + 1280);
    EXPECT_EQ(ask(bertAlsoEast, request(9, 5, -1, 2, "", "")), balance); // one balance, seen from both
}

TEST_F(TwoServers, APrivateMessageForAPlayerWhoIsAwayWaitsForTheirReturnOnEitherServer)
{
    RawClient anna(east->port());
    ASSERT_EQ(ask(anna, request(14, 1, 0, -1, "anna", "pw,pw")), "14,1,0|anna|1");
    {
        // The inner scope closes bert's connection at its end, which is what makes him away.
        RawClient bert(west->port());
        ASSERT_EQ(ask(bert, request(14, 1, 0, -1, "bert", "pw,pw")), "14,1,0|bert|2");
    }
    // Until the west has noticed the close, it may still count bert as present, and the message
    // might not be kept for him.
    for (int i = 0; i < 1000 && !west->logged("the client went away"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(ask(anna, request(7, 2, -1, 2, "later", "")), "70,2,1");
    RawClient bertAgain(west->port());
    // The login answer and the kept message both come after this request, so the test drains the
    // connection instead of using ask(). The message went in through the east and is fetched on
    // the west.
    ASSERT_TRUE(bertAgain.send(request(14, 5, 0, -1, "bert", "pw,pw")));
    EXPECT_EQ(occurrences(drain(bertAgain, 500), "|1|2|later|"), 1U);
}

TEST_F(TwoServers, AServerOnAnotherSchemaOfTheDatabaseHearsNothing)
{
    nettest::PostgresSchema elsewhere;
    ServerThread stranger(ServerThread::testOptions(elsewhere.address()));
    ASSERT_TRUE(stranger.ok()) << stranger.error();
    RawClient anna(east->port());
    RawClient carl(stranger.port());
    ASSERT_EQ(ask(anna, request(14, 1, 0, -1, "anna", "pw,pw")), "14,1,0|anna|1");
    ASSERT_EQ(ask(carl, request(14, 1, 0, -1, "carl", "pw,pw")), "14,1,0|carl|1"); // player 1 there too
    ASSERT_TRUE(anna.send(request(7, 2, -1, -1, "only here", "")));
    ASSERT_TRUE(anna.send(request(13, 3, 0, 0, "", "")));
    // Anna's own copy shows that the chat message was handled before carl's silence is taken as a
    // result.
    EXPECT_EQ(occurrences(drain(anna), "|only here|"), 1U);
    const std::string toCarl = drain(carl);
    EXPECT_EQ(occurrences(toCarl, "only here"), 0U);
    EXPECT_EQ(occurrences(toCarl, "16,3,"), 0U) << "another schema's player 1 got a top-up push";
}

TEST(InstanceEvents, PayloadsTravelWholeAndForeignTextIsRefused)
{
    using Link = lbserver::PostgresInstanceLink;
    // The text holds a line break, a comma and bars, the characters that could be mistaken for the
    // payload's own separators.
    const Link::Event sent{Link::Kind::PrivateChat, 42, 7, "7,3,0|2|42|line\nbreak, and | bars|"};
    std::string instance;
    Link::Event got;
    ASSERT_TRUE(Link::decode(Link::encode("abc", sent), instance, got));
    EXPECT_EQ(instance, "abc");
    EXPECT_EQ(got.kind, sent.kind);
    EXPECT_EQ(got.player, 42);
    EXPECT_EQ(got.chat_id, 7);
    EXPECT_EQ(got.text, sent.text);
    // In turn: nothing at all, no line break after the head, an unknown kind, a word in place of a
    // number, a number too many, and an empty instance name.
    for (const char* bad : {"", "abc E 1 2", "abc X 1 2\n", "abc E one 2\n", "abc E 1 2 3\n", " E 1 2\n"}) {
        EXPECT_FALSE(Link::decode(bad, instance, got)) << bad;
    }
}

} // namespace
