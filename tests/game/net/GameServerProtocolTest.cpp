/*
 * Tests the reference server's building blocks without opening a connection: cutting received
 * bytes into requests, reading a request's fields, the command line, the price rules and the
 * password records. Bytes enter a RequestStream through append() and take() hands out what can be
 * cut so far; the rest shows in pending() until more bytes or flush() settle it. The option and
 * rule parsers return a result that tests false on bad input and take a string for the reason.
 */
#include "tools/gameserver/PasswordHash.h"
#include "tools/gameserver/RequestStream.h"
#include "tools/gameserver/ServerOptions.h"
#include "tools/gameserver/ServerRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using lbserver::RequestStream;
using Kind = RequestStream::Item::Kind;

// A request is a two-digit type run together with more digits, then the number, p1, p2 and two
// texts. These three end in different ways: the chat text has a comma of its own, the registration
// repeats its password, and the shop request leaves both texts empty.
const std::string kChat = "071700000000,5,-1,-1,hi, there,";
const std::string kRegister = "141700000000,6,0,-1,alice,pw1,pw1";
const std::string kShop = "091700000000,7,-1,2,,";

TEST(RequestStreamCut, SplitsHeartbeatAnswersAndRequestsThatArriveTogether)
{
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::vector<Kind> kinds;
        std::vector<std::string> texts;
    };
    // No terminator is used here, so a request ends where the next header or a closing "97!"
    // starts. In the last case a comma follows "97!", which makes it part of the chat text and not
    // a heartbeat answer.
    const Case cases[] = {
        {"answer then request", {"97!" + kShop}, {Kind::HeartbeatAnswer, Kind::Request}, {"97!", kShop}},
        {"request then answer", {kShop + "97!"}, {Kind::Request, Kind::HeartbeatAnswer}, {kShop, "97!"}},
        {"two requests", {kChat + kShop}, {Kind::Request, Kind::Request}, {kChat, kShop}},
        {"three in one",
         {kRegister + "97!" + kChat},
         {Kind::Request, Kind::HeartbeatAnswer, Kind::Request},
         {kRegister, "97!", kChat}},
        {"header over two receives", {"09170", "0000000,7,-1,2,,"}, {Kind::Request}, {kShop}},
        {"answer over two receives", {"97", "!"}, {Kind::HeartbeatAnswer}, {"97!"}},
        {"garbage before a request", {"hello" + kShop}, {Kind::Malformed, Kind::Request}, {"hello", kShop}},
        {"text ending in 97!", {"071700000000,8,-1,-1,wow97!,"}, {Kind::Request}, {"071700000000,8,-1,-1,wow97!,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestStream stream;
        std::vector<RequestStream::Item> items;
        // Taking after every append is what tests partial input: "09170" alone must yield nothing
        // and stay pending until the second chunk completes the header.
        for (const auto& chunk : c.chunks) {
            stream.append(chunk);
            for (auto& item : stream.take()) {
                items.push_back(std::move(item));
            }
        }
        ASSERT_EQ(items.size(), c.kinds.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].kind, c.kinds[i]) << i;
            EXPECT_EQ(items[i].text, c.texts[i]) << i;
        }
        EXPECT_EQ(stream.pending(), 0u);
    }
}

TEST(RequestStreamCut, IncompleteHeaderWaitsAndIsGivenUpByFlush)
{
    RequestStream stream;
    // The text breaks off after p1, so the stream cannot tell yet whether the rest is on its way.
    // flush() ends the wait: the piece comes out as malformed and nothing stays pending to spoil a
    // later request.
    stream.append("0717000,3,-1");
    EXPECT_TRUE(stream.take().empty());
    EXPECT_GT(stream.pending(), 0u);
    auto flushed = stream.flush();
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_EQ(flushed[0].kind, Kind::Malformed);
    EXPECT_EQ(stream.pending(), 0u);
}

