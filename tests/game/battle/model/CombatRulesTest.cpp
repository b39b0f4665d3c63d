// The arithmetic of a strike, with no scene.
#include "game/battle/model/CombatRules.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BattleRules, DamageIsArmourReducedAndZeroAgainstTheInvincible)
{
    const struct {
        int attack, armour, wudi, damage;
    } cases[] = {{100, 0, 1, 100}, {100, 100, 1, 50}, {99, 100, 1, 49}, {100, 50, 1, 66}, {100, 0, 0, 0}, {0, 0, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CombatRules::damage(c.attack, c.armour, c.wudi), c.damage) << c.attack << " " << c.armour;
    }
}

TEST(BattleRules, SplashPatterns)
{
    const struct {
        int pattern, lane;
        std::vector<int> lanes;
    } cases[] = {{0, 2, {2}}, {1, 2, {2, 3}}, {2, 1, {0, 1}}, {3, 4, {3, 4, 5}}, {4, 3, {1, 2, 3, 4}}, {5, 2, {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(CombatRules::splash_lanes(c.pattern, c.lane), c.lanes) << c.pattern;
    }
}

TEST(BattleRules, AStrikeIsDueInTheTickThatBringsItWithinATenth)
{
    const struct {
        double next, before, now;
        bool due;
    } cases[] = {
        {1.05, 0.9, 1.0, true},  // within the coming tenth
        {1.1, 0.9, 1.0, false},  // a whole tenth ahead: the next tick
        {1.0, 0.89, 1.0, true},  // the float clock landed on it exactly, from just over a tenth before
        {1.0, 0.95, 1.0, false}, // already within reach at the last tick, so struck then
        {0.96, 0.9, 1.0, false}, // passed
        {0, 0, 0.1, false},      // a pairing opened at clock 0 never comes due by itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombatRules::strike_due(c.next, c.before, c.now), c.due) << c.next << " " << c.now;
    }
}

TEST(BattleRules, AChargeGrowsWithTheDistanceRun)
{
    const struct {
        int attack, bonus;
        float distance;
        int step, result;
    } cases[] = {{100, 10, 350, 100, 120}, {100, 10, 99, 100, 90}, {100, 10, 100, 100, 100}, {100, 10, 500, 0, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(CombatRules::charged_attack(c.attack, c.bonus, c.distance, c.step), c.result) << c.distance;
    }
}
