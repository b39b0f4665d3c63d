// The enemy commander's rules, with no scene: the census, each rule's trigger and
// answer, the pool, the draws and the levels that place nothing.
#include "game/battle/model/Commander.h"
#include "game/battle/model/Census.h"
#include "game/battle/model/CommanderDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Draws that are known in advance: the weight table `table`, the pool entry
// `item` (modulo the pool), and the heaviest lane of a table. Every call is kept.
class ScriptedChance : public Chance {
public:
    // The answer ignores the bounds; they are written into the call record, so a test can still
    // check which range was asked for.
    int number(int low, int high) override
    {
        calls.push_back("number " + std::to_string(low) + ".." + std::to_string(high));
        return table;
    }
    // The index wraps round: item 5 in a pool of three gives 5 % 3 = 2, the last entry. The list
    // must not be empty, because the modulo is taken by its size.
    int pick(const std::vector<int>& items) override
    {
        calls.push_back("pick of " + std::to_string(items.size()));
        return items[static_cast<std::size_t>(item) % items.size()];
    }
    // The position of the largest weight is used as the index into the items, so the two lists
    // have to line up. Of equal weights the first one wins. Weights {0, 0, 5, 0} over lanes 1 to 4
    // give lane 3.
    int pick_weighted(const std::vector<int>& items, const std::vector<int>& weights) override
    {
        calls.push_back("weighted of " + std::to_string(items.size()));
        const auto heaviest = std::max_element(weights.begin(), weights.end()) - weights.begin();
        return items[static_cast<std::size_t>(heaviest)];
    }

    int table = 1;
    int item = 0;
    // Kept in the order the calls came, which lets tests check the sequence of draws as well as
    // their number.
    std::vector<std::string> calls;
};

// A commander of level 1-7 with a pool of three types that does nothing unless a
// case says otherwise: no first deployment, no thresholds, crowding out of reach.
Commander quietCommander(int chapter = 1, int level = 7)
{
    Commander c;
    // Starting with the rule already marked as used up keeps it silent for the whole test.
    c.settings.first_deployment_after = CommanderSettings::kUsedUp;
    // The full field below counts no enemy soldier, so this cap leaves room for the periodic unit
    // unless a case changes either number.
    c.settings.enemy_soldier_cap = 10;
    // The scripted draw takes table 1 by default, whose heaviest entry is the third, so unforced
    // placements land on lane 3. The others are a one-lane table and an empty one.
    c.settings.lane_tables = {std::vector<int>{0, 0, 5, 0}, std::vector<int>{9}, std::vector<int>{}};
    c.set_pool(chapter, level, {10, 12, 14});
    return c;
}

// A field with both cities and the four enemy towers at full health.
Census fullField()
{
    Census census;
    // The cities stand on lane 100, outside lanes 1 to 4, so they never enter the per-lane counts.
    census.count(Census::kPlayerCity, 3, 100, 3000);
    census.count(Census::kEnemyCity, 3, 100, 3000);
    for (int lane = 1; lane <= 4; ++lane) {
        // 1000 is above the tower thresholds most tests use, so a tower answers nothing until a
        // test lowers its health.
        census.count(Census::kEnemyTower, Census::kBuilding, lane, 1000);
    }
    return census;
}

// The order of the placements is kept, because the crowding test checks which answer came first.
std::vector<int> lanesOf(const std::vector<CommanderPlacement>& placements)
{
    std::vector<int> lanes;
    lanes.reserve(placements.size());
    for (const auto& p : placements) {
        lanes.push_back(p.lane);
    }
    return lanes;
}

} // namespace

