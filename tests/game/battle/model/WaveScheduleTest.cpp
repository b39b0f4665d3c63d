// The level's waves as a schedule, with no scene: which entries stay, and what each
// second of the wave clock releases and announces.
#include "game/battle/model/WaveSchedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Turns the indices from kept_entries back into seconds, so the tables below can be written in
// times. Entries on equal seconds look alike here: for {4, 4, 4, 4} the result shows that three
// stay, not which three.
std::vector<int> kept_seconds(const std::vector<int>& seconds)
{
    std::vector<int> kept;
    for (const std::size_t i : WaveSchedule::kept_entries(seconds)) {
        kept.push_back(seconds[i]);
    }
    return kept;
}

// A schedule whose waves all load type 0, one unit a wave on lane 1 unless told otherwise.
WaveSchedule schedule_at(const std::vector<int>& seconds, bool first_level = false)
{
    std::vector<LevelWave> waves;
    waves.reserve(seconds.size());
    for (const int t : seconds) {
        waves.push_back({t, {1}, {0}});
    }
    WaveSchedule schedule(waves, first_level);
    // A unit whose type is not loaded is skipped, so type 0 has to be declared here for the waves
    // to release anything.
    schedule.set_loaded_types({0});
    return schedule;
}

// What `ticks` seconds of the wave clock did, from second 0.
struct Clock {
    std::vector<int> released; // the fight second of every unit released, in order
    std::vector<int> coming;   // ticks (from 1) that announced the enemy
    std::vector<int> last;     // ticks that announced the last wave
    int second = 0;
};

// Plays the part of the caller that owns the clock: the second and the queue position each tick
// returns are handed to the next one. next_wave is only the starting position, while held is
// passed unchanged to every tick.
Clock run(WaveSchedule schedule, int ticks, int next_wave = 0, bool held = false)
{
    Clock r;
    for (int n = 1; n <= ticks; ++n) {
        const WaveTick t = schedule.tick(r.second, next_wave, held);
        if (t.enemy_coming) {
            r.coming.push_back(n);
        }
        if (t.last_wave) {
            r.last.push_back(n);
        }
        // One entry per unit, taken from the second the tick arrived at, so two waves on second 4
        // give {4, 4}.
        for (std::size_t u = 0; u < t.spawns.size(); ++u) {
            r.released.push_back(t.second);
        }
        r.second = t.second;
        next_wave = t.next_wave;
    }
    return r;
}

} // namespace

// The gap is measured to the entry just before, dropped or not. In {5, 6, 7, 8, 11, 15} the 8 is
// fourth in its run and goes, 11 is 3 after it and goes too, and 15 is 4 after 11 and starts a new
// run. In {10, 14, 18} each gap is 4, so nothing is dropped.
TEST(WaveSchedule, OfARunOfEntriesAtMostThreeSecondsApartOnlyTheFirstThreeAreKept)
{
    const struct {
        std::vector<int> seconds;
        std::vector<int> kept;
    } cases[] = {
        {{5, 6, 7, 8, 20}, {5, 6, 7, 20}},
        {{5, 6, 7, 8, 9}, {5, 6, 7}},
        {{1, 2, 3, 4}, {1, 2}}, // the first already counts against second 0
        {{10, 14, 18}, {10, 14, 18}},
        {{4, 4, 4, 4}, {4, 4, 4}},
        {{5, 6, 7, 8, 11, 15}, {5, 6, 7, 15}}, // 11 is within 3 of the dropped 8
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kept_seconds(c.seconds), c.kept) << ::testing::PrintToString(c.seconds);
    }
}

