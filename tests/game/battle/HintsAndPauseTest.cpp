/*
 * Checks which battle hints are picked for a level, in what order they rotate on the hint line,
 * and how the pause dialog halts, resumes or leaves a battle. The fixture's tests put their own
 * fight_tishi.json in a directory searched ahead of the shipped files, and do so before the battle
 * is built, because the list is made during its set-up. FightScene::int_times, the place in the
 * rotation, is static and outlives a battle, so the fixture resets it around each test. The last
 * two tests do without that directory and measure the shipped texts, layouts and the rendered
 * dialog.
 */
#include "engine/anim/Armature.h"
#include "engine/base/RefString.h"
#include "engine/core/ActionManager.h"
#include "engine/core/View.h"
#include "engine/render/Image.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/app/MainCityScreen.h"
#include "game/battle/FightScene.h"
#include "game/battle/FightTishi.h"
#include "game/battle/LayerLose.h"
#include "game/battle/LayerPause.h"
#include "game/battle/WinLoseLayer.h"
#include "tests/game/battle/BattleFixture.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using battle_testing::BattleTest;
using battle_testing::cardPoint;

// One entry of the hint file. guankaid_1 is the campaign position a hint is written for, and
// guankaid_2 the position from which it may be shown. Positions count 14 levels to a chapter, so
// 2-3 is 14 + 3 = 17; a 0 matches no level.
struct Hint {
    int id, guankaid_1, guankaid_2, sort;
};

std::string hint_text(int id)
{
    return "hint " + std::to_string(id);
}

std::vector<int> ids_of(const std::list<FightTishi::tishi>& list)
{
    std::vector<int> ids;
    for (const auto& h : list) {
        ids.push_back(h.id);
    }
    return ids;
}

std::vector<std::string> texts_of(const std::vector<int>& ids)
{
    std::vector<std::string> texts;
    for (int id : ids) {
        texts.push_back(hint_text(id));
    }
    return texts;
}

// Battles with a hint file of the test's own in front of every other search path.
class HintsAndPause : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        FightScene::int_times = 0;
        hintsDir_ = writableDir() + "hints/";
        std::filesystem::create_directories(hintsDir_);
        // With true the directory goes in front, so a file put here hides the shipped one of the
        // same relative path, while other files are still found further down the search.
        director().getFileUtils().addSearchPath(hintsDir_, true);
    }

    void TearDown() override
    {
        // A test may end with the dialog open, as the sound button test does. The pause belongs to
        // the director and not to the battle, so it is lifted before the base class takes down the
        // rest.
        if (director().isPaused()) {
            director().resume();
        }
        FightScene::int_times = 0;
        BattleTest::TearDown();
    }

    // The temporary stream is closed at the end of the statement, so the whole text is written out
    // before anything reads it. A second call replaces the earlier file.
    void writeHintFile(const std::string& text) const { std::ofstream(hintsDir_ + "fight_tishi.json") << text; }

    void useHints(const std::vector<Hint>& hints) const
    {
        Json::Value root;
        // Made an array up front, so that no hints gives an empty list and not a file without one.
        root["Txt"] = Json::Value(Json::arrayValue);
        for (const Hint& h : hints) {
            Json::Value entry;
            entry["id"] = h.id;
            entry["guankaid_1"] = h.guankaid_1;
            entry["guankaid_2"] = h.guankaid_2;
            entry["sort"] = h.sort;
            entry["txt"] = hint_text(h.id);
            root["Txt"].append(entry);
        }
        writeHintFile(Json::writeString(Json::StreamWriterBuilder(), root));
    }

    // init reads the file and filters it for the level; create has to follow before the order can
    // be compared. The hint file must be written first.
    static FightTishi built(int chapter, int level)
    {
        FightTishi hints;
        hints.init(chapter, level);
        hints.create();
        return hints;
    }

    eng::Text* hintLabel() const
    {
        return dynamic_cast<eng::Text*>(battle()->get_fight_ui()->findDescendantByName("Label_fight_tishi"));
    }

    LayerPause* pauseLayer() const { return dynamic_cast<LayerPause*>(findNode("LayerPause")); }

    // Every column of the player row, in column order.
    std::vector<std::string> userRow() const
    {
        // Reads through a connection of its own, so the result is what has reached the database
        // and not what the battle holds in memory. Each column becomes name=value, which lets a
        // test swap a single column in the expected row. A missing row gives an empty list.
        std::vector<std::string> row;
        sqlite3* db = nullptr;
        EXPECT_EQ(SqliteData::open_db(dbPath(), &db), SQLITE_OK);
        sqlite3_exec(
            db, "select * from user where id=1",
            [](void* out, int n, char** values, char** names) {
                auto& r = *static_cast<std::vector<std::string>*>(out);
                for (int i = 0; i < n; ++i) {
                    r.push_back(std::string(names[i]) + "=" + (values[i] ? values[i] : "NULL"));
                }
                return 0;
            },
            &row, nullptr);
        sqlite3_close(db);
        return row;
    }

    bool callsContain(const std::string& text)
    {
        const auto& calls = audio().calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&text](const std::string& call) { return call.find(text) != std::string::npos; });
    }

    std::string hintsDir_;
};

