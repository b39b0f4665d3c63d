/*
 * Guards the data shipped with the game, the settings document and the numbered texts, against
 * edits that its readers could not use. parseShipped() gives the whole document for checks on
 * types and key sets, while ReadStaticJson and MySelfFunction turn single values into numbers and
 * lists. Nothing here writes a document, so the shipped copy is what gets read.
 */
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

Json::Value parseShipped(const std::string& path)
{
    const std::string text = ReadStaticJson(path).readJson();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << path << ": " << errors;
    return root;
}

// The printf conversions of a text, in order ("%d of %s" -> "ds").
std::string conversions(const std::string& text)
{
    // The second group holds the conversion letter. A doubled percent sign is matched too, so that
    // it is consumed as a pair and skipped: "%%d" gives nothing, where the second sign would
    // otherwise start a false "%d". Length modifiers are not known, so "%ld" would give "l".
    static const std::regex conversion("%[-+ #0]*[0-9]*(\\.[0-9]+)?([a-zA-Z%])");
    std::string out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it) {
        if ((*it)[2] != "%") {
            out += (*it)[2].str();
        }
    }
    return out;
}

class ShippedDataTest : public eng::testing::HeadlessTest {
protected:
    MySelfFunction f;
};

TEST_F(ShippedDataTest, TheSettingsHoldEveryKeyWithItsType)
{
    const Json::Value settings = parseShipped("data/gameinit.json");
    ASSERT_TRUE(settings.isObject());
    const std::vector<std::string> integers = {
        "music1",
        "music2",
        "touXiangNum",
        "buySoldyb",
        "rmbPreOneGolds",
        "oneGolds",
        "rmbPreOneHuoli",
        "oneHuoli",
        "rmbPreday",
        "goldsPreday",
        "rmbPresold",
        "deductStonePre",
        "heroSkillStartLevelMax",
    };
    const std::vector<std::string> lists = {"tfwNeedYb", "junduiSold", "needEnergy", "guankaMap", "guankaTX"};
    const std::vector<std::string> texts = {"defaultAccount", "defaultPassword"};
    std::set<std::string> known;
    for (const auto& key : integers) {
        // The settings are const, so looking up a missing key gives null instead of adding it, and
        // the type check fails.
        EXPECT_TRUE(settings[key].isInt()) << key;
        known.insert(key);
    }
    static const std::regex list("-?[0-9]+(,-?[0-9]+)*");
    for (const auto& key : lists) {
        ASSERT_TRUE(settings[key].isString()) << key;
        EXPECT_TRUE(std::regex_match(settings[key].asString(), list)) << key;
        known.insert(key);
    }
    for (const auto& key : texts) {
        EXPECT_TRUE(settings[key].isString()) << key;
        known.insert(key);
    }
    // The reverse check: a key that none of the three lists names fails, so a new setting must be
    // added to one of them.
    for (const auto& key : settings.getMemberNames()) {
        EXPECT_TRUE(known.count(key)) << "undocumented setting " << key;
    }
}

