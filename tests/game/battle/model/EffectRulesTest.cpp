// What each effect kind does to a unit's statistics, its stun, its walk and its
// display, applied and taken back, with no scene.
#include "game/battle/model/EffectRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace EffectRules;
using Animation = EffectRules::Animation;

// Health at half its limit leaves room both ways, so a heal and a drain each show in the bar: 130
// of 200 is 65 %. The half second in the interval of 1.5 shows whether fractions are dropped.
Stats stats()
{
    Stats s;
    s.hp = 100;
    s.hp_limit = 200;
    s.act = 50;
    s.hj = 10;
    s.act_jiange = 1.5f;
    s.speed = 200;
    return s;
}

Applied effect(int kind, int value, int armid = 3)
{
    Applied e;
    // Unit 7 and entry 2 have no effect on the numbers; they are there to be found again in the
    // reported event.
    e.unit = 7;
    e.entry = 2;
    e.kind = kind;
    e.value = value;
    e.armid = armid;
    e.duration_kind = 1;
    return e;
}

} // namespace

TEST(EffectRules, StatisticsMoveByTheValueWithinTheirLimits)
{
    // Results that would fall below zero are replaced, not always by 0: attack 50 - 60 becomes 10,
    // armour 10 - 20 becomes 0. The interval drops its fraction before the value is added, so 1.5
    // and 2 give 1 + 2 = 3.0, while taking 2 back gives 1 - 2 = -1 and therefore 10.
    const struct {
        const char* what;
        // Phase 0 applies the effect, phase 1 takes it back.
        int phase, kind, value;
        Stats after;
        // Set only where the health really changed. A drain of 100 from 100 leaves the health
        // alone and reports no bar.
        std::optional<int> bar;
    } cases[] = {
        {"a heal", 0, kHealth, 30, {130, 200, 50, 10, 1.5f, 200, 1}, 65},
        {"a heal past the limit", 0, kHealth, 130, {200, 200, 50, 10, 1.5f, 200, 1}, 100},
        {"a drain", 0, kHealth, -30, {70, 200, 50, 10, 1.5f, 200, 1}, 35},
        {"a drain to nothing leaves the health", 0, kHealth, -100, stats(), std::nullopt},
        {"taking a heal back heals again", 1, kHealth, 30, {130, 200, 50, 10, 1.5f, 200, 1}, 65},
        {"an attack bonus", 0, kAttack, 12, {100, 200, 62, 10, 1.5f, 200, 1}, std::nullopt},
        {"an attack loss below 0 leaves 10", 0, kAttack, -60, {100, 200, 10, 10, 1.5f, 200, 1}, std::nullopt},
        {"an attack bonus taken back", 1, kAttack, 12, {100, 200, 38, 10, 1.5f, 200, 1}, std::nullopt},
        {"armour", 0, kArmour, 20, {100, 200, 50, 30, 1.5f, 200, 1}, std::nullopt},
        {"armour taken back never below 0", 1, kArmour, 20, {100, 200, 50, 0, 1.5f, 200, 1}, std::nullopt},
        {"an interval on its whole seconds", 0, kInterval, 2, {100, 200, 50, 10, 3.0f, 200, 1}, std::nullopt},
        {"an interval taken back below 0 becomes 10", 1, kInterval, 2, {100, 200, 50, 10, 10.0f, 200, 1}, std::nullopt},
        {"an interval below 0 becomes 10", 0, kInterval, -3, {100, 200, 50, 10, 10.0f, 200, 1}, std::nullopt},
        {"invincible", 0, kInvincible, 0, {100, 200, 50, 10, 1.5f, 200, 0}, std::nullopt},
        {"no longer invincible", 1, kInvincible, 0, stats(), std::nullopt},
    };
    for (const auto& c : cases) {
        const Outcome out = go(c.phase, effect(c.kind, c.value), stats());
        EXPECT_EQ(out.stats, c.after) << c.what;
        EXPECT_EQ(out.bar_percent, c.bar) << c.what;
        // The event is reported even when the statistics end up unchanged, as in the drain that
        // would empty the health.
        EXPECT_EQ(out.event, (BattleEvent{c.phase == 0 ? BattleEvent::Kind::EffectOn : BattleEvent::Kind::EffectOff, 7,
                                          2, c.kind}))
            << c.what;
    }
}