// --- building the list --------------------------------------------------------------------------

TEST_F(HintsAndPause, OnlyHintsOpenAtTheLevelsCampaignPositionAreKept)
{
    // Positions 17 to 19 are 2-3 to 2-5. A hint is kept when its guankaid_2 is no greater than the
    // position, whatever its guankaid_1: hint 5, written for 20 but open from 19, is kept at 2-5,
    // and hint 2, written for 17 but open from 18, is missing at 2-3 itself.
    useHints({{1, 1, 1, 1}, {2, 17, 18, 1}, {3, 17, 17, 1}, {4, 3, 16, 1}, {5, 20, 19, 1}, {6, 0, 1, 1}});
    const struct {
        int chapter, level, position;
        std::vector<int> kept;
    } cases[] = {
        {2, 3, 17, {1, 3, 4, 6}}, // 18 is one level too far, 17 is this very level
        {2, 4, 18, {1, 2, 3, 4, 6}},
        {1, 1, 1, {1, 6}},
        {2, 5, 19, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        FightTishi hints;
        ASSERT_TRUE(hints.init(c.chapter, c.level));
        EXPECT_EQ(FightTishi::the_guanka, c.position) << c.chapter << "-" << c.level;
        std::set<int> kept;
        for (const auto& h : hints.get_tishi_list()) {
            kept.insert(h.id);
        }
        EXPECT_EQ(kept, std::set<int>(c.kept.begin(), c.kept.end())) << c.chapter << "-" << c.level;
    }
}

TEST_F(HintsAndPause, OtherLevelsHintsComeFirstInFileOrderThenThisLevelsBySortOrId)
{
    // The cases are built for 2-3, so a guankaid_1 of 17 marks this level's hints. In the first
    // case 1, 30 and 2 belong elsewhere and keep file order; of the rest, 11 goes ahead of 10 by
    // its lower sort, and 12 lands between them, its sort 2 being above 1 and below 3. In the runs
    // case 3 and 1 become 1, 3 by the lower id, then 2 goes ahead of 1 by its lower sort, giving
    // 2, 1, 3.
    const struct {
        const char* name;
        std::vector<Hint> file;
        std::vector<int> shown;
    } cases[] = {
        {"others keep file order ahead of this level's, which go by sort",
         {{10, 17, 1, 3}, {1, 2, 1, 9}, {11, 17, 1, 1}, {30, 0, 1, 1}, {12, 17, 1, 2}, {2, 5, 1, 0}},
         {1, 30, 2, 11, 12, 10}},
        {"equal sorts keep file order when ids grow", {{3, 17, 1, 1}, {4, 17, 1, 1}, {5, 17, 1, 1}}, {3, 4, 5}},
        // A lower id alone puts a hint first too, so of two hints whose sort and
        // id disagree the later one in the file always moves ahead.
        {"a lower id puts a later hint first", {{2, 17, 1, 1}, {1, 17, 1, 2}}, {1, 2}},
        {"a lower sort puts a later hint first", {{1, 17, 1, 2}, {2, 17, 1, 1}}, {2, 1}},
        {"runs of one, then the pair with the third", {{3, 17, 1, 1}, {1, 17, 1, 3}, {2, 17, 1, 2}}, {2, 1, 3}},
        {"no hint of this level", {{7, 3, 1, 5}, {6, 4, 1, 1}, {5, 0, 1, 9}}, {7, 6, 5}},
        {"one hint", {{9, 17, 1, 1}}, {9}},
        {"no hint", {}, {}},
    };
    for (const auto& c : cases) {
        useHints(c.file);
        EXPECT_EQ(ids_of(built(2, 3).get_tishi_list()), c.shown) << c.name;
    }
}

// When either a lower sort or a lower id puts a hint first, two hints can each come before the
// other. That is not the strict weak ordering that std::sort and std::list::sort require, so this
// checks that such input neither drops nor doubles a hint.
TEST_F(HintsAndPause, ALongListWithClashingKeysIsSortedWithoutLosingAHint)
{
    std::vector<Hint> file;
    // 37 and 301 share no factor, so the 300 ids all differ and each can be looked for by count.
    // Odd n gives a guankaid_1 of n % 13, at most 12, so exactly the 150 even ones are for
    // position 17. Sorts run from 0 to 6.
    for (int n = 0; n < 300; ++n) {
        // Sorts and ids that disagree all over, half of them for this level.
        file.push_back({(n * 37) % 301, n % 2 == 0 ? 17 : n % 13, 1, (n * 11) % 7});
    }
    useHints(file);
    const std::vector<int> shown = ids_of(built(2, 3).get_tishi_list());
    ASSERT_EQ(shown.size(), file.size());
    std::vector<int> others;
    for (const Hint& h : file) {
        if (h.guankaid_1 != 17) {
            others.push_back(h.id);
        }
    }
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + static_cast<long>(others.size())), others);
    std::multiset<int> all(shown.begin(), shown.end());
    for (const Hint& h : file) {
        EXPECT_EQ(all.count(h.id), 1u) << h.id;
    }
}

