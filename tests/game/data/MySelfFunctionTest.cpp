/*
 * Pins down the split, parse, format, join and random helpers of MySelfFunction with tables of
 * inputs and expected results. The join tests run on the headless fixture because they look at the
 * log. The random tests set eng::Clock before drawing, since the second it reports seeds the
 * generator, and their fixture resets it afterwards. Some join tests take their input from
 * string_to_valueVector, so they also depend on the parser.
 */
#include "game/data/MySelfFunction.h"
#include "engine/base/Clock.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

struct SplitCase {
    std::string text;
    std::string separator;
    Texts parts;
};

TEST(MySelfFunctionSplit, FollowsTheSplittingRule)
{
    // One separator at the very start is skipped and the rest is split in full, keeping empty
    // fields in the middle and at the end. ",1,2" gives two parts, "1,2," gives three with the
    // last one empty, and ",," gives two empty parts.
    const std::vector<SplitCase> cases = {
        {"1,2,3", ",", {"1", "2", "3"}}, {",1,2", ",", {"1", "2"}}, {"1,,2", ",", {"1", "", "2"}},
        {"1,2,", ",", {"1", "2", ""}},   {"", ",", {""}},           {",", ",", {""}},
        {",,", ",", {"", ""}},           {"a|b", "|", {"a", "b"}},  {"|f0|f1||f3", "|", {"f0", "f1", "", "f3"}},
        {"a,b|c", "|", {"a,b", "c"}},    {"7", ",", {"7"}},
    };
    MySelfFunction f;
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\" separator " + c.separator);
        EXPECT_EQ(f.to_vector(c.text, c.separator), c.parts);
        EXPECT_EQ(f.to_vector(c.text, c.separator.front()), c.parts);
    }
}

TEST(MySelfFunctionNumbers, StringToNumReadsTheLeadingInteger)
{
    // Leading white space and a sign are accepted and reading stops at the first non-digit, so
    // "0x1A" gives 0 and "3.9" gives 3. Text without a leading number gives 0, which is also how a
    // select's error message is read.
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", 12}, {"12ab", 12}, {"  42", 42},
        {"-7", -7}, {"+5", 5},    {"abc", 0},
        {"", 0},    {"-", 0},     {"0x1A", 0},
        {"3.9", 3}, {"007", 7},   {"no such column: x", 0},
        {"1,2", 1}, {"\t9", 9},   {"2147483647", INT_MAX},
    };
    MySelfFunction f;
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(f.stringToNum(text), number) << "text \"" << text << "\"";
    }
    EXPECT_EQ(f.change_stringVector_to_intVector({"3", "x", "-2", "10z"}), (std::vector<int>{3, 0, -2, 10}));
}

TEST(MySelfFunctionNumbers, ToStringWritesDecimalAndStreamDefaults)
{
    MySelfFunction f;
    const std::vector<std::pair<int, std::string>> ints = {
        {0, "0"}, {-15, "-15"}, {2016, "2016"}, {INT_MIN, "-2147483648"}};
    for (const auto& [value, text] : ints) {
        EXPECT_EQ(f.ToString(value), text);
    }
    // Default stream formatting keeps six significant digits: 1.23456789 is rounded to 1.23457,
    // and 1e7 needs more than six digits, so it turns to exponent form.
    const std::vector<std::pair<double, std::string>> doubles = {
        {2.5, "2.5"}, {0.1, "0.1"}, {1e7, "1e+07"}, {3.0, "3"}, {1.23456789, "1.23457"}, {-0.5, "-0.5"}};
    for (const auto& [value, text] : doubles) {
        EXPECT_EQ(f.ToString(value), text);
    }
}

TEST(MySelfFunctionParse, StringToValueVectorKeepsEachFieldsLeadingInteger)
{
    // An empty field counts as 0, so "1,2," yields three values; "1.9" yields 1 because the
    // integer is read first and then held as a float.
    const std::vector<std::pair<std::string, std::vector<float>>> cases = {
        {"3,4,5", {3, 4, 5}},    {"7", {7}},        {"1.9", {1}}, {"", {0}}, {"1,2,", {1, 2, 0}}, {"2,,5", {2, 0, 5}},
        {"x,-3,4y", {0, -3, 4}}, {" 8, 9", {8, 9}},
    };
    MySelfFunction f;
    for (const auto& [text, numbers] : cases) {
        SCOPED_TRACE("text \"" + text + "\"");
        auto values = f.string_to_valueVector(text);
        ASSERT_EQ(values.size(), numbers.size());
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].type(), eng::Value::Type::Float);
            EXPECT_EQ(values[i].asFloat(), numbers[i]);
        }
    }
}

class MySelfFunctionJoin : public eng::testing::HeadlessTest {};

TEST_F(MySelfFunctionJoin, JoinsWithCommasAndReplacesOneEntry)
{
    struct Case {
        Texts texts;
        int replace_index;
        std::string replacement;
        std::string joined;
    };
    // An index outside the list, such as 5, -1 or 10000, replaces nothing. Replacing with empty
    // text keeps the entry's comma, so index 0 of 1,2,3 becomes ",2,3".
    const std::vector<Case> cases = {
        {{"1", "2", "3"}, 1, "9", "1,9,3"},
        {{"1", "2", "3"}, 5, "9", "1,2,3"},
        {{"1", "2", "3"}, -1, "9", "1,2,3"},
        {{"1", "2", "3"}, 0, "", ",2,3"},
        {{"1"}, 0, "4", "4"},
        {{"a", "", "c"}, 10000, "", "a,,c"},
    };
    MySelfFunction f;
    for (const auto& c : cases) {
        EXPECT_EQ(f.vector_to_string(c.texts, c.replace_index, c.replacement), c.joined);
    }
    EXPECT_FALSE(logged("what the fuck: myselfFunction 41 line"));
}

