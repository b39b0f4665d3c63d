// The effect clock's rule for one entry, with no scene: when an effect fires, repeats,
// lasts, counts strikes, is held, re-armed or spent, and when it is applied and taken back.
#include "game/battle/model/EffectTimer.h"

#include <gtest/gtest.h>

namespace {

using namespace EffectTimer;

// The state comes first here although the record keeps its trigger first, so a row reads as state,
// then trigger. The values left out are zero, which makes entry(kActive, 2) an effect that has
// fired but was never applied and has no due time yet.
ActiveEffect entry(int state, int trigger, float over = 0, int count = 0, float next = 0)
{
    // The braces fill the record by position: trigger, over, state, count, next time. A field
    // moved or inserted in ActiveEffect would shift these values without a word from the compiler
    // wherever the types still convert.
    return {trigger, over, state, count, next, -1};
}

// Only the duration kind has no default. The other two mean different things by kind: for repeated
// effects, times is the number of applications and interval the wait between them; a timed effect
// takes its length from interval; one that runs by strikes takes its total from times.
Timing timing(int kind, float times = 3, float interval = 1)
{
    Timing t;
    t.duration_kind = kind;
    t.times = times;
    t.interval = interval;
    // Trigger 1 is compared with this goal: an entry whose over is 2 fires and one at 1 does not.
    t.count_goal = 2;
    // Trigger 5 needs health below this line, not at it: 49 fires, 50 does not.
    t.hp_threshold = 50;
    return t;
}

} // namespace

TEST(EffectTimerRules, AWaitingEffectFiresWhenItsTriggerHolds)
{
    // Each holder meets a single condition, so a row that fires names the one field its trigger
    // depends on. The empty holder in the other rows meets none of them.
    Holder met;
    met.xiangyu_cishu = 1;
    Holder arrived;
    arrived.arrived = true;
    Holder hurt;
    hurt.hp = 49;
    Holder struck;
    struck.hit_times = 1;
    const struct {
        const char* what;
        ActiveEffect e;
        Holder holder;
        bool fires;
    } cases[] = {
        {"trigger 1 at its count", entry(kWaiting, 1, 2), {}, true},
        {"trigger 1 below its count", entry(kWaiting, 1, 1), {}, false},
        {"trigger 2 at once", entry(kWaiting, 2), {}, true},
        {"trigger 8 (handed over) at once", entry(kWaiting, 8), {}, true},
        {"trigger 3 at an encounter", entry(kWaiting, 3), met, true},
        {"trigger 3 before one", entry(kWaiting, 3), {}, false},
        {"trigger 4 past the middle", entry(kWaiting, 4), arrived, true},
        {"trigger 5 below the health", entry(kWaiting, 5), hurt, true},
        {"trigger 5 at full health", entry(kWaiting, 5), Holder{50}, false},
        {"trigger 7 needs a strike as well", entry(kWaiting, 7, 2), {}, false},
        {"trigger 7 after a strike", entry(kWaiting, 7, 2), struck, true},
        {"an unknown trigger never", entry(kWaiting, 6), met, false},
    };
    // Duration kind 0 serves for the whole table, since only the trigger decides here. The entry
    // is const in this loop, so asking whether it fires cannot change it.
    for (const auto& c : cases) {
        EXPECT_EQ(fires(c.e, timing(0), c.holder), c.fires) << c.what;
    }
}