TEST(CommanderCensus, CountsTheLivingByIdKindAndLane)
{
    struct Unit {
        int soldid, kind, lane, hp;
    };
    const struct {
        const char* what;
        std::vector<Unit> units;
        // The check reads the finished census, so a case can also state what must not have been
        // counted.
        std::function<bool(const Census&)> holds;
    } cases[] = {
        {"the cities' health by id",
         {{200, 3, 100, 2500}, {201, 3, 100, 1200}},
         [](const Census& c) { return c.player_city_hp == 2500 && c.enemy_city_hp == 1200; }},
        {"machines by id, whoever owns them, and they are buildings, not soldiers",
         {{301, 5, 2, 100}, {301, 5, 3, 100}, {301, 5, 3, 100}},
         [](const Census& c) { return c.liangcao_machine_count == 3 && c.line_player_sold_num[1] == 0; }},
        {"player soldiers by lane, heroes and off-lane units left out",
         {{3, 0, 1, 50}, {3, 0, 4, 50}, {4, 0, 4, 50}, {401, 2, 2, 900}, {3, 0, 0, 50}, {3, 0, 5, 50}},
         [](const Census& c) {
             // Lane n is stored at index n - 1. The soldier on lane 1 and the two on lane 4 count,
             // whatever their type; the hero on lane 2 and the units on lanes 0 and 5 do not.
             return c.line_player_sold_num[0] == 1 && c.line_player_sold_num[1] == 0 &&
                    c.line_player_sold_num[2] == 0 && c.line_player_sold_num[3] == 2;
         }},
        {"enemy soldiers on any lane",
         {{3, 1, 1, 50}, {3, 1, 100, 50}, {301, 1, 2, 50}},
         [](const Census& c) { return c.enemy_sold_num == 3 && c.liangcao_machine_count == 1; }},
        {"the enemy tower of each lane; another building or a tower off the lanes is not one",
         {{304, 5, 2, 640}, {304, 5, 4, 10}, {302, 5, 1, 500}, {304, 0, 3, 70}, {304, 5, 7, 99}},
         [](const Census& c) {
             // Only id 304 as a building on lanes 1 to 4 fills a tower slot: lane 2 gives 640 and
             // lane 4 gives 10. The same id with kind 0 is counted as a player soldier on lane 3
             // instead.
             return c.fangyuta_hp[0] == 0 && c.fangyuta_hp[1] == 640 && c.fangyuta_hp[2] == 0 &&
                    c.fangyuta_hp[3] == 10 && c.line_player_sold_num[2] == 1;
         }},
        {"nobody counted: every health is 0",
         {},
         [](const Census& c) { return c.enemy_city_hp == 0 && c.player_city_hp == 0 && c.fangyuta_hp[0] == 0; }},
    };
    for (const auto& c : cases) {
        // Counting adds up, so each case needs a census of its own.
        Census census;
        for (const Unit& u : c.units) {
            census.count(u.soldid, u.kind, u.lane, u.hp);
        }
        EXPECT_TRUE(c.holds(census)) << c.what;
    }
}

