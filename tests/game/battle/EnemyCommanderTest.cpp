/*
 * Drives the enemy commander of a battle through its settings and checks what it places, when, on
 * which lane and what it logs. The fixture holds the settings as a JSON value that starts out with
 * the commander idle; a test changes the entries it needs, writes the file and then builds a
 * SmartConfig or a battle from it, so the write has to come first. Most battle tests stop the
 * battle's clocks, advance them by hand, call smart_enemy() and compare the running count of
 * placed units. The engine clock is pinned as well, because the draws of type and lane follow its
 * second.
 */
#include "engine/base/Clock.h"
#include "game/battle/FightScene.h"
#include "game/battle/GameChance.h"
#include "game/battle/SmartConfig.h"
#include "tests/game/battle/BattleFixture.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

namespace {

using battle_testing::BattleTest;

using Texts = std::vector<std::string>;

// A fixed start for the engine clock, so that the draws come out the same on every run.
constexpr std::time_t kSomeSecond = 1700000000;

// Pixel rows of the lanes, as the deploy code takes them.
constexpr int kLaneY[] = {250, 350, 450, 550};

// The test framework builds a fresh fixture for each test, so entries changed in config never leak
// into another test. Within one test they do carry over from case to case, which is why some loops
// put an entry back.
class EnemyCommander : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // A commander that does nothing unless a test says otherwise: every
        // threshold used up, no first deployment, crowding out of reach.
        config["firstChubingTime"] = -1;
        // An answered threshold is overwritten with "-1", so a list that starts as "-1" looks
        // already used up and its rule stays silent.
        config["liangcaoMachineNum"] = "-1";
        config["liaogcaoNum"] = "1500";
        config["fangyutaHP"] = "-1";
        config["playerCityHp"] = "500";
        config["enemyCityHp"] = "-1";
        // A lane is crowded when it holds more soldiers than the threshold, and no test here
        // places anywhere near 100.
        config["xLinePlayerSoldNum"] = "100";
        // The cap for the periodic unit, written as a number while most of the other entries are
        // texts.
        config["enemySoldNum"] = 10;
        config["fightTime"] = "120";
        // One weight per lane, from lane 1 to lane 4. Equal weights make the four lanes equally
        // likely.
        config["difficultOneJl"] = "25,25,25,25";
        config["difficultTwoJl"] = "25,25,25,25";
        config["difficultThreeJl"] = "25,25,25,25";
        // Paired by position with the unlock levels in the next entry: type 0 unlocks at 1, type 1
        // at 10, type 2 at 30. At level 1-7 the pool is therefore 0 and 1, the second being the
        // next one to come.
        config["guankaDuiYingSold"] = "0,1,2";
        config["SoldDuiYingGuanka"] = "1,10,30";
        eng::Clock::set(kSomeSecond);
    }

    // The commander's settings go to the writable copy, which wins over the shipped file.
    void writeConfig() const
    {
        std::filesystem::create_directories(writableDir() + "data");
        // Truncating drops the settings of an earlier case. The stream closes when the function
        // returns, so the file is complete before anything reads it.
        std::ofstream out(writableDir() + "data/smartConfig.json", std::ios::trunc);
        out << Json::writeString(Json::StreamWriterBuilder(), config);
    }

    // A battle of the level with the loadout confirmed and its clocks stopped, so
    // that the test drives every tick itself.
    FightScene* quietBattle(int chapter, int level)
    {
        // The battle reads the settings while it is being set up, so they must be on disk before
        // startBattle.
        writeConfig();
        FightScene* scene = startBattle(chapter, level, {0, 1});
        // A battle that did not start is passed on as null, and the calling test asserts on it.
        if (scene) {
            scene->stop_clocks();
        }
        return scene;
    }

    // Enemy soldiers on the field, in placing order.
    std::vector<const FightSold*> enemySoldiers() const
    {
        // The pointers are borrowed from the battle's unit list and must not outlive the units.
        // Tests that compare sizes take a count beforehand, so that enemies already on the field
        // do not matter.
        std::vector<const FightSold*> out;
        for (const auto& unit : battle()->get_fight_sold_vector()) {
            if (unit->get_sold_type() == 1) {
                out.push_back(unit.get());
            }
        }
        return out;
    }

    // Finds the first unit with the id, on the given lane or, with the default -1, on whichever
    // lane comes first. Returns null when nothing matches.
    FightSold* unitWithId(int id, int lane = -1) const
    {
        for (const auto& unit : battle()->get_fight_sold_vector()) {
            if (unit->get_soldid() == id && (lane < 0 || unit->get_line() == lane)) {
                return unit.get();
            }
        }
        return nullptr;
    }

    // Card 1 of the loadout is a soldier, card 0 the provision machine.
    void placeSoldiers(int lane, int n) const
    {
        for (int i = 0; i < n; ++i) {
            // The lane runs from 1 to 4, hence the shift by one into the row table. A failed
            // assertion leaves only this helper; the calling test is marked as failed but carries
            // on.
            ASSERT_TRUE(battle()->CreateSoldMove(nullptr, 1, kLaneY[lane - 1], 0));
        }
    }

    Json::Value config;
};