TEST_F(ShippedDataTest, TheSettingsFitTheScreensThatReadThem)
{
    ReadStaticJson settings("data/gameinit.json");
    // A missing key reads as "0" and so as 0, which the checks for positive prices catch.
    auto integer = [&](const char* key) { return f.stringToNum(settings.select_x_from_Json(key, 0, 0, "", 0)); };
    auto list = [&](const char* key) {
        return f.change_stringVector_to_intVector(f.to_vector(settings.select_x_from_Json(key, 1, 0, "", 0), ","));
    };
    for (const char* price : {"rmbPreOneGolds", "rmbPreOneHuoli", "oneGolds", "oneHuoli", "buySoldyb", "rmbPreday",
                              "goldsPreday", "touXiangNum"}) {
        EXPECT_GT(integer(price), 0) << price;
    }
    // The city opens the two shops only when one step costs less than the starting 51.
    EXPECT_LT(integer("rmbPreOneGolds"), 51);
    EXPECT_LT(integer("rmbPreOneHuoli"), 51);
    for (const char* sw : {"music1", "music2"}) {
        EXPECT_EQ(integer(sw), 0) << sw;
    }
    // Slots 5 to 8 are bought; entry u is paid when u slots are unlocked.
    const auto slots = list("tfwNeedYb");
    // The loop reads up to index 8, so a shorter list must stop the test here.
    ASSERT_GE(slots.size(), 9u);
    for (size_t u = 5; u < 9; ++u) {
        EXPECT_GT(slots[u], 0) << u;
    }
    // An empty or missing list still counts as one entry, because splitting empty text gives one
    // empty part.
    EXPECT_EQ(list("needEnergy").size(), static_cast<size_t>(integer("heroSkillStartLevelMax")));
    for (int unit : list("junduiSold")) {
        EXPECT_TRUE(unit >= 20 && unit <= 39) << unit;
    }
    const auto maps = list("guankaMap");
    const auto icons = list("guankaTX");
    EXPECT_EQ(maps.size(), icons.size());
    EXPECT_EQ(maps.size() % 14, 0u);
    // At 14 entries to a chapter the smallest accepted list has 98.
    EXPECT_GE(maps.size(), 7u * 14u) << "the level map swipes through seven chapters";
    for (int code : icons) {
        EXPECT_TRUE(code == 99 || (code >= 0 && code <= 19)) << code;
    }
}

TEST_F(ShippedDataTest, EveryNumberedTextIsThereWithItsPlaceholders)
{
    // number -> printf conversions its callers pass; "" = shown as it is.
    const std::vector<std::pair<int, std::string>> used = {
        {8, "dds"}, {9, ""},   {10, ""}, {11, ""}, {12, "d"}, {13, ""},    {14, ""},    {16, ""},  {17, ""},  {18, ""},
        {19, "dd"}, {20, "d"}, {22, ""}, {23, ""}, {24, ""},  {25, ""},    {26, "ddd"}, {28, ""},  {29, ""},  {30, ""},
        {31, ""},   {32, ""},  {33, ""}, {34, ""}, {35, ""},  {36, ""},    {37, ""},    {38, ""},  {39, ""},  {40, ""},
        {41, ""},   {42, ""},  {43, ""}, {45, ""}, {51, ""},  {52, "ddd"}, {53, ""},    {54, "d"}, {55, "d"}, {56, ""},
        {57, ""},   {58, ""},  {59, ""}, {60, ""}, {61, ""},  {62, ""},    {63, ""},    {64, ""},  {65, ""},  {66, ""},
    };
    const Json::Value root = parseShipped("txt.json");
    ASSERT_TRUE(root["Txt"].isArray());
    ReadStaticJson texts("txt.json");
    for (const auto& [n, expected] : used) {
        // The number of a text is its position in the Txt array, so inserting an entry would shift
        // the later ones.
        const std::string text = texts.select_x_from_Json("txt", 1, 1, "Txt", n);
        // Checked separately, since an empty text would match an expected "" below.
        EXPECT_FALSE(text.empty()) << "text " << n;
        EXPECT_EQ(conversions(text), expected) << "text " << n << ": " << text;
    }
    // Entries outside the table above are covered too; testing for an object first matters because
    // a member lookup by name is not valid on a number or a string.
    for (const auto& entry : root["Txt"]) {
        EXPECT_TRUE(entry.isObject() && entry["txt"].isString());
    }
    // The chapter title: ten numeral words and a prefix,suffix pair.
    EXPECT_EQ(f.to_vector(texts.select_x_from_Json("txt", 1, 1, "Txt", 36), ",").size(), 10u);
    EXPECT_EQ(f.to_vector(texts.select_x_from_Json("txt", 1, 1, "Txt", 37), ",").size(), 2u);
}

} // namespace
