// What a blow on a living unit does with the attacker's effects, with no scene: the
// strike counters, and which effects the struck unit is handed with what counter.
#include "game/battle/model/OnHitRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OnHitRules;
using Counter = Outcome::Counter;
using HandOver = Outcome::HandOver;

// An effect with will_hit_who left at its default. In over it carries the count so far, which a
// blow may move towards count_goal.
Carried own(int trigger, float over, float goal = 3)
{
    Carried e;
    e.effect_id = 40;
    e.trigger = trigger;
    e.count_goal = goal;
    e.over = over;
    return e;
}

// An effect to be handed to the struck unit. Goal 2 and interval 4 differ so that the handed
// counter shows which of them it was taken from.
Carried for_the_struck(int id, int duration_kind = 1, float interval = 4)
{
    Carried e;
    e.effect_id = id;
    e.will_hit_who = 1;
    e.trigger = 2;
    e.count_goal = 2;
    e.duration_kind = duration_kind;
    e.interval = interval;
    return e;
}

// An effect handed over only when its count is full. Duration kind 0 makes the handed counter the
// goal, 2 by default.
Carried on_the_count(float over, float goal = 2)
{
    Carried e;
    e.effect_id = 41;
    e.will_hit_who = 2;
    e.trigger = 7;
    e.count_goal = goal;
    e.over = over;
    e.duration_kind = 0;
    return e;
}

} // namespace

TEST(OnHitRules, ABlowCountsForTheAttackersStrikeTriggeredEffects)
{
    const struct {
        const char* what;
        Carried e;
        // Each entry pairs the effect's index in the attacker's list with its new count. With goal
        // 3, trigger 7 runs 2, 3, 4 and then 1, while trigger 1 stays at 3 and reports no change.
        std::vector<Counter> counters;
    } cases[] = {
        {"trigger 1 counts up to its goal", own(1, 1), {{0, 2}}},
        {"trigger 1 stops at it", own(1, 3), {}},
        {"trigger 7 counts up", own(7, 2), {{0, 3}}},
        {"trigger 7 counts one past its goal", own(7, 3), {{0, 4}}},
        {"trigger 7 past it starts again at 1", own(7, 4), {{0, 1}}},
        {"other triggers do not count", own(2, 0), {}},
        {"a fraction is cut before counting", own(1, 1.7f), {{0, 2}}},
    };
    for (const auto& c : cases) {
        const Outcome out = on_hit(std::vector<Carried>{c.e}, {});
        EXPECT_EQ(out.counters, c.counters) << c.what;
        EXPECT_TRUE(out.handed.empty()) << c.what;
    }
}

TEST(OnHitRules, EffectsForTheStruckAreHandedOverOnceEach)
{
    const std::vector<Carried> attacker{for_the_struck(5), for_the_struck(6, 0), for_the_struck(5)};
    Outcome out = on_hit(attacker, {});
    // Index 0 is timed and gets its interval, 4; index 1 has kind 0 and gets its goal, 2. The
    // third entry is dropped because id 5 was already handed over by this same blow.
    EXPECT_EQ(out.handed, (std::vector<HandOver>{{0, 4}, {1, 2}})) << "the second copy of 5 finds the first";
    EXPECT_TRUE(out.counters.empty());

    const std::vector<int> carries_six{9, 6};
    out = on_hit(attacker, carries_six);
    EXPECT_EQ(out.handed, (std::vector<HandOver>{{0, 4}})) << "one it carries already is not handed again";
}

TEST(OnHitRules, AnEffectOnTheCountIsHandedOverWhenTheCountIsReached)
{
    const struct {
        const char* what;
        Carried e;
        std::vector<Counter> counters;
        std::vector<HandOver> handed;
    } cases[] = {
        {"below the count it counts", on_the_count(1), {{0, 2}}, {}},
        {"on the count it is handed over and starts again", on_the_count(2), {{0, 0}}, {{0, 2}}},
        {"even to a unit that carries it", on_the_count(2), {{0, 0}}, {{0, 2}}},
        {"past the count nothing", on_the_count(3), {}, {}},
    };
    // This is the id of on_the_count, so the struck unit carries the effect in each case and that
    // does not hold the hand-over back.
    const std::vector<int> carries{41};
    for (const auto& c : cases) {
        const Outcome out = on_hit(std::vector<Carried>{c.e}, carries);
        EXPECT_EQ(out.counters, c.counters) << c.what;
        EXPECT_EQ(out.handed, c.handed) << c.what;
    }
    // The count is full, but with trigger 2 even that hands nothing over.
    Carried not_seven = on_the_count(2);
    not_seven.trigger = 2;
    EXPECT_TRUE(on_hit(std::vector<Carried>{not_seven}, {}).handed.empty()) << "only trigger 7 counts";
}

TEST(OnHitRules, AHandedOverCounterStartsByItsDurationKind)
{
    EXPECT_FLOAT_EQ(handed_over_param(0, 3, 4), 3) << "repeated: the trigger count";
    EXPECT_FLOAT_EQ(handed_over_param(1, 3, 4), 4) << "timed: the interval";
    // The counter is the negative of the kind, and neither the goal nor the interval enters into
    // it.
    EXPECT_FLOAT_EQ(handed_over_param(5, 3, 4), -5) << "bound to its giver";
    EXPECT_FLOAT_EQ(handed_over_param(2, 3, 4), 0);
}