// Keeps the order of the pool, so comparing the result checks the order of the types as well as
// their presence.
std::vector<int> idsOf(const std::vector<eng::RefPtr<Sold>>& pool)
{
    std::vector<int> ids;
    ids.reserve(pool.size());
    for (const auto& type : pool) {
        ids.push_back(type->get_soldid());
    }
    return ids;
}

// The pool runs from the first type through the first one whose unlock level is at or above the
// current level. Level 2-3 counts as 17: with unlocks 1,10,20 the entry 20 is the first to reach
// it, so all three types are in; with 1,10,17,30 the entry 17 already does, and the type for 30
// stays out.
TEST_F(EnemyCommander, ThePoolHoldsTheTypesUnlockedUpToTheLevelAndTheNextOne)
{
    const struct {
        int chapter, level;
        const char* unlock;
        const char* units;
        std::vector<int> pool;
    } cases[] = {
        {2, 3, "1,10,17,30", "3,4,5,6", {3, 4, 5}}, // g 17 unlocks exactly at 17
        {2, 3, "1,10,20", "3,4,5", {3, 4, 5}},      // the first later unlock comes along
        {2, 3, "1,10,16", "3,4,5", {}},             // nothing unlocks at 17 or later
        {2, 3, "1,10,20", "3,4", {3, 4}},           // fewer types than unlock levels
        {1, 1, "1,10,20", "3,4,5", {3}},
        {1, 7, "1,7,9", "8,45,9", {8}}, // an unknown type is left out
    };
    for (const auto& c : cases) {
        config["SoldDuiYingGuanka"] = c.unlock;
        config["guankaDuiYingSold"] = c.units;
        writeConfig();
        // No battle is needed here: the object reads the file when it is built, and the pool is
        // made by the separate call that follows.
        SmartConfig commander("data/smartConfig.json");
        commander.create_emery_sold_zn_vector(c.chapter, c.level);
        const auto pool = commander.get_emery_sold_zn_vector();
        EXPECT_EQ(idsOf(pool), c.pool) << c.chapter << "-" << c.level << " " << c.unlock << " / " << c.units;
        for (const auto& type : pool) {
            EXPECT_EQ(type->get_sold_type(), 1) << "the pool holds enemy soldiers";
            EXPECT_EQ(type->get_sold_level(), 0);
        }
    }
    // The log is not cleared between the cases, so this line can be looked for after the loop.
    // Only the last case names type 45.
    EXPECT_TRUE(logged("unknown unit id 45 in guankaDuiYingSold"));
}

