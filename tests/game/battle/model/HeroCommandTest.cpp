// The hero's command as numbers, with no scene: the skill's cooldown and button, the
// way home's countdown and the death cooldown.
#include "game/battle/model/HeroCommand.h"

#include <gtest/gtest.h>

#include <vector>

TEST(HeroCommand, TheCooldownEndsOnTheFrameItsTimeIsReached)
{
    HeroCommand hero;
    // With no cooldown running the answer is false, so a true return marks the moment of becoming
    // ready and not the state of being ready.
    EXPECT_FALSE(hero.advance_cooldown(1)) << "no cooldown running";
    // Halves and quarters are exact in binary, so two steps of 0.25 add up to exactly 0.5 and the
    // end falls on the second one without rounding.
    hero.start_cooldown(0.5f);
    EXPECT_TRUE(hero.cooling_down());
    // The percentage is what is still left, not what has passed: it starts at 100 and falls.
    EXPECT_FLOAT_EQ(hero.cooldown_percent(), 100);
    EXPECT_FALSE(hero.advance_cooldown(0.25f));
    EXPECT_FLOAT_EQ(hero.cooldown_percent(), 50);
    EXPECT_FLOAT_EQ(hero.cooldown_left(), 0.25f);
    EXPECT_TRUE(hero.advance_cooldown(0.25f)) << "ready once the time is reached";
    EXPECT_FALSE(hero.cooling_down());
    EXPECT_FLOAT_EQ(hero.cooldown_left(), 0);
    EXPECT_FALSE(hero.advance_cooldown(0.25f)) << "ready once only";
}

TEST(HeroCommand, ATouchOfTheSkillButtonCastsOnlyAnArmedReadySkill)
{
    using Touch = HeroCommand::SkillTouch;
    const struct {
        bool enabled, can_cast;
        int state;
        Touch touch;
    } cases[] = {
        {false, true, 2, Touch::Ignored}, {true, false, 2, Touch::Ignored}, {true, true, 1, Touch::Spent},
        {true, true, 0, Touch::Spent},    {true, true, 2, Touch::Cast},
    };
    // The two flags come before the state: with either one false even state 2 is ignored. With
    // both true, state 2 casts and the others tested, 0 and 1, count as spent.
    for (const auto& c : cases) {
        EXPECT_EQ(HeroCommand::skill_touch(c.enabled, c.can_cast, c.state), c.touch)
            << c.enabled << " " << c.can_cast << " " << c.state;
    }
}

TEST(HeroCommand, TheWayHomeShowsNinetyNineSixtySixThirtyThreeAndLeavesOnTheThirdTick)
{
    HeroCommand hero;
    EXPECT_FALSE(hero.way_home_tick()) << "no way home running";
    ASSERT_TRUE(hero.start_way_home(3));
    EXPECT_FALSE(hero.start_way_home(3)) << "one countdown at a time";
    // The share of one tick is a whole number: 100 / 3 gives 33, and three of them make 99. Four
    // ticks of 25 start at the full 100.
    EXPECT_EQ(hero.way_home_percent(), 99);
    std::vector<int> shown;
    std::vector<bool> leaves;
    for (int tick = 0; tick < 3; ++tick) {
        // The tick comes before the reading, so the list holds what is shown after each tick: 66,
        // 33, 0. The tick that brings it to 0 is the one that leaves.
        leaves.push_back(hero.way_home_tick());
        shown.push_back(hero.way_home_percent());
    }
    EXPECT_EQ(shown, (std::vector<int>{66, 33, 0}));
    EXPECT_EQ(leaves, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(hero.going_home());

    ASSERT_TRUE(hero.start_way_home(4));
    EXPECT_EQ(hero.way_home_percent(), 100);
    hero.stop_way_home();
    EXPECT_FALSE(hero.way_home_tick()) << "a stopped way home never leaves";
    EXPECT_TRUE(hero.start_way_home(3)) << "and may start again";
}

TEST(HeroCommand, TheDeathCooldownCountsWholeSecondsDown)
{
    const struct {
        float cooldown;
        int first;
        int ticks; // until the hero may come again
    } cases[] = {{20.7f, 20, 20}, {3, 3, 3}, {1, 1, 1}, {0, 0, 1}};
    // Fractions are cut off, not rounded: 20.7 starts at 20. A cooldown of 0 still needs one tick
    // before the hero may come again.
    for (const auto& c : cases) {
        HeroCommand hero;
        hero.start_death_cooldown(c.cooldown);
        EXPECT_EQ(hero.dead_seconds(), c.first) << c.cooldown;
        // Starts at 1 because the tick that ends the loop returns true and never reaches the body.
        // For a cooldown of 3, two ticks return false, showing 2 and then 1, and the third ends
        // it.
        int ticks = 1;
        while (!hero.death_tick()) {
            EXPECT_EQ(hero.dead_seconds(), c.first - ticks) << c.cooldown;
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks) << c.cooldown;
        EXPECT_EQ(hero.dead_seconds(), 0);
    }
}