TEST_F(MySelfFunctionJoin, ValueListsAreWrittenAsTruncatedIntegers)
{
    MySelfFunction f;
    EXPECT_EQ(f.valueVector_to_string(f.string_to_valueVector("7")), "7");
    EXPECT_EQ(f.valueVector_to_string(f.string_to_valueVector("301,25,401")), "301,25,401");
    // Fractions are cut towards zero, so -1.5 gives -1 and not -2, and a value holding text is
    // written as its number.
    EXPECT_EQ(f.valueVector_to_string({eng::Value(2.9), eng::Value(-1.5), eng::Value(4), eng::Value("12")}),
              "2,-1,4,12");
    const auto list = f.string_to_valueVector("1,2,3");
    EXPECT_EQ(f.valueVector_to_string(list, 2, "8"), "1,2,8");
    EXPECT_EQ(f.valueVector_to_string(list, 1, "9"), "1,9,3");
    EXPECT_EQ(f.valueVector_to_string(list, 5, "9"), "1,2,3");
    EXPECT_EQ(f.valueVector_to_string(list, -1, "9"), "1,2,3");
}

TEST_F(MySelfFunctionJoin, AnEmptyJoinIsLogged)
{
    MySelfFunction f;
    EXPECT_EQ(f.vector_to_string({}, -1, ""), "");
    EXPECT_EQ(countLogged("what the fuck: myselfFunction 41 line"), 1);
    EXPECT_EQ(f.valueVector_to_string(eng::ValueVector{}), "");
    // The list has an entry, but replacing it leaves an empty result, and that is what triggers
    // the log line; with the empty value list before it the count goes from 1 to 3.
    EXPECT_EQ(f.vector_to_string({"x"}, 0, ""), "");
    EXPECT_EQ(countLogged("what the fuck: myselfFunction 41 line"), 3);
}

class MySelfFunctionRandom : public ::testing::Test {
protected:
    // The clock is set through static calls, so a second left in place would reach later tests.
    void TearDown() override { eng::Clock::reset(); }
    MySelfFunction f;
};

TEST_F(MySelfFunctionRandom, DrawsFromTheSecondsSeeded48BitGenerator)
{
    // With a range of 2^31 - 1 the draw is the generator's first number itself.
    for (std::time_t second : {std::time_t{0}, std::time_t{1}, std::time_t{1463147706}, std::time_t{1900000000}}) {
        eng::Clock::set(second);
        srand48(static_cast<long>(second));
        const long expected = lrand48() % INT_MAX;
        // The expected number was taken from the same global generator just before, so the two
        // agree only if get_random_num seeds it again from the clock.
        EXPECT_EQ(f.get_random_num(0, 0, INT_MAX - 1, {}, 0, {}), expected) << "second " << second;
    }
}

TEST_F(MySelfFunctionRandom, SameSecondSameNumberAndRangesHold)
{
    std::vector<int> seen(3, 0);
    for (std::time_t second = 1700000000; second < 1700000300; ++second) {
        eng::Clock::set(second);
        const int first = f.get_random_num(0, 1, 3, {}, 0, {});
        EXPECT_EQ(f.get_random_num(0, 1, 3, {}, 0, {}), first);
        ASSERT_GE(first, 1);
        ASSERT_LE(first, 3);
        ++seen[first - 1];
        EXPECT_EQ(f.get_random_num(0, 3, 3, {}, 0, {}), 3);
        EXPECT_EQ(f.get_random_num(0, -2, -2, {}, 0, {}), -2);
    }
    for (int count : seen) {
        // 300 seeds over three values average 100 each; 50 is a loose floor, and the fixed seconds
        // make the counts the same in each run.
        EXPECT_GT(count, 50);
    }
}

TEST_F(MySelfFunctionRandom, UniformPickReturnsEveryItemOfTheList)
{
    const std::vector<int> items = {5, 17, 23, 301};
    std::vector<int> seen(items.size(), 0);
    for (std::time_t second = 1600000000; second < 1600000400; ++second) {
        eng::Clock::set(second);
        const int picked = f.get_random_num(1, 0, 0, items, 0, {});
        auto at = std::find(items.begin(), items.end(), picked);
        ASSERT_NE(at, items.end()) << picked;
        ++seen[static_cast<size_t>(at - items.begin())];
    }
    for (int count : seen) {
        EXPECT_GT(count, 50);
    }
}

TEST_F(MySelfFunctionRandom, WeightedPickFollowsTheWeights)
{
    const std::vector<int> items = {11, 12, 13};
    // 6000 draws at weights 1, 0 and 5 should give about 1000, 0 and 5000, a ratio near 5, which
    // the limits of 4 and 6 allow for.
    const std::vector<int> weights = {1, 0, 5};
    std::vector<int> seen(items.size(), 0);
    for (std::time_t second = 1500000000; second < 1500006000; ++second) {
        eng::Clock::set(second);
        const int picked = f.get_random_num(1, 0, 0, items, 1, weights);
        ASSERT_TRUE(picked == 11 || picked == 12 || picked == 13) << picked;
        ++seen[static_cast<size_t>(picked - 11)];
    }
    EXPECT_EQ(seen[1], 0);
    ASSERT_GT(seen[0], 0);
    const double ratio = static_cast<double>(seen[2]) / seen[0];
    EXPECT_GT(ratio, 4.0);
    EXPECT_LT(ratio, 6.0);
    // A single item with all the weight is always the answer.
    EXPECT_EQ(f.get_random_num(1, 0, 0, items, 1, {0, 0, 3}), 13);
}

} // namespace