TEST_F(EnemyCommander, TheBattleBuildsThePoolOfItsOwnLevel)
{
    config["SoldDuiYingGuanka"] = "1,10,17,30";
    config["guankaDuiYingSold"] = "3,4,5,6";
    writeConfig();
    // Opened without handing over a loadout, so the pool has to exist before the player has chosen
    // any cards.
    FightScene* scene = openBattle(2, 3);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->get_smart_config(), nullptr);
    EXPECT_EQ(idsOf(scene->get_smart_config()->get_emery_sold_zn_vector()), (std::vector<int>{3, 4, 5}));
    // The first periodic deployment is due at 10 and the next ones 40 apart, which gives the 10,
    // 50 and 90 that the crowding test waits for.
    EXPECT_EQ(scene->get_smart_config()->get_nextChubingTime(), 10);
    EXPECT_EQ(scene->get_smart_config()->get_chubingSepTime(), 40);
}

// Each case is a script of ticks for one rule. A threshold that has been answered turns into "-1"
// and cannot answer again, even though the condition still holds on the next tick. The rules
// differ in pace: the city answers one threshold a tick, while machines and towers answer all that
// match at once. With tower thresholds 250,100, health 200 brings one unit, health 50 a second,
// and the death of the tower on lane 1 two more in a single tick.
TEST_F(EnemyCommander, EachThresholdAnswersOnceWithOneUnit)
{
    struct Step {
        // May be empty, for a tick on which nothing changes; the loop checks before calling it.
        std::function<void(FightScene&)> change; // before the tick
        int placed;                              // commander units after the tick, in all
    };
    const struct {
        const char* what;
        const char* key;
        const char* value;
        std::vector<Step> steps;
        // Reads back the list the rule works on, to show which thresholds are used up and which
        // are left.
        std::function<Texts(SmartConfig&)> list;
        Texts left;
    } cases[] = {
        {"the enemy city falls past two thresholds in one blow: one answer a tick",
         "enemyCityHp",
         "800,500",
         {{[](FightScene& s) { s.get_fight_sold_vector()[1]->set_hp(1000); }, 0},
          {[](FightScene& s) { s.get_fight_sold_vector()[1]->set_hp(450); }, 1},
          {nullptr, 2},
          {nullptr, 2}},
         [](SmartConfig& c) { return c.get_enemyCityHp(); },
         {"-1", "-1"}},
        {"two equal machine counts answer in the same tick",
         "liangcaoMachineNum",
         "1,1,2",
         {{nullptr, 0}, {[](FightScene& s) { ASSERT_TRUE(s.CreateSoldMove(nullptr, 0, 350, 800)); }, 2}, {nullptr, 2}},
         [](SmartConfig& c) { return c.get_liangcaoMachineNum(); },
         {"-1", "-1", "2"}},
        {"a tower answers every threshold above its health, on its own lane's list",
         "fangyutaHP",
         "250,100",
         {{nullptr, 0},
          {[this](FightScene&) { unitWithId(304, 3)->set_hp(200); }, 1},
          {[this](FightScene&) { unitWithId(304, 3)->set_hp(50); }, 2},
          {[this](FightScene&) { unitWithId(304, 1)->set_yes_dead_no(1); }, 4},
          {nullptr, 4}},
         [](SmartConfig& c) { return c.get_fangyutaHP_line_three(); },
         {"-1", "-1"}},
    };
    // The tower case has to stay last, because the checks after the loop look at the battle it
    // leaves behind.
    for (const auto& c : cases) {
        config[c.key] = c.value;
        FightScene* scene = quietBattle(1, 7);
        ASSERT_NE(scene, nullptr) << c.what;
        const size_t before = enemySoldiers().size();
        for (size_t t = 0; t < c.steps.size(); ++t) {
            if (c.steps[t].change) {
                c.steps[t].change(*scene);
            }
            scene->smart_enemy();
            EXPECT_EQ(scene->get_commander_enemies_placed(), c.steps[t].placed) << c.what << ", tick " << t;
        }
        // The commander's own count must agree with the soldiers really on the field. The last
        // step holds the total, not an increment.
        EXPECT_EQ(enemySoldiers().size(), before + static_cast<size_t>(c.steps.back().placed)) << c.what;
        EXPECT_EQ(c.list(*scene->get_smart_config()), c.left) << c.what;
        EXPECT_EQ(scene->get_yes_xiangyu_enemy_no(), 0) << "commander units do not count as the enemy's coming";
        // Silences this rule again, so that the next case's battle answers to its own rule alone.
        config[c.key] = "-1";
    }
    // The towers of lanes 2 and 4 stood untouched: their lists are whole.
    EXPECT_EQ(battle()->get_smart_config()->get_fangyutaHP_line_two(), (Texts{"250", "100"}));
    EXPECT_EQ(battle()->get_smart_config()->get_fangyutaHP_line_four(), (Texts{"250", "100"}));
}

