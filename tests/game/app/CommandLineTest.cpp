/*
 * Feeds argument lists to CommandLine::parse and compares the parsed fields or the error text with
 * what a caller should get. One test passes a full set of options in a single call; the other runs
 * a table of bad inputs, where the result must be false and the message must match exactly.
 */
#include "game/app/CommandLine.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(CommandLine, ReadsEveryFlag)
{
    std::string error;
    auto line = CommandLine::parse({"--headless", "--data-dir", "/tmp/d", "--assets", "/tmp/a", "--seconds", "2.5",
                                    "--screenshot", "out.png", "--autoplay", "3", "--report", "r.csv", "--idle",
                                    "--check-content"},
                                   error);
    // Stops the test before line is dereferenced, and prints the message from parse if it refused.
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->dataDir, "/tmp/d");
    EXPECT_EQ(line->assetsDir, "/tmp/a");
    EXPECT_DOUBLE_EQ(line->seconds, 2.5);
    EXPECT_EQ(line->screenshot, "out.png");
    EXPECT_EQ(line->autoplay, 3);
    EXPECT_EQ(line->report, "r.csv");
    EXPECT_TRUE(line->idle);
    EXPECT_TRUE(line->checkContent);
    EXPECT_FALSE(line->help);
    EXPECT_NE(CommandLine::usage().find("--autoplay N"), std::string::npos);
}

TEST(CommandLine, RefusesBadInput)
{
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // An empty value counts as a missing one, so --data-dir "" gets the "needs a value" text. "2x"
    // must fail although it begins with a number, and 0 battles lies just below the lowest
    // accepted count, 1.
    const Case cases[] = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "soon"}, "--seconds needs a number of seconds, not \"soon\""},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds, not \"-1\""},
        {{"--seconds", "2x"}, "--seconds needs a number of seconds, not \"2x\""},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--autoplay"}, "--autoplay needs a value"},
        {{"--report"}, "--report needs a value"},
        {{"--autoplay", "0"}, "--autoplay needs a number of battles from 1, not \"0\""},
        {{"--autoplay", "two"}, "--autoplay needs a number of battles from 1, not \"two\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace game