TEST(CommanderRules, EachThresholdAnswersOnceWithOneUnit)
{
    struct Tick {
        // Applied to a fresh full field each tick, so damage meant to last has to be repeated in
        // the following ticks. Null leaves the field full.
        std::function<void(Census&)> field; // what changed on the full field
        int placed;                         // units this tick
    };
    const struct {
        const char* what;
        std::function<void(CommanderSettings&)> set;
        std::vector<Tick> ticks;
        // Picks the list the case is about out of the settings, to be compared with the expected
        // remains.
        std::function<std::vector<int>(const CommanderSettings&)> list;
        // A threshold that has answered is overwritten with -1 in its place; the list keeps its
        // length.
        std::vector<int> left;
    } cases[] = {
        {"the enemy city falls past two thresholds in one blow: one answer a tick",
         [](CommanderSettings& s) {
             // 450 is below both 800 and 500, yet the city list gives one answer per tick, so the
             // second follows a tick later and the third tick is quiet.
             s.enemy_city_thresholds = {800, 500};
         },
         {{[](Census& c) { c.enemy_city_hp = 1000; }, 0},
          {[](Census& c) { c.enemy_city_hp = 450; }, 1},
          {[](Census& c) { c.enemy_city_hp = 450; }, 1},
          {[](Census& c) { c.enemy_city_hp = 450; }, 0}},
         [](const CommanderSettings& s) { return s.enemy_city_thresholds; },
         {-1, -1}},
        {"the shipped city thresholds answer at 80, 53 and 27 % of its 3000",
         [](CommanderSettings& s) {
             // The comparison is strict: health of exactly 2400 or 1600 answers nothing, 2399 and
             // 1590 do. Once all three are used up, even a city at 0 brings no more units.
             s.enemy_city_thresholds = {2400, 1600, 800};
         },
         {{[](Census& c) { c.enemy_city_hp = 2400; }, 0},
          {[](Census& c) { c.enemy_city_hp = 2399; }, 1},
          {[](Census& c) { c.enemy_city_hp = 1600; }, 0},
          {[](Census& c) { c.enemy_city_hp = 1590; }, 1},
          {[](Census& c) { c.enemy_city_hp = 810; }, 0},
          {[](Census& c) { c.enemy_city_hp = 799; }, 1},
          {[](Census& c) { c.enemy_city_hp = 0; }, 0}},
         [](const CommanderSettings& s) { return s.enemy_city_thresholds; },
         {-1, -1, -1}},
        {"a city gone from the field counts 0: every threshold above 0 answers, one a tick",
         [](CommanderSettings& s) {
             // 0 is below 1, so even the smallest threshold answers a missing city.
             s.enemy_city_thresholds = {2400, 1};
         },
         {{[](Census& c) { c.enemy_city_hp = 0; }, 1}, {[](Census& c) { c.enemy_city_hp = 0; }, 1}},
         [](const CommanderSettings& s) { return s.enemy_city_thresholds; },
         {-1, -1}},
        {"two equal machine counts answer in the same tick",
         [](CommanderSettings& s) {
             // Unlike the city list, this one is worked through in a single tick: one machine sets
             // off both entries of 1, and the 2 stays for later.
             s.machine_counts = {1, 1, 2};
         },
         {{nullptr, 0},
          {[](Census& c) { c.liangcao_machine_count = 1; }, 2},
          {[](Census& c) { c.liangcao_machine_count = 1; }, 0}},
         [](const CommanderSettings& s) { return s.machine_counts; },
         {-1, -1, 2}},
        {"a machine count of 0 answers at once",
         [](CommanderSettings& s) { s.machine_counts = {0}; },
         {{nullptr, 1}, {nullptr, 0}},
         [](const CommanderSettings& s) { return s.machine_counts; },
         {-1}},
        {"a tower answers every threshold above its health, on its own lane's list",
         [](CommanderSettings& s) {
             // Every lane gets its own copy. Lane 3 at 200 uses up 250, at 50 it uses up 100; when
             // lane 1 then falls to 0, both of its entries answer in the same tick.
             s.tower_thresholds.fill({250, 100});
         },
         {{nullptr, 0},
          {[](Census& c) { c.fangyuta_hp[2] = 200; }, 1},
          {[](Census& c) { c.fangyuta_hp[2] = 50; }, 1},
          {[](Census& c) {
               c.fangyuta_hp[2] = 50;
               c.fangyuta_hp[0] = 0; // fallen
           },
           2},
          {[](Census& c) {
               // The same field again: both lanes' lists are spent by now, so low health alone
               // brings nothing.
               c.fangyuta_hp[2] = 50;
               c.fangyuta_hp[0] = 0;
           },
           0}},
         [](const CommanderSettings& s) { return s.tower_thresholds[2]; },
         {-1, -1}},
    };
    for (const auto& c : cases) {
        // One commander serves all ticks of a case, because its settings carry the used-up marks
        // from one tick to the next.
        Commander commander = quietCommander();
        c.set(commander.settings);
        ScriptedChance chance;
        for (std::size_t t = 0; t < c.ticks.size(); ++t) {
            Census census = fullField();
            if (c.ticks[t].field) {
                c.ticks[t].field(census);
            }
            // The other rules are kept quiet: fight time 0.5 lies before the first period at 10,
            // and the player counts as having placed something.
            const CommanderTick tick = commander.tick(census, {5, 0.5f, true}, chance);
            EXPECT_EQ(tick.placements.size(), static_cast<std::size_t>(c.ticks[t].placed)) << c.what << ", tick " << t;
            // The lane is the heaviest of table 1, lane 3, whatever answered.
            for (const auto& p : tick.placements) {
                // A placement is the pool index, the type and the lane. Item 0 of the pool gives
                // type 10 at index 0.
                EXPECT_EQ(p, (CommanderPlacement{0, 10, 3})) << c.what;
            }
        }
        // Looking at the settings afterwards shows which thresholds were used, which the number of
        // units alone would not.
        EXPECT_EQ(c.list(commander.settings), c.left) << c.what;
    }
}

TEST(CommanderRules, TheTowerListsAreUsedUpLaneByLane)
{
    Commander commander = quietCommander();
    commander.settings.tower_thresholds.fill({250, 100});
    ScriptedChance chance;
    Census census = fullField();
    // Below both 250 and 100, so one tick brings two units, while the other three towers stay at
    // 1000.
    census.fangyuta_hp[2] = 50;
    EXPECT_EQ(commander.tick(census, {}, chance).placements.size(), 2u);
    const std::vector<int> whole{250, 100};
    EXPECT_EQ(commander.settings.tower_thresholds[0], whole);
    EXPECT_EQ(commander.settings.tower_thresholds[1], whole);
    EXPECT_EQ(commander.settings.tower_thresholds[3], whole);
}