// The same five seconds are played with and without a soldier of the player on the field. Five
// seconds end before the first periodic deployment at 10, so a unit that appears can only be the
// first deployment.
TEST_F(EnemyCommander, TheFirstDeploymentComesOnlyToAPlayerWhoHasPlacedNothing)
{
    config["firstChubingTime"] = 2;
    for (const bool player_placed : {false, true}) {
        FightScene* scene = quietBattle(1, 7);
        ASSERT_NE(scene, nullptr);
        if (player_placed) {
            placeSoldiers(1, 1);
        }
        std::vector<int> placed;
        for (int second = 1; second <= 5; ++second) {
            // The clocks are stopped, so each second is advanced by hand and followed by exactly
            // one commander tick.
            scene->Jishiqi(1.0f);
            ASSERT_EQ(scene->get_fight_second(), second);
            scene->smart_enemy();
            placed.push_back(scene->get_commander_enemies_placed());
        }
        if (player_placed) {
            EXPECT_EQ(placed, (std::vector<int>{0, 0, 0, 0, 0}));
            // The setting is not used up when the player got there first: it keeps its 2 instead
            // of turning into -1.
            EXPECT_EQ(scene->get_smart_config()->get_firstChubingTime(), 2);
        } else {
            // Strictly after second 2, and once.
            EXPECT_EQ(placed, (std::vector<int>{0, 0, 1, 1, 1}));
            EXPECT_EQ(scene->get_smart_config()->get_firstChubingTime(), -1);
        }
    }
}

// Unlike the other thresholds, crowding ones are not used up and answer again at each period. With
// thresholds 1,2 a lane of three soldiers brings two units, a lane of two brings one and a lane of
// one brings none, so each period adds three. A cap of 100 lets the periodic unit come too, making
// four; a cap of 0 holds back only that one.
TEST_F(EnemyCommander, CrowdedLanesAreAnsweredOnThemAtEveryPeriodWhateverTheCap)
{
    config["xLinePlayerSoldNum"] = "1,2";
    const struct {
        int cap;
        int per_period; // crowding answers plus the periodic unit when under the cap
    } cases[] = {{0, 3}, {100, 4}};
    for (const auto& c : cases) {
        config["enemySoldNum"] = c.cap;
        FightScene* scene = quietBattle(1, 7);
        ASSERT_NE(scene, nullptr);
        placeSoldiers(2, 3); // more than both thresholds
        placeSoldiers(4, 2); // more than the first only
        placeSoldiers(1, 1); // crowds nothing
        std::vector<std::pair<float, int>> changes;
        int last = 0;
        // Stopping at 100 takes in the periods at 10, 50 and 90 and ends well before the next one
        // at 130.
        while (scene->get_fight_time() < 100) {
            scene->fight_jishiqi(0.1f);
            scene->smart_enemy();
            // Only changes of the total are recorded, with their time, so a unit placed between
            // two periods would show up as an extra entry.
            if (scene->get_commander_enemies_placed() != last) {
                last = scene->get_commander_enemies_placed();
                changes.emplace_back(scene->get_fight_time(), last);
            }
        }
        ASSERT_EQ(changes.size(), 3u) << "periods at 10, 50 and 90, nothing between; cap " << c.cap;
        const float periods[] = {10, 50, 90};
        for (size_t p = 0; p < 3; ++p) {
            // Time moves in steps of 0.1, so a period may be noticed up to one step late; the rest
            // allows for float rounding.
            EXPECT_NEAR(changes[p].first, periods[p], 0.11f);
            EXPECT_EQ(changes[p].second, c.per_period * static_cast<int>(p + 1)) << "cap " << c.cap;
        }
        // With the higher cap the periodic unit lands on a drawn lane and would blur the order
        // checked here.
        if (c.cap == 0) {
            // Threshold by threshold, lane by lane: 1 crowds lanes 2 and 4, 2 crowds lane 2.
            std::vector<int> lanes;
            for (const FightSold* unit : enemySoldiers()) {
                lanes.push_back(unit->get_line());
            }
            EXPECT_EQ(lanes, (std::vector<int>{2, 4, 2, 2, 4, 2, 2, 4, 2}));
        }
    }
}