TEST_F(HintsAndPause, AnUnreadableHintFileLeavesTheListEmptyAndSaysWhy)
{
    // The first two files fail as a whole and keep nothing. In the third the broken entry 0 is
    // passed over, and the valid hint after it is still kept.
    const struct {
        const char* file;
        const char* log;
        size_t kept;
    } cases[] = {
        {"not json", "does not parse", 0},
        {R"({"Txt": 3})", "has no list \"Txt\"", 0},
        {R"({"Txt": [7, {"id": 1, "guankaid_1": 1, "guankaid_2": 1, "sort": 1, "txt": "a"}]})", "entry 0 is not a hint",
         1},
    };
    for (const auto& c : cases) {
        clearLog();
        writeHintFile(c.file);
        EXPECT_EQ(built(1, 1).get_tishi_list().size(), c.kept) << c.file;
        EXPECT_TRUE(logged(c.log)) << c.file;
    }
}

TEST_F(HintsAndPause, TheBattleShowsTheTextsOfItsLevelInListOrder)
{
    // At position 17 hint 4 is not open yet. Hint 2 is for another level and comes first, then 3
    // with sort 1 and 1 with sort 2.
    useHints({{1, 17, 1, 2}, {2, 4, 1, 1}, {3, 17, 17, 1}, {4, 17, 18, 1}});
    FightScene* scene = openBattle(2, 3);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->get_tishi_list(), texts_of({2, 3, 1}));
}

// --- the hint line ------------------------------------------------------------------------------

