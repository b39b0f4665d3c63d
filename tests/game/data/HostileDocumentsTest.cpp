// Every reader of a document meets the same damaged texts: it must not throw,
// must log one line naming the file, and must go on as for a missing file.
#include "engine/animdata/ArmatureData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/JsonReader.h"
#include "engine/core/Director.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "engine/ui/LayoutReader.h"
#include "game/battle/FightTishi.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/ServerSettings.h"
#include "game/units/BattleJson.h"
#include "tests/support/HeadlessTest.h"
#include "tools/gameserver/ServerRules.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One damaged text with the name that SCOPED_TRACE prints when a check fails on it.
struct Hostile {
    const char* name;
    std::string text;
};

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int n = 0; n < times; ++n) {
        out += piece;
    }
    return out;
}

// The documents a damaged disk or a hostile editor leaves behind.
const std::vector<Hostile>& hostileDocuments()
{
    // Built once on first use and shared by reference. Some entries are valid JSON with the wrong
    // kind of root or a number too large for an int, so a test cannot assume that the parser
    // refuses all of them.
    static const std::vector<Hostile> documents = {
        {"deep array", repeated("[", 1000) + "\n"},
        {"deep object", repeated("{\"a\":", 1000) + "1" + repeated("}", 1000)},
        {"deep and closed", repeated("[", 5000) + repeated("]", 5000)},
        {"integer beyond 64 bits", R"({"Txt": 10000000000000000000, "music1": 10000000000000000000})"},
        {"huge integer", R"({"Txt": [{"txt": 1}], "music1": -99999999999999999999999})"},
        {"truncated", R"({"Txt": [{"txt": "a")"},
        {"not JSON", "\x01\x02\xff garbage"},
        {"root is an array", R"([1, 2, 3])"},
        {"root is a number", "42"},
    };
    return documents;
}