TEST(CommanderRules, TheFirstDeploymentComesOnlyToAPlayerWhoHasPlacedNothing)
{
    for (const bool player_placed : {false, true}) {
        Commander commander = quietCommander();
        commander.settings.first_deployment_after = 2;
        ScriptedChance chance;
        std::vector<std::size_t> placed;
        for (int second = 1; second <= 5; ++second) {
            // Fight time stays at 0 so that no periodic unit mixes into the counts.
            placed.push_back(commander.tick(fullField(), {second, 0, player_placed}, chance).placements.size());
        }
        if (player_placed) {
            EXPECT_EQ(placed, (std::vector<std::size_t>{0, 0, 0, 0, 0}));
            // The rule is not spent by a player who has placed something; its setting is left as
            // it was.
            EXPECT_EQ(commander.settings.first_deployment_after, 2);
        } else {
            // Strictly after second 2, and once.
            EXPECT_EQ(placed, (std::vector<std::size_t>{0, 0, 1, 0, 0}));
            EXPECT_EQ(commander.settings.first_deployment_after, -1);
        }
    }
}

TEST(CommanderRules, ThePeriodicReinforcementFollowsTheFightClockAndTheCap)
{
    const struct {
        int cap;
        int alive;
        // A unit comes only while fewer enemies are alive than the cap: 1 alive under a cap of 2
        // gets one, 1 of 1 does not, and a cap of 0 blocks it even on an empty field.
        int placed; // at each period
    } cases[] = {{10, 1, 1}, {1, 1, 0}, {2, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        Commander commander = quietCommander();
        commander.settings.enemy_soldier_cap = c.cap;
        Census census = fullField();
        // The count is set by hand and stays the same for all ticks; placements do not feed back
        // into it.
        census.enemy_sold_num = c.alive;
        ScriptedChance chance;
        // Periods are passed strictly: 10.0 gives nothing, 10.1 does and moves the next time on by
        // 40 to 50, and 50.1 moves it to 90.
        const struct {
            float fight_time;
            int next_after;
            int placed;
        } ticks[] = {{9.9f, 10, 0},  {10.0f, 10, 0}, {10.1f, 50, c.placed},
                     {10.2f, 50, 0}, {50.0f, 50, 0}, {50.1f, 90, c.placed}};
        for (const auto& t : ticks) {
            const CommanderTick tick = commander.tick(census, {0, t.fight_time, true}, chance);
            EXPECT_EQ(tick.placements.size(), static_cast<std::size_t>(t.placed))
                << "cap " << c.cap << " at " << t.fight_time;
            EXPECT_EQ(commander.settings.next_reinforcement, t.next_after) << "the time moves on, capped or not";
        }
    }
}

TEST(CommanderRules, CrowdedLanesAreAnsweredOnThemAtEveryPeriodWhateverTheCap)
{
    const struct {
        int cap;
        // Answers go threshold by threshold, lanes rising within each: above 1 are lanes 2 and 4,
        // above 2 only lane 2, giving 2, 4, 2. With room under the cap, the periodic unit comes
        // before them on lane 3 from the weight table.
        std::vector<int> lanes; // at each period: the periodic unit first, then the crowded lanes
    } cases[] = {{0, {2, 4, 2}}, {100, {3, 2, 4, 2}}};
    for (const auto& c : cases) {
        Commander commander = quietCommander();
        commander.settings.enemy_soldier_cap = c.cap;
        // Not used up like the other lists: the same thresholds answer again at each later period.
        commander.settings.crowding_thresholds = {1, 2};
        Census census = fullField();
        census.line_player_sold_num[1] = 3; // more than both thresholds
        census.line_player_sold_num[3] = 2; // more than the first only
        census.line_player_sold_num[0] = 1; // crowds nothing
        ScriptedChance chance;
        std::vector<std::pair<float, std::vector<int>>> answered;
        // Runs to 100.0, past the third period at 90 and short of the next at 130, so exactly
        // three are expected.
        for (int tenth = 1; tenth <= 1000; ++tenth) {
            // Divided out of a whole number each time, since adding 0.1 a thousand times would
            // drift away from the expected times.
            const float fight_time = static_cast<float>(tenth) / 10;
            const CommanderTick tick = commander.tick(census, {0, fight_time, true}, chance);
            if (!tick.placements.empty()) {
                answered.emplace_back(fight_time, lanesOf(tick.placements));
            }
        }
        ASSERT_EQ(answered.size(), 3u) << "periods at 10, 50 and 90, nothing between; cap " << c.cap;
        const float periods[] = {10.1f, 50.1f, 90.1f};
        for (std::size_t p = 0; p < 3; ++p) {
            EXPECT_FLOAT_EQ(answered[p].first, periods[p]);
            EXPECT_EQ(answered[p].second, c.lanes) << "cap " << c.cap;
        }
    }
}

TEST(CommanderRules, InTheFirstSixLevelsOfAChapterTheRulesRunButPlaceNothing)
{
    // The level's number inside its chapter decides, not how far the campaign has come: 2-6 places
    // nothing although it comes after 1-7.
    const struct {
        int chapter, level;
        std::size_t placed;
    } cases[] = {{1, 1, 0}, {1, 5, 0}, {2, 6, 0}, {1, 7, 7}, {2, 7, 7}, {7, 14, 7}};
    for (const auto& c : cases) {
        Commander commander = quietCommander(c.chapter, c.level);
        // A reference, so the checks after the ticks see the marks the rules have left.
        CommanderSettings& s = commander.settings;
        s.first_deployment_after = 0;
        s.enemy_city_thresholds = {5000}; // above the city's health from the start
        // Far above the towers' 1000, so each of the four lanes answers once in the first tick.
        s.tower_thresholds.fill({100000});
        s.machine_counts = {0};
        ScriptedChance chance;
        const std::string level = std::to_string(c.chapter) + "-" + std::to_string(c.level);
        // First deployment, the city, the machine count 0 and the four tower lanes.
        EXPECT_EQ(commander.tick(fullField(), {1, 0, false}, chance).placements.size(), c.placed) << level;
        // The same input again finds each trigger used up, in early levels too.
        EXPECT_TRUE(commander.tick(fullField(), {1, 0, false}, chance).placements.empty()) << level;
        // Seven answers with three draws each (type, table, lane) make 21 calls. The second tick
        // adds none, as it has nothing to answer.
        EXPECT_EQ(chance.calls.size(), 7u * 3u) << level << ": every answer draws, placed or not";
        EXPECT_EQ(s.first_deployment_after, -1) << level;
        EXPECT_EQ(s.enemy_city_thresholds, std::vector<int>{-1}) << level;
        EXPECT_EQ(s.machine_counts, std::vector<int>{-1}) << level;
        for (const auto& tower : s.tower_thresholds) {
            EXPECT_EQ(tower, std::vector<int>{-1}) << level;
        }
        EXPECT_EQ(Commander::places_units_in(c.level), c.placed > 0) << level;
    }
}

TEST(CommanderRules, AnEmptyPoolPlacesNothingAndSaysSoOnce)
{
    Commander commander = quietCommander();
    commander.set_pool(1, 7, {});
    // Both lie above the city's 3000, so the rule runs in the first two ticks and has to use up
    // its entries without placing anything.
    commander.settings.enemy_city_thresholds = {5000, 4000};
    commander.settings.crowding_thresholds = {0};
    Census census = fullField();
    census.line_player_sold_num[2] = 1;
    ScriptedChance chance;
    std::vector<std::string> log;
    // Twelve seconds of fight time take in the period at 10, so the periodic unit and the crowded
    // lane 3 also meet the empty pool.
    for (int tenth = 1; tenth <= 120; ++tenth) {
        const CommanderTick tick = commander.tick(census, {0, static_cast<float>(tenth) / 10, true}, chance);
        EXPECT_TRUE(tick.placements.empty());
        // Gathered over all ticks: several rules fail to find a unit, but the message must come
        // only once.
        log.insert(log.end(), tick.log.begin(), tick.log.end());
    }
    EXPECT_EQ(commander.settings.enemy_city_thresholds, (std::vector<int>{-1, -1}));
    EXPECT_EQ(log, std::vector<std::string>{"the enemy commander has no unit for level 1-7; it places nothing"});
    // Only lanes are drawn: there is no unit to draw.
    EXPECT_EQ(std::count(chance.calls.begin(), chance.calls.end(), "pick of 3"), 0);

    // In an early level there is nothing to say: it would place nothing anyway.
    Commander early = quietCommander(1, 3);
    early.set_pool(1, 3, {});
    early.settings.enemy_city_thresholds = {5000};
    // The city rule still fires here, so the silence comes from the level and not from a lack of
    // triggers.
    EXPECT_TRUE(early.tick(fullField(), {}, chance).log.empty());
}

TEST(CommanderRules, AnswersPlaceTheFirstPoolEntryOfTheDrawnType)
{
    // Item 5 wraps to index 2, type 14. In {10, 12, 10}, item 2 draws type 10, which is then
    // looked up from the front and placed as index 0.
    const struct {
        std::vector<int> pool;
        int item;
        CommanderPlacement placed;
    } cases[] = {
        {{10, 12, 14}, 1, {1, 12, 3}},
        {{10, 12, 14}, 5, {2, 14, 3}},
        {{10, 12, 10}, 2, {0, 10, 3}}, // a type twice: its first entry
    };
    for (const auto& c : cases) {
        Commander commander = quietCommander();
        commander.set_pool(1, 7, c.pool);
        // The full field has no machines, so this count of 0 gives exactly one answer to look at.
        commander.settings.machine_counts = {0};
        ScriptedChance chance;
        chance.item = c.item;
        const CommanderTick tick = commander.tick(fullField(), {}, chance);
        ASSERT_EQ(tick.placements.size(), 1u);
        EXPECT_EQ(tick.placements.front(), c.placed) << "item " << c.item;
        EXPECT_EQ(chance.calls, (std::vector<std::string>{"pick of " + std::to_string(c.pool.size()), "number 1..3",
                                                          "weighted of 4"}))
            << "the type, then the table, then the lane";
    }
}

TEST(CommanderPool, HoldsTheTypesUnlockedUpToTheLevelAndTheNextOne)
{
    // With 14 levels to a chapter, 2-3 is campaign level 14 + 3 = 17 and 7-14 is 98. The pool runs
    // up to and including the first unlock at or above that number: in {1, 10, 20} that is 20, so
    // the size is 3.
    const struct {
        int chapter, level;
        std::vector<int> unlock;
        // No size when no unlock reaches the level, as with {1, 10, 16} at 17 or an empty list.
        std::optional<std::size_t> size;
    } cases[] = {
        {2, 3, {1, 10, 17, 30}, 3}, // campaign level 17 unlocks exactly at 17
        {2, 3, {1, 10, 20}, 3},     // the first later unlock comes along
        {2, 3, {1, 10, 16}, std::nullopt},
        {1, 1, {1, 10, 20}, 1},
        {7, 14, {1, 98}, 2},
        {1, 1, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Commander::pool_size(c.unlock, c.chapter, c.level), c.size) << c.chapter << "-" << c.level;
    }
}

TEST(CommanderDraws, ALaneComesFromTheDrawnTableByItsWeights)
{
    // The drawn number counts tables from 1. The first has its weight on lane 4, the second covers
    // only lanes 1 and 2, and the third is empty.
    const LaneTables tables = {std::vector<int>{0, 0, 0, 7}, std::vector<int>{0, 9}, std::vector<int>{}};
    const struct {
        int table;
        int lane;
        std::vector<std::string> calls;
    } cases[] = {
        {1, 4, {"number 1..3", "weighted of 4"}},
        {2, 2, {"number 1..3", "weighted of 2"}}, // a short table offers only its own lanes
        {3, 1, {"number 1..3", "pick of 4"}},     // an unusable table: any lane, evenly
    };
    for (const auto& c : cases) {
        ScriptedChance chance;
        chance.table = c.table;
        // For the empty table the choice falls back to an even pick among four lanes, where item 0
        // gives lane 1.
        EXPECT_EQ(CommanderDraw(chance).lane(tables), c.lane) << "table " << c.table;
        EXPECT_EQ(chance.calls, c.calls) << "table " << c.table;
    }

    ScriptedChance chance;
    chance.item = 4;
    // Item 4 in a pool of three wraps to index 1, which holds type 12.
    EXPECT_EQ(CommanderDraw(chance).unit({10, 12, 14}), 12);
    // -1 stands for no unit. It has to be returned before any draw, as there is nothing to pick
    // from.
    EXPECT_EQ(CommanderDraw(chance).unit({}), -1);
    EXPECT_EQ(chance.calls, std::vector<std::string>{"pick of 3"}) << "an empty pool draws nothing";
}