TEST_F(HintsAndPause, EveryTenSecondsTheLineFadesOverToTheNextHint)
{
    useHints({{1, 1, 1, 1}, {2, 1, 1, 2}, {3, 1, 1, 3}});
    // The tick adds one to int_times and goes back to 0 once that is past the end of the list.
    // With three hints, 0 goes to 1, which is hint 2, while 2 goes to 0, which is hint 1. From 7
    // it goes to 0 as well, not to the remainder 8 % 3 = 2.
    const struct {
        int int_times;
        std::vector<int> shown;
    } cases[] = {
        {0, {2, 3, 1}}, {2, {1, 2, 3}}, {7, {1, 2, 3}}, // left over from a battle with more hints
    };
    for (const auto& c : cases) {
        FightScene::int_times = c.int_times;
        FightScene* scene = startBattle(3, 6, {0, 1}); // a level without waves
        ASSERT_NE(scene, nullptr);
        eng::Text* label = hintLabel();
        ASSERT_NE(label, nullptr);
        std::string before = label->getString();
        for (int id : c.shown) {
            // Taken before stepping, so the wait ends on the tick whatever value the index moves
            // to, the wrap to 0 included. 10.1 leaves a little room around the ten seconds.
            const int at_start = FightScene::int_times;
            ASSERT_TRUE(stepUntil([at_start] { return FightScene::int_times != at_start; }, 10.1));
            // The index moves on at the tick; the text changes once the line has faded out.
            EXPECT_EQ(label->getString(), before);
            ASSERT_TRUE(stepUntil([label] { return label->getOpacity() == 0; }, 1.1));
            stepFrames(1);
            EXPECT_EQ(label->getString(), hint_text(id)) << "from int_times " << c.int_times;
            EXPECT_TRUE(logged("int_times:" + std::to_string(id - 1)));
            ASSERT_TRUE(stepUntil([label] { return label->getOpacity() == 255; }, 1.1));
            before = label->getString();
        }
    }
}

TEST_F(HintsAndPause, WithoutAHintTheTickLeavesTheLineAlone)
{
    useHints({{1, 1, 40, 1}}); // opens long after level 3-6
    // 3-6 is position 34, so a hint open from 40 leaves the list empty. Starting from a value
    // other than 0 makes a reset show as well as a step.
    FightScene::int_times = 4;
    FightScene* scene = startBattle(3, 6, {0, 1});
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->get_tishi_list().empty());
    hintLabel()->setString("left as it was");
    ASSERT_TRUE(stepUntil([scene] { return scene->get_fight_second() == 21; }, 22)) << "two ticks";
    EXPECT_EQ(hintLabel()->getString(), "left as it was");
    EXPECT_EQ(hintLabel()->getOpacity(), 255);
    EXPECT_EQ(hintLabel()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(FightScene::int_times, 4);
    EXPECT_FALSE(logged("int_times:"));
}

// --- pause --------------------------------------------------------------------------------------

TEST_F(HintsAndPause, PauseFreezesTheBattleUntilContinue)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    ASSERT_NE(scene, nullptr);
    stepSeconds(2.3);
    drag(cardPoint(1), {400, 300}, 6);
    ASSERT_EQ(countUnits(0), 1);
    stepSeconds(1);
    // Entries 0 and 1 are the two walls, so the first unit played is at 2.
    const FightSold& soldier = *scene->get_fight_sold_vector()[2];
    eng::Armature* body = soldier.get_fight_sold();
    const auto snapshot = [&] {
        return std::make_tuple(scene->get_fight_second(), scene->get_fight_time(), body->getPositionX(),
                               body->getAnimation()->getCurrentFrameIndex());
    };
    audio().clear();

    ASSERT_TRUE(tapNode("btn_Stop"));
    ASSERT_NE(pauseLayer(), nullptr);
    EXPECT_TRUE(director().isPaused());
    EXPECT_TRUE(callsContain("playEffect music/UI_Click_Down.mp3"));
    const auto frozen = snapshot();
    stepSeconds(5);
    EXPECT_EQ(snapshot(), frozen);

    // The dialog takes every touch: no card is played, the field does not scroll.
    const int liangcao = scene->get_player_liangcao();
    const eng::Vec2 field = scene->get_maplayer_1()->getInnerContainerPosition();
    drag(cardPoint(0), {800, 300}, 6);
    drag({900, 400}, {300, 400}, 6);
    EXPECT_EQ(countUnits(0), 1);
    EXPECT_EQ(scene->get_player_liangcao(), liangcao);
    EXPECT_EQ(scene->get_maplayer_1()->getInnerContainerPosition(), field);
    EXPECT_TRUE(tapNode("btn_Stop")) << "the button is still drawn under the dialog";
    int dialogs = 0;
    for (const auto& child : scene->getChildren()) {
        dialogs += dynamic_cast<LayerPause*>(child.get()) ? 1 : 0;
    }
    EXPECT_EQ(dialogs, 1) << "one dialog, however often the button is pressed";

    ASSERT_TRUE(tapNode("Button_continue"));
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(pauseLayer(), nullptr);
    // A little over a second, so that the whole-second clock must have moved too.
    stepSeconds(1.1);
    const auto after = snapshot();
    EXPECT_GT(std::get<0>(after), std::get<0>(frozen));
    EXPECT_GT(std::get<1>(after), std::get<1>(frozen));
    EXPECT_GT(std::get<2>(after), std::get<2>(frozen));
    // Compared for difference and not for growth, because a repeating animation may be back at a
    // lower frame.
    EXPECT_NE(std::get<3>(after), std::get<3>(frozen));
}