TEST(RequestStreamParse, FieldsOfEachKindOfRequest)
{
    struct Case {
        std::string text;
        int type, num, p1, p2;
        const char* s1;
        const char* s2;
    };
    // Where the texts are cut depends on the type. In chat (7) the last comma ends s1, so "hi,
    // there" keeps its own comma; in registration (14) the first comma ends s1, and s2 is
    // "pw1,pw1" with both passwords.
    const Case cases[] = {
        {kChat, 7, 5, -1, -1, "hi, there", ""},
        {kRegister, 14, 6, 0, -1, "alice", "pw1,pw1"},
        {kShop, 9, 7, -1, 2, "", ""},
        {"031700000000,9,12,1,30,2", 3, 9, 12, 1, "30", "2"},
        {"99170,10,-1,-1,,", 99, 10, -1, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lbserver::Request r;
        ASSERT_TRUE(RequestStream::parse(c.text, r));
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.num, c.num);
        EXPECT_EQ(r.p1, c.p1);
        EXPECT_EQ(r.p2, c.p2);
        EXPECT_EQ(r.s1, c.s1);
        EXPECT_EQ(r.s2, c.s2);
    }
    lbserver::Request r;
    // A refused text has no digits in front, an answer's shape, a letter among the leading digits,
    // or too few fields: "091700,1,-1,2" stops after p2.
    for (const char* bad : {"", "ok", "7,1,0|x", "09x,1,2,3,,", "091700,1,-1,2"}) {
        EXPECT_FALSE(RequestStream::parse(bad, r)) << bad;
    }
}

TEST(ServerCommandLine, DefaultsAndEveryFaultSwitch)
{
    std::string error;
    auto defaults = lbserver::ServerOptions::parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->address, "127.0.0.1");
    EXPECT_EQ(defaults->port, 7777u);

    auto options = lbserver::ServerOptions::parse({"--address", "127.0.0.2", "--port", "0", "--heartbeat", "0.5",
                                                   "--db", "x.db", "--delay-ms", "20", "--split", "--drop-every", "3",
                                                   "--close-after", "4", "--malformed"},
                                                  error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->address, "127.0.0.2");
    // Port 0 counts as a valid value, while 70000 is refused in the next test.
    EXPECT_EQ(options->port, 0u);
    EXPECT_DOUBLE_EQ(options->heartbeat_seconds, 0.5);
    EXPECT_EQ(options->db_path, "x.db");
    EXPECT_EQ(options->delay_ms, 20);
    EXPECT_TRUE(options->split);
    EXPECT_EQ(options->drop_every, 3);
    EXPECT_EQ(options->close_after, 4);
    EXPECT_TRUE(options->malformed);

    auto help = lbserver::ServerOptions::parse({"--help"}, error);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
    for (const char* flag : {"--delay-ms", "--split", "--merge", "--drop-every", "--close-after", "--malformed",
                             "--heartbeat", "--address", "--port", "--db"}) {
        EXPECT_NE(lbserver::ServerOptions::usage().find(flag), std::string::npos) << flag;
    }
}