TEST(EffectRules, ALossTakesOnlyWhatThereIsAndRewritesTheValueToGiveThatBack)
{
    const struct {
        const char* what;
        int kind, before, value, during;
        // Empty means the value stands. That differs from 0: armour 0 with -10 loses nothing and
        // is rewritten to 0, so that ending it does not hand out 10.
        std::optional<int> rewritten;
    } cases[] = {
        {"armour 3, -5", kArmour, 3, -5, 0, -3},
        {"armour 50, -40", kArmour, 50, -40, 10, std::nullopt},
        {"armour 0, -10", kArmour, 0, -10, 0, 0},
        {"speed 200, -300", kSpeed, 200, -300, 0, -200},
        {"speed 200, -50", kSpeed, 200, -50, 150, std::nullopt},
    };
    for (const auto& c : cases) {
        Stats s = stats();
        (c.kind == kArmour ? s.hj : s.speed) = c.before;
        Applied e = effect(c.kind, c.value);
        const Outcome on = go(0, e, s);
        EXPECT_EQ(c.kind == kArmour ? on.stats.hj : on.stats.speed, c.during) << c.what;
        EXPECT_EQ(on.value, c.rewritten) << c.what;
        // The caller has to keep the rewritten value. Armour 3 with -5 drops to 0 and becomes -3;
        // ending it with the old -5 would give 5 instead of 3.
        e.value = on.value.value_or(e.value);
        const Outcome off = go(1, e, on.stats);
        EXPECT_EQ(c.kind == kArmour ? off.stats.hj : off.stats.speed, c.before) << c.what << ": given back";
    }
}

TEST(EffectRules, ARepeatedAttackBonusGivesBackEveryRepetition)
{
    Applied e = effect(kAttack, 5);
    // With this duration kind the count multiplies what is taken back: 50 - 3 * 5 = 35. With kind
    // 2 the same count is ignored and 50 - 5 = 45 remains.
    e.duration_kind = 0;
    e.count = 3;
    EXPECT_EQ(go(1, e, stats()).stats.act, 35);
    e.duration_kind = 2;
    EXPECT_EQ(go(1, e, stats()).stats.act, 45) << "any other kind gives back one";
}

