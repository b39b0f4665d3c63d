// The content the campaign map, the loadout and the battle read: every data
// document, layout and map that ships, loaded the way the game loads it, and
// the references between them (unit ids, skill ids, pictures, animations,
// maps) resolved against the built assets.

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "game/battle/SmartConfig.h"
#include "game/data/ReadStaticJson.h"
#include "game/units/UnitAssets.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <json/json.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::Director;

// Decides how LoadsAndNamesOnlyFilesThatShip opens a file: parsed as JSON, built as a widget tree,
// or loaded as a tile map.
enum class Kind {
    Data,   // a JSON document of the game
    Layout, // a widget tree for LayoutReader
    Map,    // a Tiled map
};

// The path is relative to the assets folder and uses forward slashes. It is compared as text with
// the files found on disk, so its spelling has to match exactly.
struct Shipped {
    std::string path;
    Kind kind;
};

// GoogleTest finds this by argument type and prints the path in a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Shipped& s, std::ostream* os)
{
    *os << s.path;
}

// Everything that ships as a document, a layout or a map. A file under assets
// that is not listed here fails EveryShippedDocumentIsKnown, so that nothing
// ships unchecked. Chapters 2 to 7 (tools/campaign/make_campaign.py) are added by campaignFiles().
const Shipped kHandWritten[] = {
    // unit catalogue and skills
    {"Sold.json", Kind::Data},
    {"Hero.json", Kind::Data},
    {"Build.json", Kind::Data},
    {"SkillEffect.json", Kind::Data},
    {"BdSkill.json", Kind::Data},
    {"HeroSkill.json", Kind::Data},
    {"data/playerCityData.json", Kind::Data},
    {"data/enemyCityData.json", Kind::Data},
    {"data/playerSoldData.json", Kind::Data},
    {"data/smartConfig.json", Kind::Data},
    {"fight_tishi.json", Kind::Data},
    // settings and texts (their keys are checked by ShippedDataTest)
    {"data/gameinit.json", Kind::Data},
    {"txt.json", Kind::Data},
    // the army
    {"ui/SoldYanjiu.json", Kind::Layout},
    // the tutorial: its registry and step scripts
    {"teacher/teach.json", Kind::Data},
    {"teacher/teach1.json", Kind::Data},
    {"teacher/teach2.json", Kind::Data},
    {"teacher/teach3.json", Kind::Data},
    {"teacher/teach1_1.json", Kind::Data},
    // chapter 1
    {"guanka/levelSold1-1.json", Kind::Data},
    {"guanka/levelSold1-2.json", Kind::Data},
    {"guanka/levelSold1-3.json", Kind::Data},
    {"guanka/levelSold1-4.json", Kind::Data},
    {"guanka/levelSold1-5.json", Kind::Data},
    {"guanka/levelSold1-6.json", Kind::Data},
    {"guanka/levelSold1-7.json", Kind::Data},
    {"guanka/levelSold1-8.json", Kind::Data},
    {"guanka/levelSold1-9.json", Kind::Data},
    {"guanka/levelSold1-10.json", Kind::Data},
    {"guanka/levelSold1-11.json", Kind::Data},
    {"guanka/levelSold1-12.json", Kind::Data},
    {"guanka/levelSold1-13.json", Kind::Data},
    {"guanka/levelSold1-14.json", Kind::Data},
    {"guanka/bounce1-1.json", Kind::Data},
    {"guanka/bounce1-2.json", Kind::Data},
    {"guanka/bounce1-3.json", Kind::Data},
    {"guanka/bounce1-4.json", Kind::Data},
    {"guanka/bounce1-5.json", Kind::Data},
    {"guanka/bounce1-6.json", Kind::Data},
    {"guanka/bounce1-7.json", Kind::Data},
    {"guanka/bounce1-8.json", Kind::Data},
    {"guanka/bounce1-9.json", Kind::Data},
    {"guanka/bounce1-10.json", Kind::Data},
    {"guanka/bounce1-11.json", Kind::Data},
    {"guanka/bounce1-12.json", Kind::Data},
    {"guanka/bounce1-13.json", Kind::Data},
    {"guanka/bounce1-14.json", Kind::Data},
    {"item/item_1.json", Kind::Data},
    {"item/item_2.json", Kind::Data},
    {"item/item_3.json", Kind::Data},
    // maps
    {"map/T99.tmx", Kind::Map},
    {"map/T99_1.tmx", Kind::Map},
    {"map/T1.tmx", Kind::Map},
    {"map/T1_1.tmx", Kind::Map},
    // screens
    {"ui/XuanGuan_1.json", Kind::Layout},
    {"ui/FightPeiZhi.json", Kind::Layout},
    {"ui/BuyTouFW.json", Kind::Layout},
    {"ui/FightMain.json", Kind::Layout},
    {"ui/winLayer.json", Kind::Layout},
    {"ui/loseLayer.json", Kind::Layout},
    {"ui/pause.json", Kind::Layout},
    {"ui/Login.json", Kind::Layout},
    {"ui/MainCity.json", Kind::Layout},
    {"ui/gameout.json", Kind::Layout},
    {"ui/loginagain.json", Kind::Layout},
    {"ui/serverStop.json", Kind::Layout},
    // online screens and the version check
    {"ui/UpdateVer.json", Kind::Layout},
    {"ui/registered.json", Kind::Layout},
    {"ui/Liaot_1.json", Kind::Layout},
    {"ui/PaiHang_1.json", Kind::Layout},
    {"version.json", Kind::Data},
    {"data/nicai.json", Kind::Data},
    // the city's own screens
    {"ui/BuyGold.json", Kind::Layout},
    {"ui/BuyHuoli.json", Kind::Layout},
    {"ui/buyrmb.json", Kind::Layout},
    {"ui/Yingxiongta_1.json", Kind::Layout},
    {"ui/HeroTaSecond_1.json", Kind::Layout},
    {"ui/player_1.json", Kind::Layout},
};

// Sets both the files expected on disk and the levels that LevelTest visits. Several checks
// further down spell out 7 themselves and have to change with it.
constexpr int kChapters = 7;
constexpr int kTrophiesOfLaterChapters = 18; // item_4 .. item_21, three per chapter 2 to 7

// Chapter 1 is listed by hand and the later chapters follow a naming pattern. Chapters 2 to 7 add
// 6 * 14 * 2 = 168 level documents and 6 * 2 = 12 maps, and the trophies add 18 more files.
std::vector<Shipped> campaignFiles()
{
    std::vector<Shipped> out(std::begin(kHandWritten), std::end(kHandWritten));
    for (int chapter = 2; chapter <= kChapters; ++chapter) {
        for (int level = 1; level <= 14; ++level) {
            // The wave file and the reward file of a level share this ending, for instance
            // "2-1.json" for the first level of chapter 2.
            const std::string name = std::to_string(chapter) + "-" + std::to_string(level) + ".json";
            out.push_back({"guanka/levelSold" + name, Kind::Data});
            out.push_back({"guanka/bounce" + name, Kind::Data});
        }
        out.push_back({"map/T" + std::to_string(chapter) + ".tmx", Kind::Map});
        out.push_back({"map/T" + std::to_string(chapter) + "_1.tmx", Kind::Map});
    }
    // Items 1 to 3 are in the list above, so the count starts at 4 and ends at 4 + 18 - 1 = 21.
    for (int item = 4; item < 4 + kTrophiesOfLaterChapters; ++item) {
        out.push_back({"item/item_" + std::to_string(item) + ".json", Kind::Data});
    }
    return out;
}

// Built before main runs. It reads kHandWritten, which is defined above it in the same source file
// and is therefore ready first.
const std::vector<Shipped> kShipped = campaignFiles();

// Turns a chapter and level into one running number: level 3 of chapter 2 is 14 + 3 = 17.
constexpr int kLevelsPerChapter = 14;
constexpr int kMapHeight = 800;
constexpr int kSoldStartX = 300; // a unit starts and stops this far from the map's ends
constexpr int kTowerX = 2200;    // where the enemy's towers stand from level 1-4 on
// Heights of lanes 1 to 4 counted from the bottom of the map, so the last entry is the highest
// lane. The wall test relies on that order.
const int kLaneY[] = {250, 350, 450, 550};

class ShippedContentTest : public eng::testing::HeadlessTest {
protected:
    static eng::FileUtils& files() { return Director::getInstance().getFileUtils(); }

    static bool exists(const std::string& path) { return files().isFileExist(path); }

    // Reports a missing or broken file as a failure of the running test and still returns a value.
    // Reading a key of a null value gives null again, so callers carry on into failing checks and
    // don't crash. ADD_FAILURE is used because ASSERT macros can't return from a function that
    // gives a value.
    static Json::Value parse(const std::string& path)
    {
        auto text = files().readText(path);
        if (!text) {
            ADD_FAILURE() << path << " is not shipped";
            return {};
        }
        Json::CharReaderBuilder builder;
        // The parser is stricter than its defaults: text after the document and repeated keys are
        // errors. Otherwise a second entry with the same key would silently replace the first.
        builder["failIfExtra"] = true;
        builder["rejectDupKeys"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(text->data(), text->data() + text->size(), &root, &errors)) {
            ADD_FAILURE() << path << ": " << errors;
        }
        return root;
    }

    // A missing file gives an empty image of no size. Callers that compare sizes have to rule this
    // out first where 0 would satisfy the comparison.
    static eng::Image picture(const std::string& path)
    {
        auto bytes = files().readBytes(path);
        return bytes ? eng::Image::decode(*bytes) : eng::Image{};
    }