void writeFile(const std::string& path, const std::string& text)
{
    // An output stream does not create folders, and a path such as map/leaving.tmx needs one.
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a reader opens the file. Binary mode keeps the odd bytes as they are.
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test two places to plant a damaged file: the writable folder, and a folder searched
// ahead of the shipped data.
class HostileDocuments : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        // The base class must be set up first, because the path below is derived from its writable
        // folder.
        HeadlessTest::SetUp();
        // Drops the final slash and adds a suffix, so /tmp/t/ becomes /tmp/t-front/. The folder
        // lies beside the writable one and not inside it, which keeps the two kinds of copy apart.
        front_ = writableDir().substr(0, writableDir().size() - 1) + "-front/";
        fs::create_directories(front_);
        eng::Director::getInstance().getFileUtils().addSearchPath(front_, true);
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failure without throwing, so the base class is
        // still torn down.
        std::error_code ec;
        fs::remove_all(front_, ec);
        HeadlessTest::TearDown();
    }
    // A damaged copy that the search paths find before the shipped one.
    void shipInFront(const std::string& path, const std::string& text) { writeFile(front_ + path, text); }
    // Plants a copy where the game keeps its own written files, as opposed to a shipped one.
    void putWritable(const std::string& path, const std::string& text) { writeFile(writableDir() + path, text); }
    // Lines that name this file.
    int linesNaming(const std::string& file) const
    {
        // Counts lines and not mentions: a line that names the file twice adds one.
        int n = 0;
        for (const auto& line : logLines()) {
            n += line.find(file) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::string front_;
};

// Needs no game around it, so it runs without the fixture.
TEST(JsonReader, RefusesDeepDocumentsAndOutOfRangeNumbers)
{
    for (const auto& doc : hostileDocuments()) {
        SCOPED_TRACE(doc.name);
        Json::Value root;
        std::string error;
        // Starts as true so that a parse that throws is reported once, by EXPECT_NO_THROW, without
        // the checks on a refusal adding more failures.
        bool ok = true;
        EXPECT_NO_THROW(ok = eng::JsonReader::parse(doc.text, root, error));
        if (!ok) {
            EXPECT_FALSE(error.empty());
            // Readers put this text into a single log line, so it must not contain a line break. A
            // refused document must also leave no half-read tree in root.
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            EXPECT_TRUE(root.isNull());
        }
    }
    Json::Value root;
    std::string error;
    ASSERT_TRUE(
        eng::JsonReader::parse(R"({"a": 10000000000000000000, "b": -7, "c": 2.5, "d": "9", "e": 3.0})", root, error));
    // The document itself parses; the number fails only when it is asked for as an int. A whole
    // value written as 3.0 is accepted, while 2.5 is not rounded and the text "9" is not
    // converted.
    EXPECT_FALSE(eng::JsonReader::toInt(root["a"]));
    EXPECT_EQ(eng::JsonReader::toInt(root["b"]), -7);
    EXPECT_FALSE(eng::JsonReader::toInt(root["c"]));
    EXPECT_FALSE(eng::JsonReader::toInt(root["d"]));
    EXPECT_EQ(eng::JsonReader::toInt(root["e"]), 3);
    // The range is part of the reading: -7 is a good int but lies outside 1 to 10, so there is no
    // value.
    EXPECT_EQ(eng::JsonReader::integer(root["b"], 1, 10), std::nullopt);
    // Looking up a member in a number must give something that is no int, and not throw.
    EXPECT_FALSE(eng::JsonReader::toInt(eng::JsonReader::member(root["b"], "x")));
}

TEST_F(HostileDocuments, TheJsonStoreFallsBackToTheShippedCopy)
{
    // Read before any damaged copy is planted, so this is the value the fallback has to return.
    const std::string shipped = ReadStaticJson("data/gameinit.json").select_x_from_Json("music1", 0);
    for (const auto& doc : hostileDocuments()) {
        SCOPED_TRACE(doc.name);
        putWritable("data/gameinit.json", doc.text);
        clearLog();
        std::string value;
        EXPECT_NO_THROW(value = ReadStaticJson("data/gameinit.json").select_x_from_Json("music1", 0));
        Json::Value root;
        std::string error;
        // Asks the same parser which outcome to expect. A refused text falls back to the shipped
        // value; an accepted one is used as it stands.
        if (!eng::JsonReader::parse(doc.text, root, error)) {
            EXPECT_EQ(value, shipped);
            // Searches for the full writable path, so that the line must name the damaged copy and
            // not merely the document.
            EXPECT_EQ(linesNaming(writableDir() + "data/gameinit.json"), 1);
        } else {
            EXPECT_EQ(value, "0"); // there, but no int: read as 0 with its line
            // With a root that is no object the comparison is against 0 and asks for nothing; only
            // an object must have its line.
            EXPECT_GE(linesNaming("data/gameinit.json"), root.isObject() ? 1 : 0);
        }
        // A write repairs the copy from the shipped one.
        EXPECT_NO_THROW(ReadStaticJson("data/gameinit.json").update_x_to_Json("music2", 0, "1"));
    }
    // A text member that holds a list is a fault of the document, not an empty hint.
    putWritable("txt.json", R"({"Txt": [{"txt": ["a"]}]})");
    clearLog();
    EXPECT_EQ(ReadStaticJson("txt.json").select_x_from_Json("txt", 1, 1, "Txt", 0), "");
    EXPECT_EQ(linesNaming("txt.json"), 1);
}

TEST_F(HostileDocuments, BattleDocumentsReadAsMissing)
{
    for (const auto& doc : hostileDocuments()) {
        SCOPED_TRACE(doc.name);
        // Both copies are damaged, so there is no good one to fall back to and the load has to
        // fail.
        putWritable("Sold.json", doc.text);
        shipInFront("Sold.json", doc.text);
        clearLog();
        Json::Value root;
        bool ok = true;
        EXPECT_NO_THROW(ok = BattleJson::load("Sold.json", root));
        // Expected for valid JSON such as 42 as well: parsing alone is not enough for a battle
        // document.
        EXPECT_FALSE(ok);
        EXPECT_TRUE(root.isNull());
        EXPECT_GE(linesNaming("Sold.json"), 1);
    }
    Json::Value wrong;
    std::string error;
    ASSERT_TRUE(eng::JsonReader::parse(R"({"hp": {"a": 1}, "name": [1]})", wrong, error));
    clearLog();
    // A member of the wrong kind reads as 0 or as empty text, with one line that names the key, so
    // a battle can go on with the rest of the document.
    EXPECT_EQ(BattleJson::intOf(wrong, "hp"), 0);
    EXPECT_EQ(BattleJson::textOf(wrong, "name"), "");
    EXPECT_EQ(countLogged("BattleJson: \"hp\""), 1);
    EXPECT_EQ(countLogged("BattleJson: \"name\""), 1);
}

TEST_F(HostileDocuments, HintsSettingsRulesArmaturesAndLayoutsSurvive)
{
    for (const auto& doc : hostileDocuments()) {
        SCOPED_TRACE(doc.name);
        Json::Value parsed;
        if (std::string why; eng::JsonReader::parse(doc.text, parsed, why) && parsed.isObject()) {
            continue; // values out of range: below, for the keys each reader reads
        }

        shipInFront("fight_tishi.json", doc.text);
        clearLog();
        FightTishi hints;
        bool ok = true;
        EXPECT_NO_THROW(ok = hints.init(1, 1));
        EXPECT_FALSE(ok);
        EXPECT_EQ(linesNaming("fight_tishi.json"), 1);

        clearLog();
        ServerSettings settings;
        EXPECT_NO_THROW(settings = ServerSettings::fromJson(doc.text));
        // The default port survives a text that cannot be read.
        EXPECT_EQ(settings.server_port, 7777);
        EXPECT_EQ(linesNaming("settings"), 1);

        std::string error;
        // The rules hand their fault back through `error` and a false result, where the settings
        // above log it and carry on.
        EXPECT_NO_THROW(EXPECT_FALSE(lbserver::ServerRules::fromJson(doc.text, error)));
        EXPECT_FALSE(error.empty());

        // Cleared so that the check below cannot pass on the message left by the rules.
        error.clear();
        std::vector<std::shared_ptr<const eng::ArmatureData>> armatures;
        EXPECT_NO_THROW(armatures = eng::ArmatureData::parseFile(doc.text, error));
        EXPECT_TRUE(armatures.empty());
        EXPECT_FALSE(error.empty());

        clearLog();
        eng::RefPtr<eng::Widget> layout;
        EXPECT_NO_THROW(layout = eng::LayoutReader::loadFromString(doc.text, "ui/Hostile.json"));
        EXPECT_FALSE(layout);
        EXPECT_EQ(linesNaming("ui/Hostile.json"), 1);
    }
    // Numbers beyond what the key can hold are faults, with the defaults kept.
    shipInFront("fight_tishi.json", R"({"Txt": [{"id": 1, "txt": ["x"], "guankaid_1": 1e300}]})");
    FightTishi hints;
    // One value out of range does not spoil the hints: init still succeeds, although 1e300 fits no
    // int.
    EXPECT_TRUE(hints.init(1, 1));
    clearLog();
    const ServerSettings huge = ServerSettings::fromJson(R"({"server_port": 10000000000000000000})");
    EXPECT_EQ(huge.server_port, 7777);
    EXPECT_TRUE(logged("server_port must be 1..65535"));
    std::string error;
    // The same number that leaves the settings on their default makes the rules refuse the whole
    // document, with the key named in the error.
    EXPECT_FALSE(lbserver::ServerRules::fromJson(R"({"oneGolds": 10000000000000000000})", error));
    EXPECT_NE(error.find("oneGolds"), std::string::npos);
}

TEST_F(HostileDocuments, PathsThatLeaveTheGameFoldersAreRefused)
{
    // One path is absolute and the others climb out. In ui/../../secret.png the first step up only
    // undoes ui, and the second leaves the root.
    const std::vector<std::string> leaving = {"/etc/passwd", "../../../../etc/passwd", "ui/../../secret.png",
                                              "./../x.png"};
    auto& files = eng::Director::getInstance().getFileUtils();
    for (const auto& path : leaving) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(eng::FileUtils::staysInside(path));
        // The file lookup is tried with the relative paths only; the absolute one is still put
        // through staysInside and the three readers.
        if (path.front() != '/') {
            clearLog();
            EXPECT_EQ(files.fullPathForFilename(path), "");
            EXPECT_EQ(countLogged("leaves the search paths"), 1);
        }

        clearLog();
        // The path is quoted by the JSON library, so it reaches the reader unchanged inside a
        // document that is otherwise well formed.
        const std::string layout = R"({"version": 1, "root": {"kind": "ImageView", "name": "p", "image": )" +
                                   Json::valueToQuotedString(path.c_str()) + "}}";
        EXPECT_FALSE(eng::LayoutReader::loadFromString(layout, "ui/Leaving.json"));
        EXPECT_EQ(linesNaming("ui/Leaving.json"), 1);

        std::string error;
        const std::string armature = R"({"armatures": [{"name": "a", "bones": [{"name": "b", "display": )" +
                                     Json::valueToQuotedString(path.c_str()) +
                                     R"(}], "size": [8, 8], "anchor": [0.5, 0.5], "movements": []}]})";
        EXPECT_TRUE(eng::ArmatureData::parseFile(armature, error).empty());
        EXPECT_NE(error.find("outside"), std::string::npos) << error;

        // The image of a tileset is taken relative to the map's folder, where ./../x.png would
        // only lead from map/ back to the root. The added steps up make sure that each relative
        // path really leaves; the absolute one is used as it is.
        shipInFront("map/leaving.tmx",
                    R"(<?xml version="1.0"?><map orientation="orthogonal" width="1" height="1" tilewidth="8" )"
                    R"(tileheight="8"><tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="1" )"
                    R"(columns="1"><image source=")" +
                        (path.front() == '/' ? path : "../../../../../../../../" + path) +
                        R"(" width="8" height="8"/></tileset><layer id="1" name="g" width="1" height="1">)"
                        R"(<data encoding="csv">1</data></layer></map>)");
        error.clear();
        EXPECT_FALSE(eng::TMXMapInfo::read("map/leaving.tmx", error));
        EXPECT_NE(error.find("outside"), std::string::npos) << error;
    }
    // The length of 9 is needed: without it the string would end at the zero byte and the harmless
    // ui/a would be tested.
    EXPECT_FALSE(eng::FileUtils::staysInside(std::string("ui/a\0.png", 9)));
    // Steps up are allowed while the path stays at or below its root: map/../png/b.png goes one
    // folder down, back up, and down again.
    for (const char* inside : {"ui/a.png", "map/../png/b.png", "./ui/c.png"}) {
        EXPECT_TRUE(eng::FileUtils::staysInside(inside)) << inside;
    }
}

} // namespace
