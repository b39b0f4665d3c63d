/*
 * Checks how ServerSettings is filled from JSON, both from text handed to fromJson and from a file
 * in the writable directory. Each field starts at a built-in default and is replaced only by a
 * usable value of its own key. A bad value leaves the default in place and shows up as a log line,
 * so the tests look at the fields and the log together.
 */
#include "game/net/ServerSettings.h"

#include "engine/base/FileUtils.h"
#include "tests/support/HeadlessTest.h"

namespace {

class Settings : public eng::testing::HeadlessTest {};

TEST_F(Settings, BuiltInDefaultsPointAtTheLocalServer)
{
    // Nothing writes this file, so load has to fall back on the built-in values.
    ServerSettings defaults = ServerSettings::load(writableDir() + "missing.json");
    EXPECT_EQ(defaults.server_address, "127.0.0.1");
    EXPECT_EQ(defaults.server_port, 7777);
    EXPECT_EQ(defaults.connect_timeout_ms, 1000);
    EXPECT_FALSE(defaults.web_page_url.empty());
}

TEST_F(Settings, KeysPresentOverrideTheDefaults)
{
    ServerSettings s = ServerSettings::fromJson(
        R"({"server_address": "10.1.2.3", "server_port": 9000, "connect_timeout_ms": 250,
            "web_page_url": "https://status.example.org/"})");
    EXPECT_EQ(s.server_address, "10.1.2.3");
    EXPECT_EQ(s.server_port, 9000);
    EXPECT_EQ(s.connect_timeout_ms, 250);
    EXPECT_EQ(s.web_page_url, "https://status.example.org/");

    // One key alone replaces one field; the address still comes from the defaults.
    ServerSettings portOnly = ServerSettings::fromJson(R"({"server_port": 7001})");
    EXPECT_EQ(portOnly.server_address, "127.0.0.1");
    EXPECT_EQ(portOnly.server_port, 7001);
}

TEST_F(Settings, InvalidValuesAreLoggedAndKeepTheDefault)
{
    struct Case {
        const char* json;
        const char* line;
    };
    // The quoted "7777" equals the default port, so the log line is what shows that a string is
    // refused as a port.
    const Case cases[] = {
        {R"({"server_address": "game.example.org"})", "server_address must be"},
        {R"({"server_address": "1.2.3"})", "server_address must be"},
        {R"({"server_port": 0})", "server_port must be"},
        {R"({"server_port": 70000})", "server_port must be"},
        {R"({"server_port": "7777"})", "server_port must be"},
        {R"({"connect_timeout_ms": 600000})", "connect_timeout_ms must be"},
        {R"({"web_page_url": ""})", "web_page_url must be"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"server_port": )", "does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Several rows expect the same message, so a line left from the row before would satisfy
        // the check below.
        clearLog();
        ServerSettings s = ServerSettings::fromJson(c.json);
        EXPECT_EQ(s.server_address, "127.0.0.1");
        EXPECT_EQ(s.server_port, 7777);
        EXPECT_EQ(s.connect_timeout_ms, 1000);
        EXPECT_TRUE(logged(c.line));
    }
}

TEST_F(Settings, CurrentSettingsComeFromTheWritableDirectory)
{
    ASSERT_TRUE(
        eng::FileUtils::writeFileAtomically(writableDir() + ServerSettings::kFileName, R"({"server_port": 7100})"));
    // reload also replaces what current() returns; the file names a port alone, so the address
    // remains the default.
    EXPECT_EQ(ServerSettings::reload().server_port, 7100);
    EXPECT_EQ(ServerSettings::current().server_port, 7100);
    EXPECT_EQ(ServerSettings::current().server_address, "127.0.0.1");
    ServerSettings::set_current(ServerSettings{});
}

} // namespace