TEST(EffectTimerRules, EachDurationKindRunsItsCourse)
{
    // Both flags are set: being engaged matters together with the holder's habit of holding
    // effects while it fights. The same holder keeps a re-armed effect from going back to waiting.
    Holder fighting;
    fighting.engaged = true;
    fighting.holds_while_fighting = true;
    Holder two_strikes;
    two_strikes.hit_times = 2;
    Holder in_force;
    in_force.effect_in_force = true;
    in_force.this_one_in_force = true;
    // Five strikes reach the total of 5 stored in the strike-counted entry, so that row is taken
    // back at equality, not only past it.
    in_force.hit_times = 5;
    // A copy of the holder in force, so the effect still owns the unit's mark when its giver dies
    // and the expected step has to free it as well as take the effect back.
    Holder giver_gone = in_force;
    giver_gone.giver_dead = true;
    const struct {
        const char* what;
        ActiveEffect e;
        Timing t;
        Holder holder;
        float clock;
        // The four flags are apply, remove, take the in-force mark, free the in-force mark. {true,
        // false, true} applies the effect and takes the mark; {false, true, false, true} undoes
        // both.
        Step step;
        ActiveEffect after;
    } cases[] = {
        {"repeated: fires and waits its interval",
         entry(kWaiting, 2),
         timing(0),
         {},
         5,
         {},
         entry(kActive, 2, 0, 0, 6)},
        {"repeated: first application", entry(kActive, 2), timing(0), {}, 5, {true}, entry(kActive, 2, 0, 1, 6)},
        {"repeated: not yet due", entry(kActive, 2, 0, 1, 6), timing(0), {}, 5.8f, {}, entry(kActive, 2, 0, 1, 6)},
        {"repeated: due", entry(kActive, 2, 0, 1, 6), timing(0), {}, 5.95f, {true}, entry(kActive, 2, 0, 2, 6.95f)},
        {"repeated: all done", entry(kActive, 2, 0, 3, 7), timing(0), {}, 8, {}, entry(kSpent, 2, 0, 3, 7)},
        {"repeated: all done, strike-triggered re-arms",
         entry(kActive, 7, 0, 3, 7),
         timing(0),
         {},
         8,
         {},
         entry(kReArm, 7, 0, 3, 7)},
        {"repeated: a lancer holds it while fighting", entry(kActive, 2), timing(0), fighting, 5, {}, entry(kHeld, 2)},
        {"held: taken back after two strikes",
         entry(kHeld, 2),
         timing(0),
         two_strikes,
         5,
         {false, true},
         entry(kSpent, 2)},
        {"re-armed: waits again once out of the fight",
         entry(kReArm, 7, 3, 3, 7),
         timing(0),
         {},
         8,
         {},
         entry(kWaiting, 7)},
        {"re-armed: stays so while fighting",
         entry(kReArm, 7, 3, 3, 7),
         timing(0),
         fighting,
         8,
         {},
         entry(kReArm, 7, 3, 3, 7)},
        {"timed: fires until the clock plus its length",
         entry(kWaiting, 2),
         timing(1, 3, 4),
         {},
         5.5f,
         {},
         entry(kActive, 2, 99, 9)},
        {"timed: applied once", entry(kActive, 2, 99, 9), timing(1), {}, 6, {true}, entry(kActive, 2, 100, 9)},
        {"timed: taken back when its time is up",
         entry(kActive, 2, 100, 9),
         timing(1),
         {},
         9.1f,
         {false, true},
         entry(kSpent, 2, 100, 9)},
        {"by strikes: counts from the strikes so far",
         entry(kWaiting, 7, 2),
         timing(2, 3),
         Holder{0, 4},
         5,
         {},
         entry(kActive, 7, 2, 7)},
        {"by strikes: in force, with the unit's mark",
         entry(kActive, 7, 2, 7),
         timing(2),
         {},
         5,
         {true, false, true},
         entry(kActive, 7, 2, 7)},
        {"by strikes: taken back at the total",
         entry(kActive, 7, 2, 5),
         timing(2),
         in_force,
         5,
         {false, true, false, true},
         entry(kWaiting, 7, 2, 5)},
        {"while the giver lives: in force",
         entry(kActive, 8),
         timing(5),
         {},
         5,
         {true, false, true},
         entry(kActive, 8)},
        {"while the giver lives: the giver has died",
         entry(kActive, 8),
         timing(5),
         giver_gone,
         5,
         {false, true, false, true},
         entry(kSpent, 8)},
    };
    // Every row is a single tick from a given entry, so a whole course is spread over several
    // rows. A repeated effect fires at 5 and gets a due time of 6; it is left alone at 5.8 but
    // applied at 5.95, a little early, and the next due time runs from the clock: 5.95 + 1 = 6.95.
    for (const auto& c : cases) {
        // The tick rewrites the entry in place, so it works on a copy of the row.
        ActiveEffect e = c.e;
        const Step step = tick(e, c.t, c.holder, c.clock);
        EXPECT_EQ(step.apply, c.step.apply) << c.what;
        EXPECT_EQ(step.remove, c.step.remove) << c.what;
        EXPECT_EQ(step.take_in_force, c.step.take_in_force) << c.what;
        EXPECT_EQ(step.free_in_force, c.step.free_in_force) << c.what;
        EXPECT_EQ(e.state, c.after.state) << c.what;
        // For a timed effect, over is a marker and count the end: firing at 5.5 with length 4
        // stores 99 and the whole number 9, the one application turns 99 into 100, and at 9.1 the
        // effect is taken back.
        EXPECT_FLOAT_EQ(e.over, c.after.over) << c.what;
        // A strike-counted effect keeps its goal in count: 4 strikes so far plus 3 to last gives
        // 7. For a repeated effect the same field counts the applications made.
        EXPECT_EQ(e.count, c.after.count) << c.what;
        EXPECT_FLOAT_EQ(e.next_time, c.after.next_time) << c.what;
    }
}