TEST(ServerCommandLine, BadValuesAreRefusedWithAReason)
{
    // The faults are of several kinds: a value out of range, a missing value, a host name as the
    // address, two switches that exclude each other, a bar in the notice text and an unknown
    // switch.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "70000"},        {"--port"},
        {"--address", "localhost"}, {"--heartbeat", "-1"},
        {"--split", "--merge"},     {"--drop-every", "0"},
        {"--notice", "a|b"},        {"--what"},
    };
    for (const auto& args : cases) {
        // The string is new for every case, so a reason left over from the case before cannot pass
        // the check.
        std::string error;
        EXPECT_FALSE(lbserver::ServerOptions::parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(ServerRulesFile, KeysOverrideAndUnsafeTextsAreRefused)
{
    std::string error;
    auto rules = lbserver::ServerRules::fromJson(
        R"({"rmbPreOneGolds": 3, "oneGolds": 50, "unrelated": "kept apart",
            "rmbOffers": [{"key": "a", "picture": "9", "amount": 5, "price": "1"}]})",
        error);
    ASSERT_TRUE(rules) << error;
    EXPECT_EQ(rules->rmbPreOneGolds, 3);
    EXPECT_EQ(rules->oneGolds, 50);
    // A key that the JSON leaves out keeps its built-in value, here 5, and the unknown key above
    // is no error.
    EXPECT_EQ(rules->rmbPreday, 5);
    ASSERT_EQ(rules->offers.size(), 1u);
    EXPECT_EQ(rules->offers[0].amount, 5);

    rules = lbserver::ServerRules::fromJson(R"({"startHeroDays": [1, 0, 30], "bannedNameWords": ["boss"]})", error);
    ASSERT_TRUE(rules) << error;
    EXPECT_EQ(rules->startHeroDays, (std::vector<int>{1, 0, 30}));
    EXPECT_EQ(rules->bannedNameWords, std::vector<std::string>{"boss"});

    // One fault in each: a zero where a positive number is needed, a bar or comma inside a text, a
    // top level that is not an object, a negative day count, a string in place of a list, an empty
    // word and a number in place of a word.
    for (const char* bad : {R"({"rmbPreOneGolds": 0})", R"({"rankingTitles": ["a|b"]})",
                            R"({"rmbOffers": [{"key": "a,b", "picture": "1", "amount": 1, "price": "1"}]})", "[]",
                            R"({"startHeroDays": [-1]})", R"({"startHeroDays": "7,7,7"})",
                            R"({"bannedNameWords": [""]})", R"({"bannedNameWords": [3]})"}) {
        EXPECT_FALSE(lbserver::ServerRules::fromJson(bad, error)) << bad;
    }
}

// The shops show the prices of the game's own settings: the server's built-in
// rules must charge the same, or a shop would promise what it does not give.
TEST(ServerRulesFile, BuiltInPricesAreTheGamesShippedPrices)
{
    std::string error;
    auto shipped = lbserver::ServerRules::load(std::string(LB_TEST_ASSETS_DIR) + "/data/gameinit.json", error);
    ASSERT_TRUE(shipped) << error;
    // Default-constructed rules are the built-in ones, so a price changed in gameinit.json has to
    // be changed in the struct as well, and the other way round.
    const lbserver::ServerRules builtIn;
    EXPECT_EQ(shipped->rmbPreOneGolds, builtIn.rmbPreOneGolds);
    EXPECT_EQ(shipped->oneGolds, builtIn.oneGolds);
    EXPECT_EQ(shipped->rmbPreOneHuoli, builtIn.rmbPreOneHuoli);
    EXPECT_EQ(shipped->oneHuoli, builtIn.oneHuoli);
    EXPECT_EQ(shipped->goldsPreday, builtIn.goldsPreday);
    EXPECT_EQ(shipped->rmbPreday, builtIn.rmbPreday);
}

TEST(ServerPasswords, SaltedRecordsVerifyOnlyTheirPassword)
{
    const std::string a = lbserver::PasswordHash::make("secret1", 1000);
    const std::string b = lbserver::PasswordHash::make("secret1", 1000);
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b); // a fresh salt each time
    // The record must not carry the password in readable form.
    EXPECT_EQ(a.find("secret1"), std::string::npos);
    EXPECT_TRUE(lbserver::PasswordHash::verify("secret1", a));
    EXPECT_TRUE(lbserver::PasswordHash::verify("secret1", b));
    EXPECT_FALSE(lbserver::PasswordHash::verify("secret2", a));
    // verify() has to answer false, not fail, on records it cannot use: empty, plain text, a
    // second part that is not a number, another method name, or a part that is not hexadecimal.
    for (const char* bad : {"", "secret1", "pbkdf2-sha256$x$00$00", "md5$1000$00$00", "pbkdf2-sha256$1000$zz$00"}) {
        EXPECT_FALSE(lbserver::PasswordHash::verify("secret1", bad)) << bad;
    }
}

} // namespace