// What counts is the level within its chapter, not the overall number: 2-6 places nothing although
// it comes later than 1-7, which does.
TEST_F(EnemyCommander, TheHookPlacesAPoolUnitOnItsLaneFromTheSeventhLevelOn)
{
    const struct {
        int chapter, level;
        int placed;
    } cases[] = {{1, 5, 0}, {2, 6, 0}, {1, 7, 1}, {2, 7, 1}};
    for (const auto& c : cases) {
        FightScene* scene = quietBattle(c.chapter, c.level);
        ASSERT_NE(scene, nullptr);
        const size_t before = enemySoldiers().size();
        scene->createEnemys(0, 3);
        EXPECT_EQ(scene->get_commander_enemies_placed(), c.placed) << c.chapter << "-" << c.level;
        ASSERT_EQ(enemySoldiers().size(), before + static_cast<size_t>(c.placed));
        if (c.placed > 0) {
            EXPECT_EQ(enemySoldiers().back()->get_line(), 3);
            // The hook was given pool position 0, so the unit must be of the pool's first type.
            EXPECT_EQ(enemySoldiers().back()->get_soldid(), scene->get_smart_config()->commander().pool().front());
        }
    }
    clearLog();
    // This is still the battle of the last case, where one unit already stands. The settings list
    // three types, so position 5 lies outside the pool: the count stays at 1 and a line is logged.
    battle()->createEnemys(5, 1);
    EXPECT_EQ(battle()->get_commander_enemies_placed(), 1);
    EXPECT_TRUE(logged("the enemy commander has no unit at pool position 5"));
}

TEST_F(EnemyCommander, DeploymentsWithinOneSecondAgreeOnTypeAndLane)
{
    // Seven unlock levels up to the current one put all seven types into the pool, so agreement
    // between the units is not forced by a lack of choice.
    config["SoldDuiYingGuanka"] = "1,2,3,4,5,6,7";
    config["guankaDuiYingSold"] = "0,1,2,3,4,5,6";
    // Four lanes with a tower each and two thresholds per tower, all far above the towers' health.
    config["fangyutaHP"] = "100000,100000"; // eight answers in one tick
    FightScene* scene = quietBattle(1, 7);
    ASSERT_NE(scene, nullptr);
    scene->smart_enemy();
    const auto placed = enemySoldiers();
    ASSERT_EQ(placed.size(), 8u);
    for (const FightSold* unit : placed) {
        EXPECT_EQ(unit->get_soldid(), placed.front()->get_soldid());
        EXPECT_EQ(unit->get_line(), placed.front()->get_line());
    }

    // Another second, another draw: over a minute both the type and the lane vary.
    SmartConfig& commander = *scene->get_smart_config();
    std::set<int> types;
    std::set<int> lanes;
    for (int s = 0; s < 60; ++s) {
        // Moving the clock on by one second is what allows a different draw; without it each round
        // would repeat the first.
        eng::Clock::set(kSomeSecond + s);
        types.insert(commander.create_which_zn_sold());
        lanes.insert(commander.create_which_diffichult());
    }
    EXPECT_GT(types.size(), 1u);
    EXPECT_GT(lanes.size(), 1u);
    // Types 0 to 6 stand at positions 0 to 6 here, so 6 is the upper bound for an id and for a
    // position alike.
    EXPECT_LE(*types.rbegin(), 6);
    EXPECT_GE(*lanes.begin(), 1);
    EXPECT_LE(*lanes.rbegin(), 4);
}

