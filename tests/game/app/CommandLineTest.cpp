#include "game/app/CommandLine.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(CommandLine, ReadsEveryFlag)
{
    std::string error;
    auto line =
        CommandLine::parse({"--headless", "--data-dir",   "/tmp/d",          "--assets",   "/tmp/a",      "--seconds",
                            "2.5",        "--screenshot", "out.png",         "--autoplay", "3",           "--report",
                            "r.csv",      "--idle",       "--check-content", "--seed",     "4294967295",  "--verbose",
                            "--replay",   "r.json",       "--window",        "1600x900",   "--fullscreen"},
                           error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->dataDir, "/tmp/d");
    EXPECT_EQ(line->assetsDir, "/tmp/a");
    EXPECT_DOUBLE_EQ(line->seconds, 2.5);
    EXPECT_EQ(line->screenshot, "out.png");
    EXPECT_EQ(line->autoplay, 3);
    EXPECT_TRUE(line->seeded);
    EXPECT_EQ(line->seed, 4294967295LL);
    EXPECT_TRUE(line->verbose);
    EXPECT_EQ(line->replay, "r.json");
    EXPECT_EQ(line->windowWidth, 1600);
    EXPECT_EQ(line->windowHeight, 900);
    EXPECT_TRUE(line->fullscreen);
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
    const Case cases[] = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "soon"}, "--seconds needs a number of seconds, not \"soon\""},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds, not \"-1\""},
        {{"--seconds", "2x"}, "--seconds needs a number of seconds, not \"2x\""},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--full-screen"}, "unknown option \"--full-screen\""},
        {{"--window", "big"}, "--window needs a size such as 1600x900, not \"big\""},
        {{"--window", "1600x900x2"}, "--window needs a size such as 1600x900, not \"1600x900x2\""},
        {{"--autoplay"}, "--autoplay needs a value"},
        {{"--report"}, "--report needs a value"},
        {{"--autoplay", "0"}, "--autoplay needs a number of battles from 1, not \"0\""},
        {{"--autoplay", "two"}, "--autoplay needs a number of battles from 1, not \"two\""},
        {{"--seed", "-3"}, "--seed needs a whole number from 0 to 4294967295, not \"-3\""},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"--seed", "7a"}, "--seed needs a whole number from 0 to 4294967295, not \"7a\""},
        {{"--replay"}, "--replay needs a value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace game