// Only the wave at the head of the queue is compared with the clock, and only for equality. With
// {6, 2, 9} the 6 comes out, then 2 waits for a second already past and 9 stays behind it. With
// {0, 5} the first tick already moves the clock to 1.
TEST(WaveSchedule, WavesComeOutOnTheirExactSecondInListOrder)
{
    const struct {
        const char* what;
        std::vector<int> seconds;
        std::vector<int> released;
    } cases[] = {
        {"one a second", {2, 3, 9}, {2, 3, 9}},
        {"two on one second come out in the same tick", {4, 4, 8}, {4, 4, 8}},
        {"a wave at 0 is never due and holds back the rest", {0, 5}, {}},
        {"a wave earlier than the one before holds back the rest", {6, 2, 9}, {6}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(schedule_at(c.seconds), 12).released, c.released) << c.what;
    }
}

TEST(WaveSchedule, TheFirstSecondStartsTheQueueAgainWhateverTheLastBattleLeft)
{
    // Position 7 lies beyond a list of two waves; if the tick from second 0 kept it, nothing would
    // come out.
    EXPECT_EQ(run(schedule_at({2, 3}), 4, 7).released, (std::vector<int>{2, 3}));
}

TEST(WaveSchedule, HintsComeInTheFirstSecondAndTheSecondAfterTheLastWaveButNeverInTheFirstLevel)
{
    // Eight ticks go past both waves, so a hint given twice would show as an extra element.
    const Clock battle = run(schedule_at({3, 5}), 8);
    EXPECT_EQ(battle.coming, (std::vector<int>{1}));
    EXPECT_EQ(battle.last, (std::vector<int>{6})) << "the tick that finds the clock on the last wave's second";
    const Clock first = run(schedule_at({3, 5}, true), 8);
    EXPECT_TRUE(first.coming.empty());
    EXPECT_TRUE(first.last.empty());
    EXPECT_EQ(first.released, (std::vector<int>{3, 5}));
    EXPECT_EQ(schedule_at({3, 5}).first_wave_time(), 3);
    EXPECT_EQ(schedule_at({}).first_wave_time(), 0);
}

TEST(WaveSchedule, TheGuideHoldsTheClockOnlyInTheFirstLevel)
{
    // Five ticks all start at second 0. The queue must not start again on a held tick, or the wave
    // at 0 would come out five times.
    const Clock held = run(schedule_at({0, 2}, true), 5, 0, true);
    EXPECT_EQ(held.second, 0);
    EXPECT_EQ(held.released, (std::vector<int>{0})) << "a wave at 0 comes out once while the clock stands";
    EXPECT_EQ(held.coming, std::vector<int>{}) << "no hints in the first level";
    const Clock elsewhere = run(schedule_at({2}), 3, 0, true);
    EXPECT_EQ(elsewhere.second, 3);
    EXPECT_EQ(elsewhere.released, (std::vector<int>{2}));
}

TEST(WaveSchedule, AWaveReleasesEachLoadedUnitOnItsLaneAndSkipsTheRest)
{
    const struct {
        const char* what;
        std::vector<int> lanes, types;
        std::vector<WaveSpawn> spawns;
    } cases[] = {
        {"types and lanes pair up", {1, 2, 3}, {101, 101, 102}, {{101, 1}, {101, 2}, {102, 3}}},
        {"a type the level did not load", {1, 2}, {101, 77}, {{101, 1}}},
        {"lanes outside 1..4", {0, 5, 4, -1}, {101, 101, 102, 102}, {{102, 4}}},
        {"a unit without a lane", {3}, {101, 102}, {{101, 3}}},
    };
    for (const auto& c : cases) {
        WaveSchedule schedule({{1, c.lanes, c.types}}, false);
        schedule.set_loaded_types({101, 102});
        // One tick from second 0 arrives at second 1, where the only wave is due.
        const WaveTick t = schedule.tick(0, 0, false);
        EXPECT_TRUE(t.enemy_coming) << c.what;
        EXPECT_EQ(t.spawns, c.spawns) << c.what;
        // The wave counts as done even when some of its units were skipped; otherwise it would
        // hold back the waves after it.
        EXPECT_EQ(t.next_wave, 1) << c.what;
    }
}