// The weights need not add up to 100. With 0,3,3 lane 1 is never drawn, lanes 2 and 3 are equally
// likely, and lane 4 has no weight and is left out. A table with too many weights, a negative one,
// no numbers or nothing but zeros is dropped as a whole, and all four lanes are drawn evenly.
TEST_F(EnemyCommander, LaneTablesPickByTheirWeightsOrFallBackToAnyLane)
{
    const struct {
        const char* table;
        std::set<int> allowed;
        bool fallback;
    } cases[] = {
        {"0,0,0,7", {4}, false},         {"0,9", {2}, false}, // a short table never yields the lanes it lacks
        {"0,3,3", {2, 3}, false},        {"1,1,1,1,1", {1, 2, 3, 4}, true}, // more than four weights
        {"0,0,0,0", {1, 2, 3, 4}, true}, {"a,b,c,d", {1, 2, 3, 4}, true},
        {"-5,10", {1, 2, 3, 4}, true},   {"", {1, 2, 3, 4}, true},
    };
    for (const auto& c : cases) {
        // All three tables get the same text, so the outcome does not depend on which of them a
        // draw uses.
        for (const char* key : {"difficultOneJl", "difficultTwoJl", "difficultThreeJl"}) {
            config[key] = c.table;
        }
        writeConfig();
        // Cleared for each table, since the fallback is reported while the settings are read and
        // an earlier line would be mistaken for this one.
        clearLog();
        SmartConfig commander("data/smartConfig.json");
        EXPECT_EQ(logged("lanes are drawn evenly instead"), c.fallback) << "table \"" << c.table << "\"";
        std::set<int> seen;
        for (int s = 0; s < 200; ++s) {
            eng::Clock::set(kSomeSecond + s);
            seen.insert(commander.create_which_diffichult());
        }
        // Comparing whole sets checks both directions: no forbidden lane turned up, and each
        // allowed one did within the 200 draws.
        EXPECT_EQ(seen, c.allowed) << "table \"" << c.table << "\"";
    }
}

TEST_F(EnemyCommander, AnEmptyPoolPlacesNothingSaysSoOnceAndTheBattleGoesOn)
{
    config["SoldDuiYingGuanka"] = "1,2"; // nothing unlocks at level 7 or later
    // Both values lie above the city's health at the start, so the rule has something to answer
    // from the first tick.
    config["enemyCityHp"] = "5000,4000";
    // A single soldier is more than 0, so lane 3 counts as crowded when the period comes.
    config["xLinePlayerSoldNum"] = "0";
    FightScene* scene = quietBattle(1, 7);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->get_smart_config()->get_emery_sold_zn_vector().empty());
    EXPECT_EQ(scene->get_smart_config()->create_which_zn_sold(), -1);
    placeSoldiers(3, 1);
    clearLog();
    // 120 steps of 0.1 make 12 seconds, enough to pass the periodic deployment at 10 as well.
    for (int t = 0; t < 120; ++t) {
        scene->fight_jishiqi(0.1f);
        scene->smart_enemy();
    }
    // Thresholds are used up even though no unit could be placed for them, so they do not come
    // back on later ticks.
    EXPECT_EQ(scene->get_smart_config()->get_enemyCityHp(), (Texts{"-1", "-1"}));
    EXPECT_EQ(scene->get_commander_enemies_placed(), 0);
    EXPECT_EQ(countLogged("the enemy commander has no unit for level 1-7"), 1);
    // The waves do not depend on the commander's pool: once the clocks run again, the first one
    // still arrives.
    scene->start_clocks();
    EXPECT_TRUE(stepUntil([scene] { return scene->get_wave_enemies_placed() == 1; }, 12));
}

