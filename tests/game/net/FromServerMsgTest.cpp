/*
 * Checks how a text from the server is cut into numbers and fields, from the pieces up to the
 * whole. Splitting and integer reading are tested as static calls first, then parse() on complete
 * messages, with the results read back through the getters. The fixture collects log lines, so the
 * parse tests can tell a silent success from a refusal that is logged.
 */
#include "game/net/FromServerMsg.h"

#include "engine/base/Log.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

TEST(FromServerMsgSplit, DropsOneLeadingSeparatorAndEndsAFieldAtEverySeparator)
{
    struct Case {
        const char* text;
        char separator;
        Fields expected;
    };
    // What follows the last separator is a field too, even when empty: "1,2," gives three fields
    // and "" gives one. One leading separator is dropped and no more, so "||a" still starts with
    // an empty field.
    const Case cases[] = {
        {"1,2,3", ',', {"1", "2", "3"}},    {",1,2", ',', {"1", "2"}}, {"1,,2", ',', {"1", "", "2"}},
        {"1,2,", ',', {"1", "2", ""}},      {"", ',', {""}},           {"|a|b", '|', {"a", "b"}},
        {"a|b", '|', {"a", "b"}},           {"||a", '|', {"", "a"}},   {"|", '|', {""}},
        {"x,server", ',', {"x", "server"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FromServerMsg::split(c.text, c.separator), c.expected);
    }
}

TEST(FromServerMsgNumbers, ReadTheLeadingIntegerAndClampToInt)
{
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {{"12", 12},
                          {"12ab", 12},
                          {"-1", -1},
                          {" 7", 7},
                          {"ok", 0},
                          {"", 0},
                          {"-", 0},
                          {"1.9", 1},
                          {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FromServerMsg::to_int(c.text), c.expected);
    }
    EXPECT_EQ(FromServerMsg::header_values("3,4,5"), (std::vector<int>{3, 4, 5}));
    // Splitting "" gives one empty field, and an empty field reads as 0.
    EXPECT_EQ(FromServerMsg::header_values(""), (std::vector<int>{0}));
    EXPECT_EQ(FromServerMsg::header_values("1,2,"), (std::vector<int>{1, 2, 0}));
}

class FromServerMsgParse : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    // The sink captures this fixture, so it must be taken out before the fixture is destroyed.
    void TearDown() override { eng::setLogSink({}); }
    std::vector<std::string> log;
};

TEST_F(FromServerMsgParse, HeaderGivesTypeNumberStatusAndPayloadKeepsItsBar)
{
    struct Case {
        const char* text;
        int type, number, status;
        const char* payload;
        Fields fields;
    };
    // No bar and a bare bar differ: "16,0,50" has no fields, "70,9,1|" has one empty field. Commas
    // after the first bar belong to the payload, as in "c,d".
    const Case cases[] = {
        {"10,5,1|5000|20", 10, 5, 1, "|5000|20", {"5000", "20"}},
        {"16,0,50", 16, 0, 50, "", {}},
        {"9,3,2|95", 9, 3, 2, "|95", {"95"}},
        {"8,4,1,77,88|a|b|c", 8, 4, 1, "|a|b|c", {"a", "b", "c"}}, // further header fields are ignored
        {"3,2,0|0|100||", 3, 2, 0, "|0|100||", {"0", "100", "", ""}},
        {"70,9,1|", 70, 9, 1, "|", {""}},
        {"12,1,0|a|b|c,d", 12, 1, 0, "|a|b|c,d", {"a", "b", "c,d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FromServerMsg msg;
        ASSERT_TRUE(msg.parse(c.text));
        EXPECT_EQ(msg.get_msg_org(), c.type);
        EXPECT_EQ(msg.get_msg_num(), c.number);
        EXPECT_EQ(msg.get_msg_org_p1(), c.status);
        EXPECT_EQ(msg.get_msg_org_p2(), c.payload);
        EXPECT_EQ(msg.get_fields(), c.fields);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(FromServerMsgParse, HeaderWithFewerThanThreeFieldsIsRefusedLoggedAndChangesNothing)
{
    FromServerMsg msg;
    // A good message goes in first, so that a refusal can be seen to leave its values in place.
    ASSERT_TRUE(msg.parse("9,3,2|95"));
    // Commas count up to the first bar: "9,3|1|2|3" has two header fields, and "|a|b" has a single
    // empty one.
    for (const char* text : {"ok", "9,3", "9,3|1|2|3", "", "|a|b"}) {
        SCOPED_TRACE(text);
        log.clear();
        EXPECT_FALSE(msg.parse(text));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("header has"), std::string::npos);
        EXPECT_EQ(msg.get_msg_org(), 9);
        EXPECT_EQ(msg.get_msg_num(), 3);
        EXPECT_EQ(msg.get_msg_org_p2(), "|95");
    }
}

} // namespace