    // A comma list of whole numbers, strictly: "3,1" -> 3 1; anything else fails.
    static std::vector<int> ints(const Json::Value& value, const std::string& what)
    {
        std::vector<int> out;
        if (!value.isString()) {
            ADD_FAILURE() << what << " is not a text";
            return out;
        }
        const std::string text = value.asString();
        size_t start = 0;
        // The end position itself is still visited, so that an empty last field is seen. In "3,"
        // the second field starts at 2, the length of the text, is empty and fails; an empty text
        // fails in the same way. In "3,1" the loop reads 3, then 1, and leaves at the missing
        // comma.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Skips one leading minus sign. A field made of nothing but the sign has size 1 and
            // digits 1, so it is rejected below.
            size_t digits = field.size() > 0 && field[0] == '-' ? 1 : 0;
            if (field.size() == digits ||
                !std::all_of(field.begin() + static_cast<long>(digits), field.end(),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                ADD_FAILURE() << what << ": \"" << text << "\" is not a list of whole numbers";
                // Gives up the whole list, including the numbers read so far, so that no caller
                // works on half a list.
                return {};
            }
            out.push_back(std::stoi(field));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        return out;
    }

    void expectPicture(const std::string& path, const std::string& who)
    {
        EXPECT_TRUE(exists(path)) << who << " names the missing picture " << path;
    }

    // Loads the file and then looks the name up, because a file can load well and still not hold
    // the armature the game asks for. The ASSERT leaves only this helper; the calling test goes on
    // with its next check.
    void expectArmature(const std::string& file, const std::string& name, const std::string& who)
    {
        auto& armatures = Director::getInstance().getArmatureDataManager();
        ASSERT_TRUE(armatures.addArmatureFileInfo(file)) << who << ": " << file;
        EXPECT_NE(armatures.getArmatureData(name), nullptr) << who << ": no armature " << name << " in " << file;
    }

    // Matches a part of any line logged so far, case-sensitively. A word in a file path counts
    // too, so a hit has to be read together with the line itself.
    bool loggedAbout(const std::string& word) const
    {
        for (const auto& line : logLines()) {
            if (line.find(word) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Parsed once and kept for the whole process, since several tests read it. The returned
    // reference points into that static document and stays valid. If the file were broken, only
    // the first test to ask would report the parse error.
    static const Json::Value& soldiers()
    {
        static const Json::Value doc = parse("Sold.json");
        return doc["SoldType"];
    }
};

// --- every file ---------------------------------------------------------------------------------

class ShippedFileTest : public ShippedContentTest, public ::testing::WithParamInterface<Shipped> {};

// Collects the picture and font paths a layout or document names.
void collectPaths(const Json::Value& value, const std::string& key, std::vector<std::string>& out)
{
    static const std::set<std::string> pictureKeys = {
        "image",         "normal",     "pressed", "disabled",           "backgroundImage", "charMap",
        "font",          "titleFont",  "bar",     "progress",           "thumb",           "thumbPressed",
        "thumbDisabled", "background", "cross",   "backgroundDisabled", "crossDisabled",   "fntFile"};
    if (value.isObject()) {
        // Each member is visited under its own name, which is how a string further down knows
        // whether it stands for a picture.
        for (const auto& name : value.getMemberNames()) {
            collectPaths(value[name], name, out);
        }
    } else if (value.isArray()) {
        // Elements keep the key of their array, so strings in a list under "image" are judged just
        // like a single string there.
        for (const auto& element : value) {
            collectPaths(element, key, out);
        }
    } else if (value.isString()) {
        const std::string text = value.asString();
        // Catches files named under keys that are not in the set, for instance a sound in a data
        // document.
        const bool looksLikeFile = text.ends_with(".png") || text.ends_with(".ttf") || text.ends_with(".fnt") ||
                                   text.ends_with(".mp3") || text.ends_with(".ExportJson");
        // An empty string under a picture key means that no picture is set and is left out. Any
        // other text under such a key counts as a path, even without a known ending, and must then
        // exist.
        if ((pictureKeys.count(key) && !text.empty()) || looksLikeFile) {
            out.push_back(text);
        }
    }
}

// Opens the file in the way its kind requires and gathers the paths it names, then checks that
// each of them ships. Maps add no paths to the list; their pictures are checked through the log.
TEST_P(ShippedFileTest, LoadsAndNamesOnlyFilesThatShip)
{
    const Shipped& s = GetParam();
    std::vector<std::string> named;
    switch (s.kind) {
    case Kind::Data: collectPaths(parse(s.path), "", named); break;
    case Kind::Layout: {
        // The layout is read twice on purpose: the loader shows that the game can build it, and
        // the strict parse gives the paths, also of pictures that appear only in some button
        // state.
        auto root = eng::LayoutReader::load(s.path);
        // The last log line is added to the message because the loader returns only null and no
        // reason.
        ASSERT_TRUE(root) << s.path << ": " << (logLines().empty() ? "" : logLines().back());
        collectPaths(parse(s.path), "", named);
        // A returned tree doesn't prove that its pictures were loaded, so the log is searched as
        // well.
        EXPECT_FALSE(loggedAbout("texture")) << s.path << " shows a picture that does not load";
        EXPECT_FALSE(loggedAbout("font")) << s.path << " uses a font that does not load";
        break;
    }
    case Kind::Map: {
        auto map = eng::TMXTiledMap::create(s.path);
        // Stops here on failure, since the child count below needs a map.
        ASSERT_TRUE(map) << s.path << ": " << (logLines().empty() ? "" : logLines().back());
        EXPECT_FALSE(loggedAbout("texture")) << s.path;
        EXPECT_GT(map->getChildrenCount(), 0u) << s.path << " has no tile layer";
        break;
    }
    }
    for (const auto& path : named) {
        EXPECT_TRUE(exists(path)) << s.path << " names " << path << ", which does not ship";
    }
}

// Makes one test per file, so a single broken document doesn't hide the others.
INSTANTIATE_TEST_SUITE_P(Content, ShippedFileTest, ::testing::ValuesIn(kShipped),
                         [](const ::testing::TestParamInfo<Shipped>& info) {
                             std::string name = info.param.path;
                             // Test names may hold only letters, digits and underscores:
                             // "ui/Login.json" becomes ui_Login_json. Names must also be unique,
                             // so two paths that differ only in punctuation would clash.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// Compares the list and the folder in both directions: each JSON, tmx or tsx file found must be
// listed, and each listed file must exist.
TEST_F(ShippedContentTest, EveryShippedDocumentIsKnown)
{
    std::set<std::string> known;
    for (const auto& s : kShipped) {
        known.insert(s.path);
    }
    const fs::path root = assetsDir();
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // The generic form has forward slashes on every platform and can be compared with the
        // listed paths.
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        const std::string ext = entry.path().extension().string();
        if (rel.starts_with(".") || (ext != ".json" && ext != ".tmx" && ext != ".tsx")) {
            continue; // pictures, sounds, fonts, animations (tested with their generators) and tool state
        }
        ++seen;
        EXPECT_TRUE(known.count(rel)) << rel << " ships but no content test knows it";
    }
    // Guards against a walk that finds too little, for instance in a wrong folder, where the loop
    // above would have nothing to object to.
    EXPECT_GE(seen, static_cast<int>(kShipped.size()));
    for (const auto& s : kShipped) {
        EXPECT_TRUE(exists(s.path)) << s.path << " does not ship";
    }
}

// --- the unit catalogue -------------------------------------------------------------------------

TEST_F(ShippedContentTest, EverySoldierTypeHasItsStatisticsPicturesAnimationsAndSkills)
{
    // Ids are positions in this array, so the order of the entries matters: 0 to 19 are the
    // enemy's soldiers and 20 to 39 the player's version of the same types.
    const Json::Value& types = soldiers();
    ASSERT_TRUE(types.isArray());
    ASSERT_EQ(types.size(), 40u) << "enemy soldiers 0-19, the player's 20-39";
    const Json::Value passives = parse("BdSkill.json")["BdSkill"];
    // These must be whole numbers in the file; the next list also accepts fractions, and the third
    // needs text that isn't empty.
    const std::vector<std::string> integers = {"hp",   "hj",           "act",       "range",    "speed",
                                               "cost", "toolMoveType", "nearlyFar", "gonFangFu"};
    const std::vector<std::string> numbers = {"actjg", "cd", "toolType"};
    const std::vector<std::string> texts = {"name", "describe_1", "describe_2"};
    for (int id = 0; id < 40; ++id) {
        const Json::Value& t = types[id];
        const std::string who = "Sold.json SoldType[" + std::to_string(id) + "]";
        for (const auto& key : integers) {
            EXPECT_TRUE(t[key].isInt()) << who << " " << key;
        }
        for (const auto& key : numbers) {
            EXPECT_TRUE(t[key].isNumeric()) << who << " " << key;
        }
        for (const auto& key : texts) {
            EXPECT_TRUE(t[key].isString() && !t[key].asString().empty()) << who << " " << key;
        }
        EXPECT_GT(t["hp"].asInt(), 0) << who;
        EXPECT_GT(t["act"].asInt(), 0) << who;
        EXPECT_GT(t["actjg"].asDouble(), 0) << who;
        EXPECT_GT(t["range"].asInt(), 0) << who << ": a unit without reach never meets anyone";
        EXPECT_GT(t["speed"].asInt(), 0) << who << ": a unit with speed 0 gets a walk of infinite length";
        EXPECT_GT(t["cost"].asInt(), 0) << who;
        EXPECT_GE(t["hj"].asInt(), 0) << who;
        EXPECT_TRUE(t["nearlyFar"].asInt() == 0 || t["nearlyFar"].asInt() == 1) << who;
        EXPECT_TRUE(t["gonFangFu"].asInt() >= 0 && t["gonFangFu"].asInt() <= 2) << who;
        // Both lists are read side by side, so a missing number in one of them would pair a
        // chapter with the wrong level.
        const auto zhangjie = ints(t["gotoZhangjie"], who + " gotoZhangjie");
        const auto guanka = ints(t["gotoGuanka"], who + " gotoGuanka");
        EXPECT_EQ(zhangjie.size(), guanka.size()) << who << ": chapters and levels pair by position";

        // the enemy's and the player's version of a type fight alike
        if (id >= 20) {
            const Json::Value& enemy = types[id - 20];
            for (const auto& key :
                 {"hp", "hj", "act", "actjg", "range", "speed", "bdSkillid", "toolType", "toolMoveType"}) {
                // Type 27 is compared with type 7, and so on. JSON values compare by their stored
                // type as well as by amount, so 1 and 1.0 count as different; both entries have to
                // be written alike. Cost isn't compared and may differ.
                EXPECT_EQ(t[key], enemy[key]) << who << " " << key << " differs from its enemy counterpart";
            }
        }

        // The side changes with the id: 0 for the player's soldiers and 1 for the enemy's. The id
        // itself is passed on unchanged.
        const UnitAssets assets = UnitAssets::of(id >= 20 ? 0 : 1, id);
        expectArmature(assets.armature, assets.armature_name, who);
        expectArmature(assets.actTx_path, assets.actTx_name, who);
        // The value may carry a fraction and only its whole part is compared. Types with another
        // value have no tool pictures to check.
        if (static_cast<int>(t["toolType"].asDouble()) == 1) {
            expectPicture(assets.tool_path, who);
            expectPicture(assets.bd_tool_path, who);
            EXPECT_TRUE(t["toolMoveType"].asInt() == 0 || t["toolMoveType"].asInt() == 1) << who;
        }
        // Portraits, icons and drag pictures belong to cards that the player handles, so enemy
        // soldiers don't need them.
        if (id >= 20) {
            for (const std::string& picture : {assets.touXiang, assets.tubiao_one, assets.tubiao_two, assets.tuoFang}) {
                expectPicture(picture, who);
            }
        }
        const auto skills = ints(t["bdSkillid"], who + " bdSkillid");
        EXPECT_FALSE(skills.empty()) << who;
        // Skill ids count from 1, so the number of skills is itself a valid id and 0 is not.
        for (int v : skills) {
            EXPECT_TRUE(v >= 1 && v <= static_cast<int>(passives.size())) << who << " names passive skill " << v;
        }
    }
}

// Follows each hero from its statistics to its animation, and from there through its skill to the
// effects of each start level.
TEST_F(ShippedContentTest, EveryHeroHasItsSkillAtEveryStartLevel)
{
    const Json::Value heroes = parse("Hero.json")["HeroType"];
    const Json::Value skills = parse("HeroSkill.json")["HeroSkill"];
    const Json::Value effects = parse("SkillEffect.json")["SkillEffect"];
    ASSERT_TRUE(heroes.isArray());
    ASSERT_EQ(heroes.size(), 5u) << "heroes 401-405";
    // A missing key reads as 0, and the level loop below would then check nothing; the ASSERT
    // stops the test in that case.
    const int maxLevel = parse("data/gameinit.json")["heroSkillStartLevelMax"].asInt();
    ASSERT_GE(maxLevel, 1);
    for (int i = 0; i < 5; ++i) {
        const Json::Value& h = heroes[i];
        const std::string who = "Hero.json HeroType[" + std::to_string(i) + "]";
        for (const auto& key : {"hp", "hj", "act", "range", "speed", "Skillid", "cost"}) {
            EXPECT_TRUE(h[key].isInt()) << who << " " << key;
        }
        for (const auto& key : {"actjg", "cd", "deadcd"}) {
            // A text isn't numeric, so the first half of the condition keeps asDouble() from being
            // called on it.
            EXPECT_TRUE(h[key].isNumeric() && h[key].asDouble() > 0) << who << " " << key;
        }
        EXPECT_GT(h["speed"].asInt(), 0) << who;
        EXPECT_GE(h["deadcd"].asDouble(), 1) << who << ": the death cooldown shows whole seconds";
        const int n = i + 1;
        const UnitAssets assets = UnitAssets::of(2, 401 + i);
        // This has to run before the lookup below, because it loads the file that holds the
        // armature.
        expectArmature(assets.armature, assets.armature_name, who);
        // the skill lands at the "hurt" frame of the hero's "skill" movement
        if (auto rig = Director::getInstance().getArmatureDataManager().getArmatureData(assets.armature_name)) {
            const auto* cast = rig->findMovement("skill");
            ASSERT_NE(cast, nullptr) << who << ": no skill movement";
            // The cast has to end by itself, so a looping movement is refused.
            EXPECT_FALSE(cast->loop) << who;
            EXPECT_TRUE(
                std::any_of(cast->events.begin(), cast->events.end(), [](const auto& e) { return e.name == "hurt"; }))
                << who << ": the skill movement has no hurt frame";
        }
        for (const std::string& picture :
             {assets.touXiang, assets.tubiao_one, assets.tubiao_two, assets.hero_deadImage, assets.tuoFang}) {
            expectPicture(picture, who);
        }
        const int id = h["Skillid"].asInt();
        // An ASSERT, because the id is used as an index a few lines below; ids count from 1 and
        // positions from 0.
        ASSERT_TRUE(id >= 1 && id <= static_cast<int>(skills.size())) << who << " Skillid " << id;
        // the loadout shows the skill icon of the hero number, the battle the one of the skill id
        EXPECT_EQ(id, n) << who;
        const Json::Value& s = skills[id - 1];
        const std::string skill = "HeroSkill.json HeroSkill[" + std::to_string(id - 1) + "]";
        expectPicture("hskill/hskillButton" + std::to_string(id) + ".png", skill);
        EXPECT_TRUE(exists("music/skill_" + std::to_string(id) + ".mp3")) << skill << " has no cast sound";
        EXPECT_TRUE(s["will_hit_who"].isInt() && (s["will_hit_who"].asInt() == 0 || s["will_hit_who"].asInt() == 1))
            << skill;
        EXPECT_TRUE(s["hurtType"].isInt()) << skill;
        const int hurtType = s["hurtType"].asInt();
        // Type 2 is not accepted. Types 0 and 1 fix the side that is hit, and type 3 leaves it
        // open.
        EXPECT_TRUE(hurtType == 0 || hurtType == 1 || hurtType == 3) << skill;
        // damage hits the enemy, healing the player's own units
        if (hurtType == 0) {
            EXPECT_EQ(s["will_hit_who"].asInt(), 1) << skill;
        }
        if (hurtType == 1) {
            EXPECT_EQ(s["will_hit_who"].asInt(), 0) << skill;
        }
        EXPECT_TRUE(s["name"].isString() && !s["name"].asString().empty()) << skill;
        // Values for each level are stored under numbered keys: at level 2 the strength is
        // "hurt_2" and the cooldown "cd_2". Raising the maximum level in the settings therefore
        // needs new keys for every skill.
        for (int level = 1; level <= maxLevel; ++level) {
            const std::string at = "_" + std::to_string(level);
            for (const std::string key : {"hType", "w", "hurt", "cd"}) {
                EXPECT_TRUE(s[key + at].isInt()) << skill << " " << key << at;
            }
            EXPECT_TRUE(s["hType" + at].asInt() >= 0 && s["hType" + at].asInt() <= 4) << skill << at;
            EXPECT_GT(s["w" + at].asInt(), 0) << skill << at;
            EXPECT_GT(s["cd" + at].asInt(), 0) << skill << at;
            // Skills of type 3 don't need a strength, though the key must still hold a whole
            // number.
            if (hurtType != 3) {
                EXPECT_GT(s["hurt" + at].asInt(), 0) << skill << at;
            }
            EXPECT_TRUE(s["describe" + at].isString() && !s["describe" + at].asString().empty()) << skill << at;
            // ints() reports a malformed list itself. An empty text also fails there, so a skill
            // has to name at least one effect at each level.
            for (int e : ints(s["effectid" + at], skill + " effectid" + at)) {
                EXPECT_TRUE(e >= 1 && e <= static_cast<int>(effects.size())) << skill << " effect " << e;
            }
        }
    }
}

// Building ids start at 301 and map to positions by subtracting 301, so entry 3 is building 304.
TEST_F(ShippedContentTest, EveryBuildingHasWhatItsNumberReads)
{
    const Json::Value doc = parse("Build.json");
    const Json::Value& buildings = doc["BuildType"];
    ASSERT_TRUE(buildings.isArray());
    ASSERT_EQ(buildings.size(), 4u) << "buildings 301-304";
    for (int id = 301; id <= 304; ++id) {
        const Json::Value& b = buildings[id - 301];
        const std::string who = "Build.json BuildType[" + std::to_string(id - 301) + "]";
        for (const auto& key : {"hp", "hj", "cost"}) {
            EXPECT_TRUE(b[key].isInt()) << who << " " << key;
        }
        for (const auto& key : {"actjg", "cd", "toolType"}) {
            EXPECT_TRUE(b[key].isNumeric()) << who << " " << key;
        }
        EXPECT_GT(b["hp"].asInt(), 0) << who;
        EXPECT_GT(b["actjg"].asDouble(), 0) << who;
        // Unlike soldiers, buildings use one kind number for all of their assets.
        const UnitAssets assets = UnitAssets::of(5, id);
        expectArmature(assets.armature, assets.armature_name, who);
        for (const std::string& picture : {assets.touXiang, assets.tubiao_one, assets.tubiao_two, assets.tuoFang}) {
            expectPicture(picture, who);
        }
        // only 302 and 304 read an attack and a reach; a shooting building needs both
        if (id == 302 || id == 304) {
            EXPECT_GT(b["act"].asInt(), 0) << who;
            EXPECT_GT(b["range"].asInt(), 0) << who;
            EXPECT_EQ(static_cast<int>(b["toolType"].asDouble()), 1) << who;
        } else {
            // The opposite of the branch above: buildings 301 and 303 have no checked attack or
            // reach, so they must not be marked as shooting.
            EXPECT_NE(static_cast<int>(b["toolType"].asDouble()), 1) << who << " would shoot with no attack";
        }
        if (static_cast<int>(b["toolType"].asDouble()) == 1) {
            expectPicture(assets.tool_path, who);
            expectArmature(assets.actTx_path, assets.actTx_name, who);
        }
    }
    // the provision machine: its cycle, what it makes and what it costs in gold
    const Json::Value& machine = buildings[0];
    EXPECT_TRUE(machine["chanchuLiangcaoPre"].isInt() && machine["chanchuLiangcaoPre"].asInt() > 0);
    EXPECT_TRUE(machine["kouchuGoldsPre"].isInt() && machine["kouchuGoldsPre"].asInt() > 0);
    EXPECT_GE(machine["actjg"].asDouble(), 1) << "the machine timer counts whole seconds";
    // the top-level key decides whether a machine without gold stops; it is the machine's own price
    EXPECT_EQ(doc["kouchuGoldsPre"], machine["kouchuGoldsPre"]);
    // it pays for itself within a battle
    const double perSecond = machine["chanchuLiangcaoPre"].asDouble() / machine["actjg"].asDouble();
    // Divides the price by the output per second. A price of 50 with 25 made every 5 seconds gives
    // 5 per second and is earned back after 10 seconds; 60 seconds or more fails.
    EXPECT_LT(machine["cost"].asDouble() / perSecond, 60.0);
}

TEST_F(ShippedContentTest, TheCityWallsAndTheFallbackLoadout)
{
    for (const char* path : {"data/playerCityData.json", "data/enemyCityData.json"}) {
        const Json::Value wall = parse(path);
        EXPECT_TRUE(wall["CityData"].isInt() && wall["CityData"].asInt() > 0) << path;
    }
    const Json::Value loadout = parse("data/playerSoldData.json");
    // The list is one text with commas, so ints() also checks that it is well formed.
    const auto ids = ints(loadout["playerSoldData"], "playerSoldData");
    EXPECT_TRUE(std::count(ids.begin(), ids.end(), 301)) << "a loadout always holds the provision machine";
    // Ids above 400 are heroes, of which one fits, and the rest share nine places. These limits
    // match the one hero slot and nine card slots of the battle screen.
    EXPECT_LE(std::count_if(ids.begin(), ids.end(), [](int id) { return id > 400; }), 1);
    EXPECT_LE(std::count_if(ids.begin(), ids.end(), [](int id) { return id <= 400; }), 9);
    for (int id : ids) {
        // Ids 0 to 19 are enemy soldiers and can't be in the player's loadout.
        EXPECT_TRUE((id >= 20 && id <= 39) || (id >= 301 && id <= 304) || (id >= 401 && id <= 405)) << id;
    }
}

// --- skills and effects -------------------------------------------------------------------------

TEST_F(ShippedContentTest, EveryEffectAndPassiveSkillCanFire)
{
    const Json::Value effects = parse("SkillEffect.json")["SkillEffect"];
    const Json::Value passives = parse("BdSkill.json")["BdSkill"];
    // The index arithmetic below needs real arrays, so the test ends here if one is missing.
    ASSERT_TRUE(effects.isArray() && passives.isArray());
    // animation ids the effect animations know; the numbered ones are lasting effects on a unit
    const std::set<int> animations = {-1, 1, 2, 3, 4, 7, 10, 14, 50, 51, 52};
    // the entry of a per-level list that the game uses (skills are made at level 1)
    auto first = [](const Json::Value& e, const char* key) {
        const auto values = ints(e[key], key);
        return values.empty() ? 0 : values[0];
    };
    // effects the effect clock runs: handed over by a hit, or fired by a passive skill's trigger
    // (trigger 6 never fires: the splash and charge records are only read by the strike)
    std::set<Json::ArrayIndex> clocked;
    // Works out first which effects run on the clock, because the rules on repeats and duration
    // are applied only to those.
    for (const auto& p : passives) {
        const auto triggers = ints(p["gotype"], "gotype");
        const auto ids = ints(p["effectid"], "effectid");
        // Bounded by both lists, since their equal length is checked only later in this test. With
        // triggers 6,7 and effects 16,3 only effect 3 is added, at position 2.
        for (size_t k = 0; k < ids.size() && k < triggers.size(); ++k) {
            if (triggers[k] != 6 && ids[k] >= 1) {
                clocked.insert(static_cast<Json::ArrayIndex>(ids[k] - 1));
            }
        }
    }
    // An effect that goes over to another unit is clocked no matter which trigger starts it.
    for (Json::ArrayIndex i = 0; i < effects.size(); ++i) {
        if (effects[i]["willHitWho"].asInt() != 0) {
            clocked.insert(i);
        }
    }
    for (Json::ArrayIndex i = 0; i < effects.size(); ++i) {
        const Json::Value& e = effects[i];
        const std::string who = "SkillEffect.json SkillEffect[" + std::to_string(i) + "]";
        for (const auto& key : {"type", "willHitWho", "armid"}) {
            EXPECT_TRUE(e[key].isInt()) << who << " " << key;
        }
        for (const auto& key : {"CxType", "Times", "chishuORshijian"}) {
            EXPECT_TRUE(e[key].isNumeric()) << who << " " << key;
        }
        for (const auto& key : {"SepTimer", "hurt", "hurt2"}) {
            // These are lists by level, of which the game uses the first entry, so one number is
            // enough.
            EXPECT_FALSE(ints(e[key], who + " " + key).empty()) << who << " " << key;
        }
        const int type = e["type"].asInt();
        // The kind decides which of the rules below apply: 0 repeats, 1 lasts for a time, 2 is
        // limited by attacks and 5 is bound to its giver.
        const int kind = static_cast<int>(e["CxType"].asDouble());
        EXPECT_TRUE(type >= 0 && type <= 8) << who;
        EXPECT_TRUE(e["willHitWho"].asInt() >= 0 && e["willHitWho"].asInt() <= 2) << who;
        EXPECT_TRUE(kind == 0 || kind == 1 || kind == 2 || kind == 5) << who;
        EXPECT_TRUE(animations.count(e["armid"].asInt())) << who << " armid " << e["armid"].asInt();
        const int armid = e["armid"].asInt();
        // Effects in this range load an armature named after their number, such as
        // bd/bd7.ExportJson. The other numbers in the set are accepted without a file check.
        if (armid >= 1 && armid <= 14) {
            expectArmature("bd/bd" + std::to_string(armid) + ".ExportJson", "bd" + std::to_string(armid), who);
        }
        // Effects that only the strike reads may leave repeats and duration at 0, so the rules
        // below would be wrong for them.
        if (!clocked.count(i)) {
            continue;
        }
        if (kind == 0) {
            EXPECT_GE(e["Times"].asDouble(), 1) << who << ": a repeated effect that never repeats";
            EXPECT_GE(first(e, "SepTimer"), 1) << who;
        }
        if (kind == 1) {
            EXPECT_GE(first(e, "SepTimer"), 1) << who << ": a timed effect that ends at once";
        }
        if (kind == 2) {
            EXPECT_GE(e["Times"].asDouble(), 1) << who;
        }
        // a hit handed over: the receiver must not be left with a flag another effect relies on
        if (e["willHitWho"].asInt() != 0) {
            // The other two kinds rest on a flag kept by the unit, which a handed-over effect
            // would set on the receiver.
            EXPECT_TRUE(kind == 0 || kind == 1) << who << ": handed-over effects are repeated or timed";
            // health taken by an effect can stop at exactly 0 without the unit dying
            EXPECT_FALSE(type == 1 && first(e, "hurt") < 0) << who;
        }
    }
    // the charge reads a distance step, the splash effects a lane pattern and a reach
    ASSERT_GT(effects.size(), 18u);
    EXPECT_GT(first(effects[15], "hurt2"), 0) << "the charge divides by its distance step";
    for (int splash : {16, 18}) {
        const int pattern = first(effects[splash], "hurt");
        EXPECT_TRUE(pattern >= 0 && pattern <= 4) << "splash " << splash;
        EXPECT_GE(first(effects[splash], "hurt2"), 0) << "splash " << splash;
    }
    for (Json::ArrayIndex i = 0; i < passives.size(); ++i) {
        const std::string who = "BdSkill.json BdSkill[" + std::to_string(i) + "]";
        const auto triggers = ints(passives[i]["gotype"], who + " gotype");
        const auto ids = ints(passives[i]["effectid"], who + " effectid");
        // Trigger and effect are paired by position, and the loop below reads both lists with one
        // index.
        ASSERT_EQ(triggers.size(), ids.size()) << who << ": one trigger per effect";
        for (size_t k = 0; k < ids.size(); ++k) {
            // Ends the test before an id outside the list is turned into a position.
            ASSERT_TRUE(ids[k] >= 1 && ids[k] <= static_cast<int>(effects.size())) << who << " effect " << ids[k];
            const Json::Value& e = effects[ids[k] - 1];
            const int t = triggers[k];
            const int kind = static_cast<int>(e["CxType"].asDouble());
            EXPECT_TRUE(t >= 1 && t <= 9) << who << " trigger " << t;
            // An effect for receiver 2 is tied to trigger 7, as is an attack-limited effect that
            // stays on its own unit. With another trigger neither would ever start or count down.
            if (e["willHitWho"].asInt() == 2) {
                EXPECT_EQ(t, 7) << who << ": hits are counted only for trigger 7";
            }
            if (kind == 2 && e["willHitWho"].asInt() == 0) {
                EXPECT_EQ(t, 7) << who << ": an attack-limited effect starts only on trigger 7";
            }
            if (kind == 5 && e["willHitWho"].asInt() == 0) {
                // Effects bound to their giver may start on one of two triggers.
                EXPECT_TRUE(t == 1 || t == 8) << who;
            }
        }
    }
    // a unit keeps one "in force" flag for its attack-limited and giver-bound effects: one such effect at most
    const Json::Value& types = soldiers();
    for (Json::ArrayIndex id = 0; id < types.size(); ++id) {
        int flagged = 0;
        // Skill ids are used as positions here without a range check of their own;
        // EverySoldierTypeHasItsStatisticsPicturesAnimationsAndSkills checks that range. The
        // effect ids were checked in the loop above.
        for (int v : ints(types[id]["bdSkillid"], "bdSkillid")) {
            for (int e : ints(passives[v - 1]["effectid"], "effectid")) {
                const int kind = static_cast<int>(effects[e - 1]["CxType"].asDouble());
                // Adds up over all skills of the unit, so two skills with one such effect each are
                // refused just like one skill with two.
                flagged += (kind == 2 || kind == 5) ? 1 : 0;
            }
        }
        EXPECT_LE(flagged, 1) << "Sold.json SoldType[" << id << "]";
    }
}

// --- levels -------------------------------------------------------------------------------------

struct Level {
    int chapter;
    int level;
};

// Shows a failing level as "3-7" in the test output.
void PrintTo(const Level& l, std::ostream* os)
{
    *os << l.chapter << "-" << l.level;
}

// The order is part of the result: the commander test walks this list from the first level to the
// last and remembers which types have been met. Seven chapters of 14 levels give 98 entries.
std::vector<Level> campaignLevels()
{
    std::vector<Level> out;
    for (int chapter = 1; chapter <= kChapters; ++chapter) {
        for (int level = 1; level <= 14; ++level) {
            out.push_back({chapter, level});
        }
    }
    return out;
}

const std::vector<Level> kLevels = campaignLevels();

// Runs each test once per campaign level. The level is the test parameter, and file() turns it
// into a path.
class LevelTest : public ShippedContentTest, public ::testing::WithParamInterface<Level> {
protected:
    // For level 7 of chapter 3, file("levelSold") gives "guanka/levelSold3-7.json".
    std::string file(const char* base) const
    {
        return std::string("guanka/") + base + std::to_string(GetParam().chapter) + "-" +
               std::to_string(GetParam().level) + ".json";
    }
};

TEST_P(LevelTest, WavesKeepEveryLimitAndEveryEntrySurvives)
{
    const std::string path = file("levelSold");
    const Json::Value level = parse(path);
    ASSERT_TRUE(level["TimesCnt"].isInt()) << path;
    const Json::Value& waves = level["SoldInfo"];
    ASSERT_TRUE(waves.isArray()) << path;
    // The count and the list have to agree exactly; too large a count would point past the end of
    // the list.
    ASSERT_EQ(level["TimesCnt"].asUInt(), waves.size()) << path << ": entries past the count are never read";
    ASSERT_GE(waves.size(), 1u) << path;
    const auto loaded = ints(level["LoadTypes"], path + " LoadTypes");
    // The set is smaller than the list as soon as a type appears twice, and it also answers the
    // lookups below.
    const std::set<int> loadedSet(loaded.begin(), loaded.end());
    EXPECT_EQ(loadedSet.size(), loaded.size()) << path << " loads a type twice";
    std::set<int> used;
    // the run filter keeps only three entries of a run at most 3 s apart: every entry must survive it
    int previous = 0;
    // Counts the entries that follow another within 3 seconds. The start of the battle counts as
    // time 0, so a first wave at 2 seconds already makes it 1.
    int cluster = 0;
    for (Json::ArrayIndex i = 0; i < waves.size(); ++i) {
        const Json::Value& w = waves[i];
        const std::string who = path + " SoldInfo[" + std::to_string(i) + "]";
        ASSERT_TRUE(w["SepTime"].isInt()) << who;
        const int t = w["SepTime"].asInt();
        EXPECT_GT(t, previous) << who << ": a wave not later than the one before holds back every later wave";
        // Times 10, 12, 15 and 18 give 0, 1, 2 and 3, so the wave at 18 is refused; at 19 it would
        // start a new run.
        if (t - previous > 3) {
            cluster = 0;
        } else {
            ++cluster;
        }
        EXPECT_LE(cluster, 2) << who << " is dropped: the fourth of a run of entries at most 3 s apart";
        previous = t;
        const auto lanes = ints(w["Line"], who + " Line");
        const auto types = ints(w["Type"], who + " Type");
        EXPECT_FALSE(types.empty()) << who;
        // Lanes and types are paired by position. Spare lanes at the end are accepted, missing
        // ones are not.
        EXPECT_GE(lanes.size(), types.size()) << who << ": every unit needs its lane";
        for (int lane : lanes) {
            EXPECT_TRUE(lane >= 1 && lane <= 4) << who << " lane " << lane;
        }
        for (int type : types) {
            EXPECT_TRUE(loadedSet.count(type)) << who << ": type " << type << " is not loaded and would be skipped";
            used.insert(type);
        }
    }
    // The other direction of the check above: each type that is loaded must appear in some wave.
    for (int type : loaded) {
        EXPECT_TRUE(type >= 0 && type <= 19) << path << ": waves are enemy soldiers";
        EXPECT_TRUE(used.count(type)) << path << " loads type " << type << " but never sends it";
    }
}

TEST_P(LevelTest, RewardsResolveToPicturesAndUnits)
{
    const std::string path = file("bounce");
    const Json::Value rewards = parse(path);
    const auto types = ints(rewards["type"], path + " type");
    const auto ids = ints(rewards["id"], path + " id");
    const auto nums = ints(rewards["num"], path + " num");
    // The three lists describe one reward at each position, so a difference in length ends the
    // test before they are indexed.
    ASSERT_EQ(types.size(), ids.size()) << path;
    ASSERT_EQ(types.size(), nums.size()) << path;
    bool credited = false;
    for (size_t i = 0; i < types.size(); ++i) {
        const std::string who = path + " reward " + std::to_string(i);
        EXPECT_TRUE(types[i] >= 0 && types[i] <= 5) << who;
        EXPECT_GT(nums[i], 0) << who;
        // Trophies, which are type 4, don't count as credit; at least one reward of another type
        // is needed.
        credited = credited || types[i] != 4;
        if (types[i] == 5) {
            ASSERT_TRUE(ids[i] >= 20 && ids[i] <= 39) << who << ": units given are the player's soldiers";
            // Builds the picture number from the soldier id, five soldiers to each block of ten.
            // Id 27 is the eighth of the player's soldiers: 7 / 5 * 10 + 110 + 7 % 5 = 122, so the
            // picture is SoldOpt122.png.
            const int n = ((ids[i] - 20) / 5) * 10 + 110 + (ids[i] - 20) % 5;
            expectPicture("png/SoldOpt" + std::to_string(n) + ".png", who);
        } else if (types[i] == 4) {
            // A trophy leads to its picture in two steps: its own document names the number of the
            // icon, which can differ from the item id.
            const std::string item = "item/item_" + std::to_string(ids[i]) + ".json";
            const Json::Value doc = parse(item);
            ASSERT_TRUE(doc["IconPre"].isInt()) << item;
            expectPicture("item/img_" + std::to_string(doc["IconPre"].asInt()) + ".png", item);
        } else {
            // The remaining types, 0 to 3, have one picture each and don't use the id.
            expectPicture("item/res" + std::to_string(types[i]) + ".png", who);
        }
    }
    EXPECT_TRUE(credited) << path << ": a win that credits nothing shows the no-progress hint";
}

TEST_P(LevelTest, TheLevelPlaysOnMapsThatFitTheBattle)
{
    const Level& l = GetParam();
    // Maps are listed for the whole campaign in one row, so level 3 of chapter 2 reads entry 17,
    // at position 16.
    const int running = (l.chapter - 1) * kLevelsPerChapter + l.level;
    ReadStaticJson settings("data/gameinit.json");
    std::vector<std::string> maps;
    {
        const std::string text = settings.select_x_from_Json("guankaMap", 1, 0, "", 0);
        size_t start = 0;
        while (true) {
            size_t comma = text.find(',', start);
            // At the last entry comma is npos and the length comes out very large; substr then
            // stops at the end of the text.
            maps.push_back(text.substr(start, comma - start));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    // Guards the index below. A list longer than the campaign is accepted.
    ASSERT_GE(maps.size(), static_cast<size_t>(running));
    // The very first level has a map of its own and doesn't use the list.
    const std::string name = running == 1 ? "99" : maps[running - 1];
    auto lanes = eng::TMXTiledMap::create("map/T" + name + ".tmx");
    auto far = eng::TMXTiledMap::create("map/T" + name + "_1.tmx");
    ASSERT_TRUE(lanes && far) << "map " << name;
    // Map size is in tiles and tile size in pixels, so the products are pixels.
    const float width = lanes->getMapSize().width * lanes->getTileSize().width;
    const float height = lanes->getMapSize().height * lanes->getTileSize().height;
    EXPECT_EQ(height, kMapHeight) << "the battlefield is one screen tall";
    // The lower limit is 2.5 * 1280 = 3200 pixels.
    EXPECT_GE(width, 2.5f * 1280) << "a few screens wide";
    EXPECT_LE(width, 4000.0f);
    // the enemy's towers stand on the enemy's half, clear of its spawn point
    if (l.chapter > 1 || l.level > 3) {
        EXPECT_GT(kTowerX, width / 2);
        // Leaves 200 pixels beside the towers before the spawn point. With a width of 3200 the
        // spawn point is at 2900 and the towers reach to 2400.
        EXPECT_LT(kTowerX + 200, width - kSoldStartX);
    }
    // the far background scrolls at 0.4 of the lane map and must never show its end
    const float farWidth = far->getMapSize().width * far->getTileSize().width;
    const float farHeight = far->getMapSize().height * far->getTileSize().height;
    // While the lane map scrolls by its width less one screen, the background moves 0.4 of that. A
    // lane map of 3200 needs 1280 + 0.4 * 1920 = 2048 pixels of background.
    EXPECT_GE(farWidth, 1280 + 0.4f * (width - 1280));
    EXPECT_LE(farHeight, kMapHeight);
    // the lane map leaves its top open for the far background, which reaches down past that
    auto* ground = lanes->getLayer("ground");
    ASSERT_NE(ground, nullptr);
    // Stays at -1 if no row holds a tile, so the ASSERT below refuses an empty layer as well as
    // one that starts at the very top.
    int firstRow = -1;
    for (int row = 0; row < static_cast<int>(lanes->getMapSize().height) && firstRow < 0; ++row) {
        for (int x = 0; x < static_cast<int>(lanes->getMapSize().width); ++x) {
            // Tile number 0 means an empty cell, and row 0 is the top of the map.
            if (ground->getTileGIDAt({static_cast<float>(x), static_cast<float>(row)}) != 0) {
                firstRow = row;
                break;
            }
        }
    }
    ASSERT_GT(firstRow, 0) << "map " << name << " covers the sky";
    // Turns a row counted from the top into a height counted from the bottom. If the first filled
    // row is 4 and a tile is 40 pixels tall, this is 800 - 160 = 640: the background must then be
    // at least 160 tall, and all lanes lie below 640.
    const float openBottom = kMapHeight - firstRow * lanes->getTileSize().height;
    EXPECT_LE(kMapHeight - farHeight, openBottom) << "a gap between the far background and the lane map";
    for (int y : kLaneY) {
        EXPECT_LT(y, openBottom) << "lane " << y << " lies in the open sky";
    }
}

// Names the tests by level, such as L2_3, so that one level can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Campaign, LevelTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Level>& info) {
                             return "L" + std::to_string(info.param.chapter) + "_" + std::to_string(info.param.level);
                         });

TEST_F(ShippedContentTest, TheCommanderAlwaysHasUnitsAndLanes)
{
    const Json::Value config = parse("data/smartConfig.json");
    for (const auto& key : {"firstChubingTime", "enemySoldNum"}) {
        EXPECT_TRUE(config[key].isInt()) << key;
    }
    // These are texts with one or more numbers, so a plain JSON number fails here.
    for (const auto& key : {"liangcaoMachineNum", "liaogcaoNum", "fangyutaHP", "playerCityHp", "enemyCityHp",
                            "xLinePlayerSoldNum", "fightTime"}) {
        EXPECT_FALSE(ints(config[key], key).empty()) << key;
    }
    for (const auto& key : {"difficultOneJl", "difficultTwoJl", "difficultThreeJl"}) {
        const auto weights = ints(config[key], key);
        EXPECT_EQ(weights.size(), 4u) << key << ": one weight per lane";
        // Weights may be 0 for single lanes, but a sum of 0 would leave no lane to choose.
        int sum = 0;
        for (int w : weights) {
            EXPECT_GE(w, 0) << key;
            sum += w;
        }
        EXPECT_GT(sum, 0) << key;
    }
    const auto units = ints(config["guankaDuiYingSold"], "guankaDuiYingSold");
    const auto unlock = ints(config["SoldDuiYingGuanka"], "SoldDuiYingGuanka");
    // Needed before back() below, which must not be called on an empty list.
    ASSERT_FALSE(unlock.empty());
    // Units and unlock levels pair by position. Extra units at the end are accepted, an unlock
    // level without a unit is not.
    EXPECT_GE(units.size(), unlock.size());
    EXPECT_TRUE(std::is_sorted(unlock.begin(), unlock.end()));
    // Unlock levels use the running number, so the last one has to reach 7 * 14 = 98.
    EXPECT_GE(unlock.back(), 7 * kLevelsPerChapter) << "the pool would be empty in the last levels";
    for (int id : units) {
        EXPECT_TRUE(id >= 0 && id <= 19) << id;
    }
    EXPECT_GE(config["enemySoldNum"].asInt(), 1);
}

TEST_F(ShippedContentTest, TheCommanderAnswersOnlyOnceTheBattleHasMovedAndSendsTypesAlreadyMet)
{
    const Json::Value config = parse("data/smartConfig.json");
    EXPECT_GT(config["firstChubingTime"].asInt(), 0) << "a player gets time to place a first card";
    const int city = parse("data/enemyCityData.json")["CityData"].asInt();
    // Position 3 is building 304, the tower whose health is compared with the thresholds.
    const int tower = parse("Build.json")["BuildType"][3]["hp"].asInt(); // 304
    // Each row holds a setting, its exclusive limits and the reason that is printed when a number
    // falls outside them. A threshold equal to full health is therefore refused.
    const struct {
        const char* key;
        int above, below; // every threshold strictly between
        const char* why;
    } ranges[] = {
        {"enemyCityHp", 0, city, "at full health the city would be answered at the first tick"},
        {"fangyutaHP", 0, tower, "at full health every tower would be answered at the first tick"},
        {"liangcaoMachineNum", 0, 1000, "no machines at the start would be answered at once"},
        {"xLinePlayerSoldNum", 0, 1000, "a single soldier would count as a crowd"},
    };
    for (const auto& r : ranges) {
        for (int t : ints(config[r.key], r.key)) {
            EXPECT_TRUE(t > r.above && t < r.below) << r.key << " " << t << ": " << r.why;
        }
    }
    // Every level: the pool holds every type its waves send and only types met before.
    std::set<int> met;
    // Relies on the campaign order of kLevels, because the set of types met grows from level to
    // level.
    for (const Level& l : kLevels) {
        const int level = l.level;
        const std::string path = "guanka/levelSold" + std::to_string(l.chapter) + "-" + std::to_string(level) + ".json";
        // The level's own types are added before the pool is checked, so the commander may use a
        // type in the same level that introduces it.
        for (int id : ints(parse(path)["LoadTypes"], path + " LoadTypes")) {
            met.insert(id);
        }
        // A new object for each level, so that its pool can't carry over types from the level
        // before.
        SmartConfig commander("data/smartConfig.json");
        commander.create_emery_sold_zn_vector(l.chapter, level);
        std::set<int> pool;
        for (const auto& type : commander.get_emery_sold_zn_vector()) {
            pool.insert(type->get_soldid());
        }
        for (int id : ints(parse(path)["LoadTypes"], path + " LoadTypes")) {
            EXPECT_TRUE(pool.count(id)) << l.chapter << "-" << level << ": the commander never sends type " << id;
        }
        // includes() needs sorted ranges, which a set always gives. Together with the loop above,
        // the pool lies between the types of this level and all types met so far.
        EXPECT_TRUE(std::includes(met.begin(), met.end(), pool.begin(), pool.end()))
            << l.chapter << "-" << level << ": the commander sends a type the player has not met";
    }
}

TEST_F(ShippedContentTest, EveryLevelHasABattleHint)
{
    const Json::Value hints = parse("fight_tishi.json")["Txt"];
    ASSERT_TRUE(hints.isArray());
    std::set<int> ids;
    for (const auto& h : hints) {
        for (const auto& key : {"id", "guankaid_1", "guankaid_2", "sort"}) {
            EXPECT_TRUE(h[key].isInt()) << key;
        }
        EXPECT_TRUE(h["txt"].isString() && !h["txt"].asString().empty());
        // insert() reports false in its second field when the id is already there, so one call
        // both stores the id and finds the duplicate.
        EXPECT_TRUE(ids.insert(h["id"].asInt()).second) << "hint id " << h["id"].asInt() << " twice";
    }
    for (const auto& l : kLevels) {
        const int position = (l.chapter - 1) * kLevelsPerChapter + l.level;
        // A hint counts from its guankaid_2 onwards, measured in running level numbers, so a
        // single hint that starts at 1 would cover the whole campaign.
        const bool any = std::any_of(hints.begin(), hints.end(),
                                     [&](const Json::Value& h) { return h["guankaid_2"].asInt() <= position; });
        EXPECT_TRUE(any) << "level " << l.chapter << "-" << l.level << " has no hint to cycle";
    }
}

// --- the screens --------------------------------------------------------------------------------

struct WidgetName {
    const char* layout;
    const char* name;
    const char* kind;
};

// Lists the widgets that screen code asks for by name, with the class it expects. Single names are
// written out, and numbered ones are generated at the end.
std::vector<WidgetName> requiredWidgets()
{
    std::vector<WidgetName> out = {
        // the campaign map
        {"ui/XuanGuan_1.json", "XG_PageView", "PageView"},
        {"ui/XuanGuan_1.json", "Image_djzbgm", "ImageView"},
        {"ui/XuanGuan_1.json", "btn_close", "Button"},
        // the loadout
        {"ui/FightPeiZhi.json", "ScrollView_sold", "ScrollView"},
        {"ui/FightPeiZhi.json", "Pz_hero", "Layout"},
        {"ui/FightPeiZhi.json", "img_TouFBg1", "ImageView"},
        {"ui/FightPeiZhi.json", "Image_78", "ImageView"},
        {"ui/FightPeiZhi.json", "Img_TouF9", "ImageView"},
        {"ui/FightPeiZhi.json", "btn_Fight1", "Button"},
        {"ui/FightPeiZhi.json", "btn_back", "Button"},
        {"ui/FightPeiZhi.json", "label_sold_name", "Text"},
        {"ui/FightPeiZhi.json", "Label_sold_describe", "Text"},
        // the slot purchase
        {"ui/BuyTouFW.json", "Label_txt", "Text"},
        {"ui/BuyTouFW.json", "Button_ok", "Button"},
        {"ui/BuyTouFW.json", "Button_cancel", "Button"},
        // the battle HUD
        {"ui/FightMain.json", "Num_liangcao", "TextAtlas"},
        {"ui/FightMain.json", "Num_JinK", "TextAtlas"},
        {"ui/FightMain.json", "img_MapBg", "ImageView"},
        {"ui/FightMain.json", "img_MinMapRowHint", "ImageView"},
        {"ui/FightMain.json", "img_JiNengZZ", "ImageView"},
        {"ui/FightMain.json", "img_yxzz", "ImageView"},
        {"ui/FightMain.json", "img_yingxiong1", "ImageView"},
        {"ui/FightMain.json", "Button_here_skill", "Button"},
        {"ui/FightMain.json", "Num_LifeTime", "TextAtlas"},
        {"ui/FightMain.json", "btn_Stop", "Button"},
        {"ui/FightMain.json", "btn_run", "Button"},
        {"ui/FightMain.json", "LoadingBar_458", "LoadingBar"},
        {"ui/FightMain.json", "LoadingBar_459", "LoadingBar"},
        {"ui/FightMain.json", "img_TouFZdBg", "ImageView"},
        {"ui/FightMain.json", "img_ZhanDBg1", "ImageView"},
        {"ui/FightMain.json", "Label_fight_tishi", "Text"},
        // the result layers and the pause dialog
        {"ui/winLayer.json", "ImageView_121", "ImageView"},
        {"ui/winLayer.json", "ImageView_121_1_0", "ImageView"},
        {"ui/winLayer.json", "ImageView_121_1", "ImageView"},
        {"ui/winLayer.json", "Num_Time", "TextAtlas"},
        {"ui/winLayer.json", "ListView_43", "ListView"},
        {"ui/pause.json", "Button_continue", "Button"},
        {"ui/pause.json", "Button_goHome", "Button"},
        {"ui/pause.json", "Button_sound_ok", "Button"},
        {"ui/pause.json", "Button_sound_no", "Button"},
        // the city's shops, hero tower, contract dialog and profile
        {"ui/MainCity.json", "Panel_20", "Layout"},
        {"ui/BuyGold.json", "Slider_golds", "Slider"},
        {"ui/BuyGold.json", "Button_jiaYiWan", "Button"},
        {"ui/BuyGold.json", "Button_jianYiWan", "Button"},
        {"ui/BuyHuoli.json", "Slider_huoli", "Slider"},
        {"ui/BuyHuoli.json", "Button_jia60", "Button"},
        {"ui/BuyHuoli.json", "Button_jian60", "Button"},
        {"ui/buyrmb.json", "ScrollView_buylist", "ScrollView"},
        {"ui/buyrmb.json", "button_close", "Button"},
        {"ui/Yingxiongta_1.json", "ScrollView_hero", "ScrollView"},
        {"ui/Yingxiongta_1.json", "Panel_SoldIcon", "Layout"},
        {"ui/Yingxiongta_1.json", "ProgressBar_energy", "LoadingBar"},
        {"ui/Yingxiongta_1.json", "AtlasLabel_stone", "TextAtlas"},
        {"ui/Yingxiongta_1.json", "Button_qianyue", "Button"},
        {"ui/Yingxiongta_1.json", "Button_addEnergy", "Button"},
        {"ui/HeroTaSecond_1.json", "Slider_day", "Slider"},
        {"ui/HeroTaSecond_1.json", "CheckBox_golds", "CheckBox"},
        {"ui/HeroTaSecond_1.json", "CheckBox_rmb", "CheckBox"},
        {"ui/player_1.json", "TextField_18", "TextField"},
        {"ui/player_1.json", "ScrollView_touXiang", "ScrollView"},
        {"ui/player_1.json", "Panel_modify_name", "Layout"},
        {"ui/player_1.json", "Panel_modify_TouXiang", "Layout"},
    };
    static std::vector<std::string> names; // stable storage for the numbered names
    // Filled only once. No pointer is taken before all names are in, because a growing vector
    // moves its strings and would leave earlier pointers dangling.
    if (names.empty()) {
        for (int k = 0; k <= 8; ++k) {
            names.push_back("Img_TouF" + std::to_string(k));
        }
        for (const char* stat : {"Hp", "Hj", "Gj", "Pl", "Sc", "Sd", "Cd", "Tfxh"}) {
            names.push_back(std::string("Lbl_Build") + stat + "2");
        }
        for (int i = 5; i <= 13; ++i) {
            names.push_back("img_TouF" + std::to_string(i));
        }
        for (int n = 1; n <= 10; ++n) {
            names.push_back("Num_TF" + std::to_string(n));
        }
        for (int page = 0; page < 7; ++page) {
            // Button numbers advance by 18 per page though only 14 are used: page 0 has 1 to 14
            // and page 1 has 19 to 32.
            for (int k = page * 18 + 1; k <= page * 18 + kLevelsPerChapter; ++k) {
                names.push_back("btn_" + std::to_string(k));
            }
        }
    }
    // The start of a name tells which layout it belongs to. Upper and lower case matter:
    // "Img_TouF" is a loadout slot and "img_TouF" a battle card. What matches none of the prefixes
    // is a level button.
    for (const auto& n : names) {
        if (n.starts_with("Img_TouF")) {
            out.push_back({"ui/FightPeiZhi.json", n.c_str(), "ImageView"});
        } else if (n.starts_with("Lbl_Build")) {
            out.push_back({"ui/FightPeiZhi.json", n.c_str(), "Text"});
        } else if (n.starts_with("img_TouF")) {
            out.push_back({"ui/FightMain.json", n.c_str(), "ImageView"});
        } else if (n.starts_with("Num_TF")) {
            out.push_back({"ui/FightMain.json", n.c_str(), "TextAtlas"});
        } else {
            out.push_back({"ui/XuanGuan_1.json", n.c_str(), "Button"});
        }
    }
    return out;
}

// A class derived from the expected one passes too, as a dynamic_cast would in the screen's code.
// An unknown kind makes at() throw, so a typing error in the list can't pass unnoticed.
bool isKind(eng::Node* node, const std::string& kind)
{
    static const std::map<std::string, std::function<bool(eng::Node*)>> kinds = {
        {"PageView", [](eng::Node* n) { return dynamic_cast<eng::PageView*>(n) != nullptr; }},
        {"ScrollView", [](eng::Node* n) { return dynamic_cast<eng::ScrollView*>(n) != nullptr; }},
        {"ListView", [](eng::Node* n) { return dynamic_cast<eng::ListView*>(n) != nullptr; }},
        {"Layout", [](eng::Node* n) { return dynamic_cast<eng::Layout*>(n) != nullptr; }},
        {"ImageView", [](eng::Node* n) { return dynamic_cast<eng::ImageView*>(n) != nullptr; }},
        {"Button", [](eng::Node* n) { return dynamic_cast<eng::Button*>(n) != nullptr; }},
        {"Text", [](eng::Node* n) { return dynamic_cast<eng::Text*>(n) != nullptr; }},
        {"TextAtlas", [](eng::Node* n) { return dynamic_cast<eng::TextAtlas*>(n) != nullptr; }},
        {"LoadingBar", [](eng::Node* n) { return dynamic_cast<eng::LoadingBar*>(n) != nullptr; }},
        {"Slider", [](eng::Node* n) { return dynamic_cast<eng::Slider*>(n) != nullptr; }},
        {"CheckBox", [](eng::Node* n) { return dynamic_cast<eng::CheckBox*>(n) != nullptr; }},
        {"TextField", [](eng::Node* n) { return dynamic_cast<eng::TextField*>(n) != nullptr; }},
    };
    return kinds.at(kind)(node);
}

TEST_F(ShippedContentTest, EveryScreenHasTheWidgetsItsCodeLooksUp)
{
    std::map<std::string, eng::RefPtr<eng::Widget>> roots;
    for (const auto& w : requiredWidgets()) {
        // Keeps each loaded layout for the rest of the test, so a file is read once and the raw
        // pointers found in it stay valid.
        auto& root = roots[w.layout];
        if (!root) {
            root = eng::LayoutReader::load(w.layout);
            ASSERT_TRUE(root) << w.layout;
        }
        eng::Widget* found = eng::Widget::seekWidgetByName(root.get(), w.name);
        // A missing widget ends the test, since the class check needs one. Names after it in the
        // list are then not looked at.
        ASSERT_NE(found, nullptr) << w.layout << " has no widget " << w.name;
        EXPECT_TRUE(isKind(found, w.kind)) << w.layout << " " << w.name << " is not a " << w.kind;
    }
}

TEST_F(ShippedContentTest, TheCampaignMapHasAPagePerChapterWithItsLevelButtons)
{
    auto root = eng::LayoutReader::load("ui/XuanGuan_1.json");
    ASSERT_TRUE(root);
    auto* pages = eng::findWidget<eng::PageView>(root.get(), "XG_PageView");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPages().size(), 7u);
    const std::vector<int> codes = ints(parse("data/gameinit.json")["guankaTX"], "guankaTX");
    // One code for each level button, 98 in all, in the same order as the levels.
    ASSERT_EQ(codes.size(), 7u * kLevelsPerChapter);
    for (size_t b = 0; b < codes.size(); ++b) {
        const int page = static_cast<int>(b) / kLevelsPerChapter;
        // Adds the four unused numbers of each earlier page. Code 14, the first of chapter 2,
        // gives 14 + 4 + 1 = 19.
        const int k = static_cast<int>(b) + (static_cast<int>(b) / kLevelsPerChapter) * 4 + 1;
        const std::string name = "btn_" + std::to_string(k);
        auto* button = eng::findWidget<eng::Button>(pages->getPages()[page].get(), name);
        ASSERT_NE(button, nullptr) << name << " is not on page " << page;
        // chapter and level come back out of the button's number
        EXPECT_EQ(k / 18 + 1, page + 1) << name;
        EXPECT_EQ(k % 18, static_cast<int>(b) % kLevelsPerChapter + 1) << name;
        // A code of 99 has no soldier picture. Any other is turned into a picture number: 7 gives
        // 1 * 10 + 2 + 10 = 22, with one picture for each of three states.
        if (codes[b] != 99) {
            const int s = (codes[b] / 5) * 10 + codes[b] % 5 + 10;
            for (int state = 1; state <= 3; ++state) {
                expectPicture("ui/img_XGsold" + std::to_string(s) + "_" + std::to_string(state) + ".png", name);
            }
        }
    }
    // the title label is centred on the title picture
    auto* title = eng::findWidget<eng::ImageView>(root.get(), "Image_djzbgm");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->getContentSize().width, 200);
    EXPECT_TRUE(exists("ui/fonts/djz.fnt"));
}

// Measures the loadout screen against the pictures that are placed on it at run time, as neither
// the layout nor the pictures alone can show whether they fit.
TEST_F(ShippedContentTest, TheLoadoutSlotsAndListsFitWhatTheScreenPutsInThem)
{
    auto root = eng::LayoutReader::load("ui/FightPeiZhi.json");
    ASSERT_TRUE(root);
    auto* bar = eng::findWidget<eng::ImageView>(root.get(), "img_TouFBg1");
    ASSERT_NE(bar, nullptr);
    // the slots sit on the bar that the lock buttons are added to, anchored at their centres
    // (a slot's touch area is its world position less half its size)
    std::vector<eng::Rect> areas;
    for (const std::string name : {"Img_TouF0", "Img_TouF1", "Img_TouF2", "Img_TouF3", "Img_TouF4", "Img_TouF5",
                                   "Img_TouF6", "Img_TouF7", "Img_TouF8", "Image_78"}) {
        auto* slot = eng::findWidget<eng::ImageView>(root.get(), name);
        ASSERT_NE(slot, nullptr) << name;
        // The hero's slot may have another parent; only the nine card slots have to sit on the
        // bar.
        if (name != "Image_78") {
            EXPECT_EQ(slot->getParent(), bar) << name;
        }
        EXPECT_FLOAT_EQ(slot->getAnchorPoint().x, 0.5f) << name;
        EXPECT_FLOAT_EQ(slot->getAnchorPoint().y, 0.5f) << name;
        // Gives the world position of the slot's anchor. The anchor is checked to be the centre,
        // so taking off half the size gives the lower left corner.
        const eng::Vec2 world = slot->convertToWorldSpaceAR({0, 0});
        const eng::Size size = slot->getContentSize();
        areas.push_back({world.x - size.width / 2, world.y - size.height / 2, size.width, size.height});
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        // Starting at i + 1 compares each pair once and no slot with itself.
        for (size_t j = i + 1; j < areas.size(); ++j) {
            EXPECT_FALSE(areas[i].intersectsRect(areas[j])) << "slots " << i << " and " << j << " overlap";
        }
    }
    // four list buttons a row, as wide as the first entry's icon (the provision machine's)
    const eng::Image icon = picture("png/builder1-1.png");
    // An empty picture would have width 0 and make the width check below pass without meaning.
    ASSERT_FALSE(icon.empty());
    for (int n : {110, 120}) {
        EXPECT_EQ(picture("png/sold" + std::to_string(n) + "-1.png").width, icon.width) << "unit icons differ in size";
    }
    auto* list = eng::findWidget<eng::ScrollView>(root.get(), "ScrollView_sold");
    ASSERT_NE(list, nullptr);
    const int gap = 7;
    // Four icons need three gaps between them; the gap of 7 isn't added at the outer edges.
    EXPECT_GE(list->getContentSize().width, 4 * icon.width + 3 * gap);
    // three heroes a row, 147 px apart, two rows without scrolling
    const eng::Image hero = picture("png/hero1-1.png");
    ASSERT_FALSE(hero.empty());
    auto* heroes = eng::findWidget<eng::Layout>(root.get(), "Pz_hero");
    ASSERT_NE(heroes, nullptr);
    // The third hero starts at 2 * 147 = 294, so the panel must be at least that plus one picture
    // wide.
    EXPECT_GE(heroes->getContentSize().width, 2 * 147 + hero.width);
    EXPECT_GE(heroes->getContentSize().height, 2 * 99);
    EXPECT_LE(hero.height, 99);
    EXPECT_FLOAT_EQ(heroes->getAnchorPoint().x, 0.0f) << "the screen re-anchors the panel at its lower left";
    EXPECT_FLOAT_EQ(heroes->getAnchorPoint().y, 0.0f);
    // a lock button, shown 1.65 times bigger, covers its slot
    const eng::Image lock = picture("ui/img_ZhuCJH_1.png");
    ASSERT_FALSE(lock.empty());
    // areas[0] is Img_TouF0, the first slot in the list above; only the width is compared.
    EXPECT_GE(lock.width * 1.65, areas[0].size.width);
}

TEST_F(ShippedContentTest, TheBattleHudKeepsItsCardsInTheCardBar)
{
    auto root = eng::LayoutReader::load("ui/FightMain.json");
    ASSERT_TRUE(root);
    // Returns an empty rectangle for a missing widget, after reporting it. EXPECT is used because
    // an ASSERT can't return from a lambda that gives a value.
    auto area = [&](const std::string& name) {
        auto* w = eng::Widget::seekWidgetByName(root.get(), name);
        EXPECT_NE(w, nullptr) << name;
        if (!w) {
            return eng::Rect{};
        }
        // the card rectangles are taken from the portrait's box and its parent; both ways of
        // converting agree only when the parent sits at the screen's origin with its anchor there
        auto* parent = w->getParent();
        EXPECT_EQ(parent->convertToWorldSpace({0, 0}), eng::Vec2(0, 0)) << name;
        EXPECT_EQ(parent->convertToWorldSpaceAR({0, 0}), eng::Vec2(0, 0)) << name;
        return w->getBoundingBox();
    };
    std::vector<std::string> cards;
    // The nine card slots are numbered 5 to 13 in this layout. With the hero and its skill button,
    // eleven areas are checked.
    for (int i = 5; i <= 13; ++i) {
        cards.push_back("img_TouF" + std::to_string(i));
    }
    cards.push_back("img_yingxiong1");
    cards.push_back("Button_here_skill");
    std::vector<eng::Rect> rects;
    for (const auto& name : cards) {
        const eng::Rect r = area(name);
        // a release over the card bar (0 < y < 100) places nothing
        EXPECT_GE(r.minY(), 0) << name;
        EXPECT_LE(r.maxY(), 100) << name;
        rects.push_back(r);
    }
    // Checks each pair of areas, so that one touch can't belong to two cards.
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(rects[i].intersectsRect(rects[j])) << cards[i] << " overlaps " << cards[j];
        }
    }
    // the cards show portraits and cooldown covers of one size
    const eng::Image card = picture("png/sold110.png");
    const eng::Image cover = picture("ui/cdProgressBG.png");
    // The cover is laid over the portrait, so both measures have to be equal and not merely close.
    EXPECT_EQ(card.width, cover.width);
    EXPECT_EQ(card.height, cover.height);
    EXPECT_EQ(picture("png/builder1.png").width, card.width);
    EXPECT_EQ(picture("ui/img_TouF1.png").width, card.width);
    const eng::Image hero = picture("png/hero1.png");
    EXPECT_EQ(picture("ui/cdHProgressBG.png").width, hero.width);
    // the skill cooldown is drawn 1.22 times bigger over the skill button
    const eng::Image skill = picture("hskill/hskillButton1.png");
    // The scaled width is rarely a whole number, so a difference of up to one pixel is accepted.
    EXPECT_NEAR(picture("ui/cdHSProgressBG.png").width * 1.22, skill.width, 1.0);
    // the mini-map holds four rows of 25 px
    auto* minimap = eng::findWidget<eng::ImageView>(root.get(), "img_MapBg");
    ASSERT_NE(minimap, nullptr);
    // Four rows of 25 pixels need a height of 100.
    EXPECT_GE(minimap->getContentSize().height, 100);
    auto* row = eng::findWidget<eng::ImageView>(root.get(), "img_MinMapRowHint");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getParent(), minimap);
    // With its anchor at the lower left, the hint's position is the corner of the row it marks. It
    // starts hidden.
    EXPECT_EQ(row->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_FALSE(row->isVisible());
}

TEST_F(ShippedContentTest, TheResultScreensLetATapThroughToLeaveTheBattle)
{
    // the battle leaves when a touch ends on its HUD while it is over; the result layers lie on top
    for (const char* path : {"ui/winLayer.json", "ui/loseLayer.json"}) {
        auto root = eng::LayoutReader::load(path);
        ASSERT_TRUE(root) << path;
        // A std::function lets the lambda call itself by name. Children of nodes that are not
        // widgets are visited too, so a touchable widget below such a node is still found.
        std::function<void(eng::Node*)> visit = [&](eng::Node* node) {
            if (!node) {
                return;
            }
            if (auto* w = dynamic_cast<eng::Widget*>(node)) {
                EXPECT_FALSE(w->isTouchEnabled()) << path << " " << w->getName() << " takes the touch";
            }
            for (const auto& child : node->getChildren()) {
                visit(child.get());
            }
        };
        visit(root.get());
    }
}

// Ties three things together that are stored apart: the size of the wall pictures, the heights of
// the lanes and the reach of the player's soldiers.
TEST_F(ShippedContentTest, TheCityWallsReachEveryLaneAndEveryUnitReachesThem)
{
    const eng::Image leftFront = picture("ui/Wall_left_1.png");
    const eng::Image leftBack = picture("ui/Wall_left_2.png");
    const eng::Image rightFront = picture("ui/Wall_right_1.png");
    const eng::Image rightBack = picture("ui/Wall_right_2.png");
    for (const auto* wall : {&leftFront, &leftBack, &rightFront, &rightBack}) {
        ASSERT_FALSE(wall->empty());
        // a unit finds the wall at its lane's y inside the wall picture
        EXPECT_GT(wall->height, kLaneY[3]);
    }
    // both right pictures stand at the map width less the width of the first one
    EXPECT_EQ(rightBack.width, rightFront.width);
    EXPECT_EQ(leftBack.width, leftFront.width);
    // a player unit stops 300 px before the map's end; its reach must then lie inside the wall,
    // whose box starts a quarter of its width further in
    int shortest = 1 << 30;
    // Starts above any real reach, so the first soldier replaces it. Only ids from 20 on are
    // searched, as these are the units that walk towards the right wall.
    const Json::Value& types = soldiers();
    for (Json::ArrayIndex id = 20; id < types.size(); ++id) {
        shortest = std::min(shortest, types[id]["range"].asInt());
    }
    // The unit with the shortest reach decides. With a reach of 120 the gap is 300 - 120 = 180, so
    // the wall must be at least 240 wide, because 0.75 * 240 = 180.
    EXPECT_GE(0.75 * rightFront.width, kSoldStartX - shortest)
        << "a unit with reach " << shortest << " stops short of the enemy's wall and never attacks it";
}

} // namespace
