/*
 * Checks the text of a client request: two type digits, the time in seconds directly after them,
 * then the message number and four fields, each behind a comma. The number is a static count
 * shared by all messages, so tests read it with get_msgNum after createMsg instead of expecting a
 * fixed value. The clock is pinned for each test, which makes the time part predictable.
 */
#include "game/net/Msg.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr std::time_t kNow = 1700000000;

class MsgWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Clock::set(kNow);
        eng::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override
    {
        // The pinned clock and the sink, which captured this fixture, are both global, so they are
        // put back before the fixture goes.
        eng::Clock::reset();
        eng::setLogSink({});
    }
    std::vector<std::string> log;
};

// Holds the two parts of the text known in advance. The time and number between them are filled in
// when the test runs.
struct WireCase {
    const char* sender;
    int type, p1, p2;
    const char* s1;
    const char* s2;
    const char* digits; // expected type digits
    const char* tail;   // expected text after ",number"
};

// Every request the screens send, with the fields they put in.
const WireCase kRequests[] = {
    {"hero contract", 3, 12, 1, "30", "2", "03", ",12,1,30,2"},
    {"chat, public", 7, -1, -1, "hello", "", "07", ",-1,-1,hello,"},
    {"chat, private", 7, -1, 42, "hi, there", "", "07", ",-1,42,hi, there,"},
    {"ranking titles", 8, -1, 0, "", "", "08", ",-1,0,,"},
    {"own ranking", 8, -1, 1, "999", "", "08", ",-1,1,999,"},
    {"shop opening", 9, -1, 2, "", "", "09", ",-1,2,,"},
    {"buy gold", 10, -1, 9, "", "", "10", ",-1,9,,"},
    {"version check", 11, -1, -1, "1.0.3", "", "11", ",-1,-1,1.0.3,"},
    {"premium list", 12, -1, -1, "", "", "12", ",-1,-1,,"},
    {"premium purchase", 13, 3, 2, "", "", "13", ",3,2,,"},
    {"registration", 14, 0, -1, "abc1", "pw,pw", "14", ",0,-1,abc1,pw,pw"},
    {"buy stamina", 19, -1, 4, "", "", "19", ",-1,4,,"},
    {"change name", 21, -1, -1, "Rin", "", "21", ",-1,-1,Rin,"},
    {"change picture", 22, -1, 5, "", "", "22", ",-1,5,,"},
    {"random names", 23, -1, 0, "", "", "23", ",-1,0,,"},
    {"leaving", 99, -1, -1, "", "", "99", ",-1,-1,,"},
    {"type 0", 0, 0, 0, "", "", "00", ",0,0,,"},
};

TEST_F(MsgWire, EveryRequestTypeIsTwoDigitsTimeNumberAndFields)
{
    for (const WireCase& c : kRequests) {
        SCOPED_TRACE(c.sender);
        Msg msg(c.type, c.p1, c.p2, c.s1, c.s2);
        std::string text = msg.createMsg();
        // With number 5 the shop opening row reads "091700000000,5,-1,2,,". Empty strings keep
        // their comma, and commas inside a string, as in "pw,pw", are written as they are.
        std::string expected =
            std::string(c.digits) + std::to_string(kNow) + "," + std::to_string(Msg::get_msgNum()) + c.tail;
        EXPECT_EQ(text, expected);
    }
    // The table includes types 0 and 99, so both ends of the accepted range are shown to pass
    // without a log line.
    EXPECT_TRUE(log.empty());
}

TEST_F(MsgWire, ShopOpeningRequestIsTwentyOneBytesEndingInTwoCommas)
{
    // The fifth message of a run would carry 5; here the number has whatever digits it has.
    Msg msg(9, -1, 2, "", "");
    std::string text = msg.createMsg();
    std::string number = std::to_string(Msg::get_msgNum());
    // The 20 are 2 type digits, 10 digits of time, 1 comma before the number, and the 7 characters
    // of ",-1,2,,".
    EXPECT_EQ(text.size(), 20 + number.size()); // 21 bytes for a one-digit number
    EXPECT_EQ(text.substr(text.size() - 2), ",,");
}

TEST_F(MsgWire, NumbersCountUpAcrossMessagesAndOnlyTheyDifferWithinASecond)
{
    const int before = Msg::get_msgNum();
    Msg first(9, -1, 2, "", "");
    // Both messages exist before either text is built, yet the count has risen by just one after
    // the first createMsg. So the number is given when the text is built, not when the message is
    // constructed.
    Msg second(9, -1, 2, "", "");
    std::string a = first.createMsg();
    EXPECT_EQ(Msg::get_msgNum(), before + 1);
    std::string b = second.createMsg();
    EXPECT_EQ(Msg::get_msgNum(), before + 2);
    EXPECT_NE(a, b);
    const std::string prefix = "09" + std::to_string(kNow) + ",";
    EXPECT_EQ(a, prefix + std::to_string(before + 1) + ",-1,2,,");
    EXPECT_EQ(b, prefix + std::to_string(before + 2) + ",-1,2,,");
}

TEST_F(MsgWire, TimeComesFromTheClockWhenTheTextIsBuilt)
{
    Msg msg(11, -1, -1, "1.0", "");
    // The clock moves after construction, and the text still carries the new time: "11" followed
    // by "1234567" makes the nine characters compared.
    eng::Clock::set(1234567);
    EXPECT_EQ(msg.createMsg().substr(0, 9), "111234567");
    EXPECT_EQ(msg.get_curtTime(), 1234567);
    eng::Clock::advance(5);
    // get_curtTime follows the clock without a new createMsg, so 1234567 plus 5 is seen at once.
    EXPECT_EQ(msg.get_curtTime(), 1234572);
}

TEST_F(MsgWire, TypeOutsideTwoDigitsIsLoggedAndWritesNoDigits)
{
    struct Case {
        int type;
        const char* line;
    };
    for (const Case& c : {Case{100, "msttype can not >99"}, Case{-3, "msttype can not <0"}}) {
        log.clear();
        Msg msg(c.type, -1, -1, "", "");
        std::string text = msg.createMsg();
        // The type digits are left out and the text begins straight with the ten digits of the
        // time. createMsg still returns a text, so the log line is the sign that the type was
        // refused.
        EXPECT_EQ(text.substr(0, 10), std::to_string(kNow));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], c.line);
    }
}

} // namespace