TEST(EffectRules, EachKindShowsItsAnimation)
{
    // The count tells a first charge from the later ones: 0 still shows the animation, 1 no longer
    // does. This holds for applying; the ending is shown either way.
    Applied lancer = effect(kAttack, 5);
    lancer.holds_while_fighting = true;
    lancer.count = 1;
    Applied first_charge = lancer;
    first_charge.count = 0;
    const struct {
        const char* what;
        int phase;
        Applied e;
        // The animation holds the effect's armid, then 0 for a heal and 1 for the lasting kinds,
        // then the phase. An armour value of 0 shows nothing when applied but still shows its
        // ending.
        std::optional<Animation> shown;
    } cases[] = {
        {"a heal, once", 0, effect(kHealth, 30), Animation{3, 0, 0}},
        {"a heal of nothing shows nothing", 0, effect(kHealth, 0), std::nullopt},
        {"a heal ending", 1, effect(kHealth, 30), Animation{3, 0, 1}},
        {"an attack bonus, lasting", 0, effect(kAttack, 5), Animation{3, 1, 0}},
        {"a lancer's later repetitions show nothing", 0, lancer, std::nullopt},
        {"a lancer's first one does", 0, first_charge, Animation{3, 1, 0}},
        {"an attack bonus ending", 1, lancer, Animation{3, 1, 1}},
        {"armour of nothing shows nothing", 0, effect(kArmour, 0), std::nullopt},
        {"armour ending", 1, effect(kArmour, 0), Animation{3, 1, 1}},
        {"an interval", 0, effect(kInterval, 1), Animation{3, 1, 0}},
        {"a speed change ending", 1, effect(kSpeed, 10), Animation{3, 1, 1}},
        {"a knockback shows nothing", 0, effect(kKnockBack, 40), std::nullopt},
        {"invincibility shows nothing", 0, effect(kInvincible, 0), std::nullopt},
        {"a stun", 0, effect(kStun, 0, 10), Animation{10, 1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(go(c.phase, c.e, stats()).animation, c.shown) << c.what;
    }
}

TEST(EffectRules, MovementIsLeftToTheWalkWithTheNumbersItNeeds)
{
    const Outcome slow = go(0, effect(kSpeed, -50), stats());
    // Stops the test here if there is no pace, since the next lines read through it.
    ASSERT_TRUE(slow.pace);
    EXPECT_EQ(slow.pace->from, 200);
    EXPECT_EQ(slow.pace->to, 150);
    const Outcome push = go(0, effect(kKnockBack, 40), stats());
    EXPECT_EQ(push.knock_back, 40);
    // The push is only passed on as a number; no statistic changes, so whoever moves the unit has
    // to carry it out.
    EXPECT_EQ(push.stats, stats());
    EXPECT_EQ(go(1, effect(kKnockBack, 0), stats()).knock_back, 0) << "taken back, it pushes again: out of its fights";
    // Absent and 0 are different answers: other kinds give no push at all, while a push of 0 still
    // has an effect.
    EXPECT_FALSE(go(0, effect(kHealth, 10), stats()).knock_back);
    EXPECT_FALSE(go(0, effect(kHealth, 10), stats()).pace);
}

TEST(EffectRules, AStunHoldsTheUnitUntilTheLastStunEnds)
{
    Applied stun = effect(kStun, 0, 10);
    const Outcome on = go(0, stun, stats());
    EXPECT_EQ(on.stunned, true);
    EXPECT_FALSE(on.walks_on);

    const struct {
        const char* what;
        bool another, engaged, at_wall;
        // Empty means the stun state is not to be touched, because another stun still holds the
        // unit. False releases it, even when it is not to walk on.
        std::optional<bool> stunned;
        bool walks_on;
        bool event;
    } cases[] = {
        {"the last stun frees a walker", false, false, false, false, true, true},
        {"one still fighting stays", false, true, false, false, false, true},
        {"one at the wall stays", false, false, true, false, false, true},
        {"another stun holds it", true, false, false, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        // These three come from the caller, as the rules see a single effect and cannot look at
        // the unit's other effects, its fights or its place.
        stun.another_stun_in_force = c.another;
        stun.engaged = c.engaged;
        stun.at_wall = c.at_wall;
        const Outcome off = go(1, stun, stats());
        EXPECT_EQ(off.stunned, c.stunned) << c.what;
        EXPECT_EQ(off.walks_on, c.walks_on) << c.what;
        // While another stun is in force, this one ends silently, with neither event nor
        // animation.
        EXPECT_EQ(off.event.has_value(), c.event) << c.what;
        EXPECT_EQ(off.animation.has_value(), c.event) << c.what;
    }
}

TEST(EffectRules, UnknownKindsAndPhasesDoNothing)
{
    // Kinds 9 and 0 are tried in valid phases, then phases 2 and -1. The value of 30 is not zero,
    // so a wrongly applied change would show in the statistics.
    for (const auto& [phase, kind] : {std::pair{0, 9}, std::pair{1, 0}, std::pair{2, 1}, std::pair{-1, 8}}) {
        const Outcome out = go(phase, effect(kind, 30), stats());
        EXPECT_EQ(out.stats, stats()) << phase << " " << kind;
        EXPECT_FALSE(out.event) << phase << " " << kind;
        EXPECT_FALSE(out.animation) << phase << " " << kind;
        EXPECT_FALSE(out.stunned) << phase << " " << kind;
    }
}

TEST(EffectRules, AttackAndIntervalChangesNeverGoBelowZero)
{
    Stats s = stats();
    s.act = 5;
    // 5 - 12 would be -7, so the attack becomes 10.
    s = go(0, effect(kAttack, -12), s).stats;
    EXPECT_EQ(s.act, 10);
    // The value is not rewritten as it is for armour, so taking the loss back gives 10 + 12 = 22
    // and not the original 5.
    s = go(1, effect(kAttack, -12), s).stats;
    EXPECT_EQ(s.act, 22);

    s.act_jiange = 1.5f;
    s = go(0, effect(kInterval, 2), s).stats;
    EXPECT_FLOAT_EQ(s.act_jiange, 3.0f);
    // The dropped half second does not return: 3 - 2 = 1.0, although the interval began at 1.5.
    s = go(1, effect(kInterval, 2), s).stats;
    EXPECT_FLOAT_EQ(s.act_jiange, 1.0f);
    // 1 - 3 is below zero, so the interval becomes 10.
    s = go(0, effect(kInterval, -3), s).stats;
    EXPECT_FLOAT_EQ(s.act_jiange, 10.0f);
}