TEST_F(HintsAndPause, TheFirstLevelCannotBePaused)
{
    FightScene* scene = startBattle(1, 1, {0, 1});
    ASSERT_NE(scene, nullptr);
    eng::Node* stop = scene->get_fight_ui()->findDescendantByName("btn_Stop");
    tap(worldCenterOf(*stop));
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(pauseLayer(), nullptr);
}

TEST_F(HintsAndPause, GoingHomeLeavesWithoutAResultAndOnlyTheBattlesOwnGoldWritesLand)
{
    sql("update user set gold=1000");
    // The reference keeps the scene alive after the director has left it, so its state can still
    // be examined.
    eng::RefPtr<FightScene> scene(startBattle(1, 2, {0, 1}));
    ASSERT_TRUE(scene);
    stepSeconds(1);
    ASSERT_EQ(scene->get_player_golds(), 1000);
    // Taken after a second of battle, so the row is compared from there on. Three spendings of 30
    // from 1000 leave 910, and no other column may differ.
    std::vector<std::string> expected = userRow();
    for (auto& column : expected) {
        if (column.starts_with("gold=")) {
            column = "gold=910";
        }
    }
    // Spending just before the pause: those writes may still be on their way.
    for (int n = 0; n < 3; ++n) {
        scene->modify_player_golds(0, 30, -1);
    }

    ASSERT_TRUE(tapNode("btn_Stop"));
    ASSERT_TRUE(tapNode("Button_goHome"));
    stepFrames(2);
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(battle(), nullptr);
    EXPECT_NE(dynamic_cast<MainCityScreen*>(director().getRunningScene()->getChildren().front().get()), nullptr);
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);

    EXPECT_FALSE(scene->get_is_win_lose());
    for (const auto& child : scene->getChildren()) {
        EXPECT_EQ(dynamic_cast<WinLoseLayer*>(child.get()), nullptr);
        EXPECT_EQ(dynamic_cast<LayerLose*>(child.get()), nullptr);
    }
    // Nothing here waits for the writer: by the time the city is up all three writes have to be
    // done, or the city would read old gold.
    EXPECT_EQ(scene->gold_writes_finished(), 3);
    EXPECT_EQ(userRow(), expected);
    ASSERT_TRUE(player_sqlite);
    EXPECT_EQ(player_sqlite->get_gold(), 910) << "the city reads the row after the battle's writes";

    // The left battle hears and counts nothing any more.
    EXPECT_FALSE(scene->get_clocks_running());
    for (const char* timer : {"Jishiqi", "fight_jishiqi", "cd_jishiqi", "FightTishi_jishiqi"}) {
        EXPECT_FALSE(director().getScheduler().isScheduled(timer, scene.get())) << timer;
    }
    auto gold = eng::RefString::create("5");
    director().getNotificationCenter().postNotification("peizhi_send_gold_to_Fight_Scene", gold.get());
    EXPECT_EQ(scene->get_player_golds(), 910);
    stepSeconds(3);
    EXPECT_EQ(userRow(), expected);
}