TEST_F(EnemyCommander, ListsWithoutANumberInAnEntryHoldNoThresholdThere)
{
    config["liangcaoMachineNum"] = "2,"; // no machine: a blank entry must not read as 0
    // The gap between the two commas is dropped rather than kept as a threshold, leaving 5 and 6.
    config["xLinePlayerSoldNum"] = "5,,6";
    config.removeMember("enemyCityHp");
    config.removeMember("fangyutaHP");
    FightScene* scene = quietBattle(1, 7);
    ASSERT_NE(scene, nullptr);
    placeSoldiers(1, 1);
    SmartConfig& commander = *scene->get_smart_config();
    EXPECT_EQ(commander.get_liangcaoMachineNum(), Texts{"2"});
    EXPECT_EQ(commander.get_xLinePlayerSoldNum(), (Texts{"5", "6"}));
    EXPECT_TRUE(commander.get_enemyCityHp().empty());
    EXPECT_TRUE(commander.get_fangyutaHP_line_one().empty());
    EXPECT_TRUE(logged("has no enemyCityHp"));
    // A cap of 0 keeps the periodic unit away. One soldier is below the thresholds 5 and 6 but
    // would crowd a lane if a blank entry were read as 0, and that would show in the count.
    commander.set_enemySoldNum(0);
    commander.set_nextChubingTime(-1);
    scene->smart_enemy();
    EXPECT_EQ(scene->get_commander_enemies_placed(), 0);
    // Setting an entry that is not there changes nothing.
    commander.set_enemyCityHp("-1", 0);
    // The list holds a single entry, so index 3 is past its end; the setter must neither write
    // there nor grow the list.
    commander.set_liaocaoMachineNum("-1", 3);
    EXPECT_EQ(commander.get_liangcaoMachineNum(), Texts{"2"});
}

TEST_F(EnemyCommander, ABrokenSettingsFileIsSaidAndTheBattleGoesOn)
{
    const struct {
        const char* text;
        const char* said;
        Texts city;
        size_t placed; // by a tick at second 100 over an empty field
    } cases[] = {
        // Cut short: the shipped copy is read instead.
        {"{\"enemyCityHp\": \"800", "damaged", {"2400", "1600", "800"}, 11},
        // Not an object, or keys of the wrong kind: those rules never fire, and with
        // no unit lists the pool is empty.
        {"[1, 2, 3]", "has no enemyCityHp", {}, 0},
        {R"({"enemyCityHp": 800, "fangyutaHP": [1, 2], "enemySoldNum": "many", "difficultOneJl": {}})",
         "is not a text",
         {"800"},
         0},
    };
    for (const auto& c : cases) {
        // Writes the good settings first, which also makes sure the directory exists, before the
        // broken text replaces them.
        writeConfig();
        {
            // The inner block closes the stream, so the text is on disk before the settings are
            // read.
            std::ofstream out(writableDir() + "data/smartConfig.json", std::ios::trunc);
            out << c.text;
        }
        clearLog();
        SmartConfig commander("data/smartConfig.json");
        EXPECT_TRUE(logged(c.said)) << c.text;
        EXPECT_TRUE(logged("smartConfig.json")) << "the lines name the file: " << c.text;
        // A bare number where a text is expected still gives one entry: 800 becomes a list with
        // "800".
        EXPECT_EQ(commander.get_enemyCityHp(), c.city) << c.text;
        commander.create_emery_sold_zn_vector(1, 7);
        GameChance chance;
        // Ticks the commander directly on an empty census, so the result is the list of placements
        // it asks for and no field is involved. In the last case the threshold 800 is there, yet
        // with an empty pool nothing is asked for.
        EXPECT_EQ(commander.commander().tick(Census{}, {100, 100.0f, false}, chance).placements.size(), c.placed)
            << c.text;
    }
    // A battle on the last of them starts and its commander ticks.
    FightScene* scene = startBattle(1, 7, {0, 1});
    // Started with startBattle directly, because quietBattle would write the good settings over
    // the broken file.
    ASSERT_NE(scene, nullptr);
    scene->smart_enemy();
    // The entry was the text "many", which is no number, so the cap is taken as 0.
    EXPECT_EQ(scene->get_smart_config()->get_enemySoldNum(), 0);
}

