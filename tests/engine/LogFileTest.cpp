/*
 * Exercises the log's default route with real files: size-limited rotation, appending after a
 * reopen, and what reaches stderr. Each test opens the log in a temporary directory, writes lines
 * and reads the files back while the log is still open, so lines must reach the disk without
 * waiting for close(). The sink and verbosity are global, hence the fixture resets them.
 */
#include "engine/base/LogFile.h"
#include "engine/base/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace eng {
namespace {

// The default route of log lines, with no sink installed.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty sink selects the default route; the one returned is kept so TearDown can put it
        // back.
        saved_ = setLogSink({});
        // The process id keeps test processes running side by side out of each other's files, and
        // remove_all clears leftovers from an earlier process with the same id.
        dir_ = std::filesystem::temp_directory_path() / ("lb_logs_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override
    {
        // Closed before the directory is removed, so the log does not hold a file in it open.
        LogFile::close();
        LogFile::setVerbose(false);
        setLogSink(saved_);
        std::filesystem::remove_all(dir_);
    }
    // A missing file reads as an empty string, not as an error.
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir_ / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    LogSink saved_;
    std::filesystem::path dir_;
};

TEST_F(LogFileTest, FullFilesMoveUpAndTheOldestGoes)
{
    ASSERT_TRUE(LogFile::open(dir_.string(), "game", 100, 3));
    for (int i = 0; i < 40; ++i) {
        log("line %02d of the battle", i); // 21 bytes with its newline
    }
    EXPECT_TRUE(std::filesystem::exists(dir_ / "game.log"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "game.1.log"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "game.2.log"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "game.3.log"));
    for (const char* name : {"game.log", "game.1.log", "game.2.log"}) {
        EXPECT_LE(std::filesystem::file_size(dir_ / name), 100u) << name;
    }
    // Word for word, the newest last; what is kept runs on without a gap.
    EXPECT_NE(read("game.log").find("line 39 of the battle\n"), std::string::npos);
    EXPECT_EQ(read("game.1.log").substr(0, 22), "line 32 of the battle\n");

    // A new run appends to the newest file.
    LogFile::close();
    ASSERT_TRUE(LogFile::open(dir_.string(), "game", 100, 3));
    // Six more bytes bring game.log from 88 to 94, still within the limit, so no rotation hides
    // the append.
    log("again");
    EXPECT_NE(read("game.log").find("line 39 of the battle\nagain\n"), std::string::npos);
}

TEST_F(LogFileTest, TheConsoleHearsWarningsOrEverythingWhenVerbose)
{
    ASSERT_TRUE(LogFile::open(dir_.string()));
    for (bool verbose : {false, true}) {
        LogFile::setVerbose(verbose);
        ::testing::internal::CaptureStderr();
        log("in init");
        warn("cannot write the screenshot %s", "x.png");
        const std::string console = ::testing::internal::GetCapturedStderr();
        // Comparing with the flag covers both passes: the plain line must be absent when quiet and
        // present when verbose.
        EXPECT_EQ(console.find("in init") != std::string::npos, verbose);
        EXPECT_NE(console.find("cannot write the screenshot x.png"), std::string::npos);
    }
    const std::string file = read("lanebattle.log");
    // The file gets both passes in full, whatever the verbosity.
    EXPECT_NE(file.find("in init\ncannot write the screenshot x.png\nin init\n"), std::string::npos);

    // A sink (the tests' capture) hears every line and nothing else does.
    std::vector<std::string> caught;
    setLogSink([&caught](const std::string& line) { caught.push_back(line); });
    ::testing::internal::CaptureStderr();
    warn("to the sink");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(caught, std::vector<std::string>{"to the sink"});
    EXPECT_EQ(read("lanebattle.log").find("to the sink"), std::string::npos);
}

} // namespace
} // namespace eng