TEST_F(HintsAndPause, TheSoundButtonsPauseAndResumeMusicAndEffects)
{
    ASSERT_NE(startBattle(1, 2, {0, 1}), nullptr);
    ASSERT_TRUE(tapNode("btn_Stop"));
    const struct {
        const char* button;
        std::vector<std::string> calls;
    } cases[] = {
        {"Button_sound_no", {"pauseBackgroundMusic", "pauseAllEffects"}},
        {"Button_sound_ok", {"resumeBackgroundMusic", "resumeAllEffects"}},
    };
    for (const auto& c : cases) {
        // Cleared for each button, so the calls are exactly those of a single press: the click
        // first, then the music, then the effects.
        audio().clear();
        ASSERT_TRUE(tapNode(c.button));
        const auto& calls = audio().calls();
        ASSERT_EQ(calls.size(), 3u) << c.button;
        EXPECT_EQ(calls[0], "playEffect music/UI_Click_Down.mp3 loop=0 pitch=1.00 pan=0.00 gain=1.00") << c.button;
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.end()), c.calls) << c.button;
        EXPECT_TRUE(director().isPaused()) << c.button << ": the dialog stays open";
        EXPECT_NE(pauseLayer(), nullptr);
    }
}

TEST_F(HintsAndPause, ADialogThatCannotBeBuiltLeavesTheBattleRunning)
{
    // The first file is not valid JSON. The second loads but has just a sound button: shown over a
    // stopped battle it would leave the player no way out, so it is refused and the battle runs
    // on.
    const struct {
        const char* layout;
        const char* log;
    } cases[] = {
        {"{", "ui/pause.json cannot be loaded"},
        {R"({"version": 1, "root": {"kind": "Layout", "name": "Panel_pause", "size": [1280, 800], "children": [
            {"kind": "Button", "name": "Button_sound_ok", "position": [600, 400], "size": [60, 60]}]}})",
         "has no way back to the battle or the city"},
    };
    std::filesystem::create_directories(hintsDir_ + "ui");
    for (const auto& c : cases) {
        clearLog();
        FightScene* scene = startBattle(1, 2, {0, 1});
        ASSERT_NE(scene, nullptr);
        // Written once the battle is up and still picked up, as the dialog's layout is read when
        // the button is pressed.
        std::ofstream(hintsDir_ + "ui/pause.json") << c.layout;
        ASSERT_TRUE(tapNode("btn_Stop"));
        EXPECT_FALSE(director().isPaused()) << c.log;
        EXPECT_EQ(pauseLayer(), nullptr) << c.log;
        EXPECT_TRUE(logged(c.log)) << c.log;
        const int second = scene->get_fight_second();
        stepSeconds(1.1);
        EXPECT_GT(scene->get_fight_second(), second) << c.log;
    }
}

// --- the shipped hints and dialog ---------------------------------------------------------------

class ShippedHints : public eng::testing::HeadlessTest {};

TEST_F(ShippedHints, EveryChapterOneLevelHasItsOwnHintAndEveryHintFitsItsPlate)
{
    auto text = director().getFileUtils().readText("fight_tishi.json");
    ASSERT_TRUE(text);
    Json::Value root;
    std::istringstream in(*text);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr));
    const Json::Value& hints = root["Txt"];
    ASSERT_TRUE(hints.isArray());

    std::set<int> own;
    int general = 0;
    for (const auto& h : hints) {
        const int written_for = h["guankaid_1"].asInt();
        const int opens_at = h["guankaid_2"].asInt();
        // Positions 1 to 14 are chapter one. A hint written for a level counts if it is open by
        // then: one written for 5 but open from 6 would not be kept at level 5.
        if (written_for >= 1 && written_for <= 14 && opens_at <= written_for) {
            own.insert(written_for);
        }
        if ((written_for < 1 || written_for > 14) && opens_at == 1) {
            ++general;
        }
    }
    for (int level = 1; level <= 14; ++level) {
        EXPECT_TRUE(own.count(level)) << "level 1-" << level << " has no hint of its own";
    }
    EXPECT_GE(general, 3) << "hints for every level";

    auto hud = eng::LayoutReader::load("ui/FightMain.json");
    ASSERT_TRUE(hud);
    auto* label = eng::findWidget<eng::Text>(hud.get(), "Label_fight_tishi");
    auto* plate = eng::findWidget<eng::Widget>(hud.get(), "img_tishi_bg");
    ASSERT_TRUE(label && plate);
    ASSERT_EQ(label->getPosition(), plate->getPosition());
    const float room = plate->getContentSize().width - 24; // clear of the rounded ends
    for (const auto& h : hints) {
        label->setString(h["txt"].asString());
        EXPECT_LE(label->getContentSize().width, room) << "hint " << h["id"].asInt() << " is too long for the plate";
        EXPECT_LE(label->getContentSize().height, plate->getContentSize().height) << h["id"].asInt();
    }
}