TEST_F(EnemyCommander, ACommandedUnitIsAWholeEnemyCountedApartFromTheWaves)
{
    config["SoldDuiYingGuanka"] = "1,30";
    config["guankaDuiYingSold"] = "27,0"; // a type with two passive skills
    config["enemyCityHp"] = "5000";
    FightScene* scene = quietBattle(1, 7);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(idsOf(scene->get_smart_config()->get_emery_sold_zn_vector()), (std::vector<int>{27, 0}));
    // With one type left in the pool the draw has no choice, and the unit examined below is
    // certain to be type 27.
    config["guankaDuiYingSold"] = "27";
    writeConfig();
    FightScene* single = quietBattle(1, 7);
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(idsOf(single->get_smart_config()->get_emery_sold_zn_vector()), (std::vector<int>{27}));
    // Taken before the tick, because the new unit's name carries the next number after this count.
    const int before = single->get_enemy_fight_sold_count();
    single->smart_enemy();
    ASSERT_EQ(single->get_commander_enemies_placed(), 1);
    // Units are appended as they are placed, so the last one is the commander's.
    const FightSold& unit = *single->get_fight_sold_vector().back();
    EXPECT_EQ(unit.get_soldid(), 27);
    EXPECT_EQ(unit.get_type(), 1);
    EXPECT_EQ(unit.get_sold_type(), 1);
    EXPECT_EQ(unit.get_fight_name(), "enemy" + std::to_string(before + 1));
    EXPECT_FLOAT_EQ(unit.get_fight_sold()->getPositionX(), single->get_map_width() - 300);
    EXPECT_FLOAT_EQ(unit.get_fight_sold()->getPositionY(), FightScene::change_line_line_to_pix(unit.get_line()));
    EXPECT_NE(unit.get_mini_sold(), nullptr);
    EXPECT_NE(unit.get_hp_jdt(), nullptr);
    // Its passive skills' effects, each with the trigger type at its own position
    // (skill 3: types 2,7 for effects 3,5; skill 5: type 8 for effect 17).
    ASSERT_EQ(unit.buff_count(), 3u);
    // The ids read back are one lower than the effect numbers in the data: 3, 5 and 17 appear as
    // 2, 4 and 16. The trigger types 2, 7 and 8 are kept as they are.
    EXPECT_EQ(unit.buff_at(0)->get_effect_id(), 2);
    EXPECT_EQ(unit.buff_at(1)->get_effect_id(), 4);
    EXPECT_EQ(unit.buff_at(2)->get_effect_id(), 16);
    EXPECT_EQ(unit.trigger_at(0), 2);
    EXPECT_EQ(unit.trigger_at(1), 7);
    EXPECT_EQ(unit.trigger_at(2), 8);
    EXPECT_EQ(unit.state_at(0), 2) << "an effect for the struck never acts on its owner";
    EXPECT_EQ(unit.state_at(1), 0);
    EXPECT_EQ(single->get_wave_enemies_placed(), 0);
    EXPECT_EQ(single->get_yes_xiangyu_enemy_no(), 0);

    // The wave of second 10 is counted on its own side.
    single->start_clocks();
    ASSERT_TRUE(stepUntil([single] { return single->get_fight_second() == 10; }, 12));
    EXPECT_EQ(single->get_wave_enemies_placed(), 1);
    // Only now does the enemy count as having come, which the commander's unit did not bring about
    // earlier.
    EXPECT_EQ(single->get_yes_xiangyu_enemy_no(), 1);
}

} // namespace
