/*
 * Checks how a Value of one kind reads when asked for another, using a table in which each row
 * lists the expected result of the four scalar conversions.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Value, ConvertsBetweenKinds)
{
    struct Case {
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Fractions are cut off, so 2.5 reads as 2. The text "0" counts as false, like empty text.
    const Case cases[] = {
        {Value(), false, 0, 0, ""},
        {Value(true), true, 1, 1, "true"},
        {Value(42), true, 42, 42, "42"},
        {Value(2.5), true, 2, 2.5, "2.5"},
        // Time stamps held as numbers stay exact.
        {Value(1463147706.0), true, 1463147706, 1463147706.0, "1463147706"},
        {Value("17"), true, 17, 17, "17"},
        {Value("0"), false, 0, 0, "0"},
        {Value(""), false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.asString;
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.asString;
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble) << c.asString;
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // Asking a number for a vector yields an empty one, not a one-element list.
    EXPECT_TRUE(Value(3).asValueVector().empty());
    EXPECT_EQ(Value(ValueVector{Value(1), Value(2)}).asValueVector().size(), 2u);
}

} // namespace
} // namespace eng