// The dialog drawn over a battle of the shipped game: the battle dimmed all
// around, the panel and its buttons over it. LB_PAUSE_SHOT keeps the picture.
TEST_F(ShippedHints, ThePauseDialogIsDrawnOverTheDimmedBattle)
{
    SqliteData().check_db();
    // createScene takes no arguments, so the level comes from these statics and has to be set
    // first.
    FightScene::zhangjie = 1;
    FightScene::guanka = 2;
    FightScene::guanka_path = "guanka/levelSold1-2.json";
    runScene(FightScene::createScene());
    auto* scene = dynamic_cast<FightScene*>(director().getRunningScene()->getChildren().front().get());
    ASSERT_NE(scene, nullptr);
    director().setView(eng::View::create("pause", {1280, 800}));
    // Saves the frame and decodes it again. An unreadable file gives an empty image, which the
    // assertions on both pictures catch before a pixel is read.
    auto shot = [this](const std::string& name) {
        const std::string path = writableDir() + name;
        EXPECT_TRUE(platform().saveScreenshot(path));
        auto bytes = director().getFileUtils().readBytes(path);
        return bytes ? eng::Image::decode(*bytes) : eng::Image{};
    };
    // The loadout closed and the battle under way, as when the button can be reached.
    eng::Node* container = scene->getChildByName("Fight_fb_layer");
    for (const auto& child : container->getChildren()) {
        if (dynamic_cast<FightPeiZhiLayer*>(child.get())) {
            child->setVisible(false);
        }
    }
    scene->get_ui1_layer()->setVisible(true);
    // The hint line at its longest, for whoever looks at the picture.
    std::string longest;
    for (const auto& hint : scene->get_tishi_list()) {
        longest = hint.size() > longest.size() ? hint : longest;
    }
    dynamic_cast<eng::Text*>(scene->get_fight_ui()->findDescendantByName("Label_fight_tishi"))->setString(longest);
    const eng::Image open = shot("battle.png");
    scene->pause_game(nullptr, eng::Widget::TouchEventType::Ended);
    ASSERT_NE(scene->getChildByName("LayerPause"), nullptr);
    const eng::Image paused = shot("paused.png");
    ASSERT_FALSE(open.empty());
    ASSERT_EQ(open.width, paused.width);
    if (const char* keep = std::getenv("LB_PAUSE_SHOT"); keep && *keep) {
        paused.savePng(keep);
        open.savePng(std::string(keep) + ".battle.png");
    }
    // Sums the three colour bytes of a pixel, 0 to 765. Image rows run from the top while y points
    // up, so the row is height - 1 - y: in a 1280 by 800 picture, (100, 400) is in row 399 and
    // starts at byte (399 * 1280 + 100) * 4 = 2043280. The point has to lie inside the image.
    auto brightness = [](const eng::Image& image, int x, int y) {
        const size_t at =
            (static_cast<size_t>(image.height - 1 - y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
        return image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2];
    };
    // Outside the panel: the battle, dimmed (points with y up).
    for (const eng::Vec2 p : {eng::Vec2{100, 400}, eng::Vec2{1180, 200}, eng::Vec2{640, 40}, eng::Vec2{640, 760}}) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        // If the battle has 400 here, the dialog must bring it below 300 and keep it above 80. A
        // black point would pass neither check, so the points have to fall on something lit.
        EXPECT_LT(brightness(paused, x, y), brightness(open, x, y) * 3 / 4) << x << "," << y;
        EXPECT_GT(brightness(paused, x, y), brightness(open, x, y) / 5) << x << "," << y << " still shows through";
    }
    // The panel and each button are drawn where they take their touches.
    for (const char* name :
         {"img_pause_panel", "Button_continue", "Button_goHome", "Button_sound_ok", "Button_sound_no"}) {
        eng::Node* node = scene->getChildByName("LayerPause")->findDescendantByName(name);
        ASSERT_NE(node, nullptr) << name;
        const eng::Vec2 c = worldCenterOf(*node);
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        EXPECT_GT(brightness(paused, x, y), 150) << name << " is not drawn at " << x << "," << y;
    }
}

} // namespace
