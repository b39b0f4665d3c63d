/*
 * Tests timed skill effects by ticking the effect clock by hand and reading the units' numbers,
 * animations and positions after each tick. An EffectRow is turned into a SkillEffect, attached to
 * a unit with a trigger, and then watched as the clock fires it, applies it and takes it back.
 * Units and effects are addressed by index in all of this. Two times run apart here: tick()
 * advances the effects, while stepSeconds() and stepFrames() advance walks and animations, so an
 * effect does not age while a unit is walked. The pure animation tests at the end skip the clock
 * and call the scene directly.
 */
#include "engine/scene/ProgressTimer.h"
#include "game/battle/FightScene.h"
#include "tests/game/battle/BattleFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using battle_testing::BattleTest;

// What an effect does, in the terms of the effect file.
struct EffectRow {
    int kind = 1;      // effect kind 1..8
    int duration = 0;  // 0 repeated, 1 timed, 2 attack-limited, 5 giver-bound
    float times = 0;   // repetitions or attacks
    int interval = 0;  // seconds
    int value = 0;     // the effect value
    float count = 0;   // trigger count
    int threshold = 0; // health threshold
    int armid = -1;    // effect animation
    int for_whom = 0;  // 0 the owner, 1 each unit struck, 2 the unit struck on the count
};

// The number identifies the effect. The hand-over test passes two different ones so that the unit
// struck can carry both effects at once.
eng::RefPtr<SkillEffect> effect(const EffectRow& s, int id = 30)
{
    auto e = SkillEffect::create(id, 1);
    e->set_effect_type(s.kind);
    e->set_will_hit_who(s.for_whom);
    // The numbered parameters do not follow the order of the row, and half of them are set as
    // text: zero, one and four take floats, while two, three and five take strings.
    e->set_bd_skill_param_zero(static_cast<float>(s.duration));
    e->set_bd_skill_param_one(s.times);
    e->set_bd_skill_param_four(s.count);
    e->set_bd_skill_param_two(std::to_string(s.interval));
    e->set_bd_skill_param_three(std::to_string(s.value));
    e->set_bd_skill_param_five(std::to_string(s.threshold));
    e->set_armid(s.armid);
    return e;
}

// A battle with its field built and no clock running: every tick of the effect clock is the test's own.
class EffectTimer : public BattleTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run before a battle can be opened, and the two configuration
        // calls need the scene. A fatal failure here keeps the test body from running with a null
        // scene.
        BattleTest::SetUp();
        scene = openBattle(1, 2);
        ASSERT_NE(scene, nullptr);
        scene->chuli_data_from_FightPeiZhiLayer_2("1,1");
        scene->chuli_data_from_FightPeiZhiLayer("301,25");
    }

    // New units are appended, so the last index is the unit just created. With no unit at all this
    // gives -1, which unit() must not be given.
    int last() const { return static_cast<int>(scene->get_fight_sold_vector().size()) - 1; }
    FightSold& unit(int u) const { return *scene->get_fight_sold_vector()[static_cast<size_t>(u)]; }
    eng::Armature* body(int u) const { return unit(u).get_fight_sold(); }

    // An enemy soldier of a type (0: 200 health, speed 200) on a lane.
    int enemy(int id = 0, int lane = 2)
    {
        auto type = Sold::create(1, 0);
        type->create_sold(id);
        // A non-fatal check: if the spawn failed, the test would go on with the index of an
        // earlier unit.
        EXPECT_TRUE(scene->spawn_enemy(*type, lane));
        return last();
    }

    // The player's soldier 25 (300 health, attack 100, speed 300) on a lane.
    int soldier(int lane = 2)
    {
        EXPECT_TRUE(scene->CreateSoldMove(nullptr, 1, FightScene::change_line_line_to_pix(lane), 0));
        return last();
    }

    // Puts a unit at x; its walk starts again from there towards the same goal at its speed.
    void place(int u, float x) const
    {
        // The unit must still be walking, since its goal is read from the walk.
        ASSERT_TRUE(scene->get_model().movement().walking(u));
        // The walk is copied before the unit is moved, so its goal is still at hand when the new
        // walk is installed.
        const Movement::Walk walk = scene->get_model().movement().walk(u);
        const eng::Vec2 goal(walk.goal_x, walk.goal_y);
        scene->place_unit(u, x);
        // The last argument is the travel time, distance over speed: 600 px at speed 200 take 3
        // seconds. The speed must not be 0 here.
        scene->install_walk(u, goal.x, goal.y,
                            body(u)->getPosition().distance(goal) / static_cast<float>(unit(u).get_speed()));
    }

    // Returns the index of the new effect, which is the last one in the unit's list. A giver of -1
    // means that no other unit handed the effect over, and over is the starting count that some
    // triggers compare with the row's count.
    int add(int u, const EffectRow& s, int trigger, int giver = -1, float over = 0) const
    {
        unit(u).add_effect(*effect(s), trigger, over, 0, giver);
        return static_cast<int>(unit(u).buff_count()) - 1;
    }

    void tick(int n = 1) const
    {
        for (int i = 0; i < n; ++i) {
            // Each call moves the effect clock by a tenth of a second, so an interval of 2 seconds
            // is 20 ticks. Walks and animations stand still meanwhile.
            scene->bdSkill_jishiqi(0.1f);
        }
    }

    // The states the tests rely on: 0 waiting for its trigger, 1 fired, 2 spent, 3 finished but
    // held until its unit is out of the fight, 4 a lancer's bonus held until two strikes have
    // landed.
    int state(int u, int j) const { return unit(u).state_at(static_cast<size_t>(j)); }

    // A player soldier at x and an enemy 40 px ahead of it, each in a pairing against the other.
    std::pair<int, int> duel(float x)
    {
        // Both units use the default lane 2; the player's soldier walks towards higher x and the
        // enemy towards lower x, so they face each other. The positions must be set before
        // xiangyu() pairs them.
        const int p = soldier();
        const int e = enemy();
        place(p, x);
        place(e, x + 40);
        scene->xiangyu();
        EXPECT_EQ(unit(p).get_yes_xiangyu_no(), 1);
        EXPECT_EQ(unit(e).get_yes_xiangyu_no(), 1);
        return {p, e};
    }

    // Gives the index of the attacker's first pairing, the one fighting_hp_fighted() takes. The
    // attacker must already be in a pairing, or there is no entry 0 to read.
    int pairing_of(int attacker) const { return unit(attacker).get_locked_who()[0].asInt(); }

    // An armature child of a unit's body with that name, or null.
    eng::Armature* shown(int u, const std::string& name) const
    {
        for (const auto& child : body(u)->getChildren()) {
            // A body can have children that are not armatures; the cast turns those into null, and
            // they are skipped before a name is asked for.
            auto* a = dynamic_cast<eng::Armature*>(child.get());
            if (a && a->getArmatureName() == name) {
                return a;
            }
        }
        return nullptr;
    }

    float bar(int u) const
    {
        auto* p = dynamic_cast<eng::ProgressTimer*>(unit(u).get_hp_jdt()->getChildByName("hp_bar"));
        // A missing bar gives -1, which no real percentage equals, so the comparison fails instead
        // of passing by chance.
        return p ? p->getPercentage() : -1;
    }

    FightScene* scene = nullptr;
};

// --- the clock and its states ------------------------------------------------------------------

TEST_F(EffectTimer, TheFightButtonStartsTheEffectClockWithTheOtherTimers)
{
    // The scene from SetUp has no timers running, so this test starts a battle of its own.
    FightScene* battle = startBattle(1, 2, {0, 1});
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->isScheduled("bdSkill_jishiqi"));
    EXPECT_FLOAT_EQ(battle->get_buff_clock(), 0);
    stepSeconds(1.0);
    // The clock moves in steps of 0.1, so a second of play may end one step short or over; the
    // tolerance is one step plus a little.
    EXPECT_NEAR(battle->get_buff_clock(), 1.0, 0.11);
}

TEST_F(EffectTimer, ARepeatedHealFiresOnItsTickThenHealsEveryIntervalAndIsSpent)
{
    const int u = enemy();
    unit(u).set_hp(50);
    // Trigger 4 waits for arrival. Once fired at 5.0, the heals come at 5.1, then at 7.0 or 7.1,
    // then about 2 seconds later, taking health from 50 to 80.
    const int j = add(u, {.kind = 1, .duration = 0, .times = 3, .interval = 2, .value = 10}, 4);
    tick(49);
    EXPECT_EQ(state(u, j), 0) << "it waits for its unit to arrive";
    unit(u).set_yes_arrived_there_no(1);
    tick();
    EXPECT_NEAR(scene->get_buff_clock(), 5.0, 1e-4);
    EXPECT_EQ(state(u, j), 1);
    EXPECT_EQ(unit(u).get_hp(), 50) << "the tick that fires only activates";

    std::vector<float> heals;
    float spent_at = 0;
    for (int n = 0; n < 80; ++n) {
        // Health is compared around each tick, so the list holds the clock time of every heal and
        // a double heal in one tick would fail the +10 check.
        const int before = unit(u).get_hp();
        tick();
        if (unit(u).get_hp() != before) {
            EXPECT_EQ(unit(u).get_hp(), before + 10);
            heals.push_back(scene->get_buff_clock());
        }
        if (spent_at == 0 && state(u, j) == 2) {
            spent_at = scene->get_buff_clock();
        }
    }
    ASSERT_EQ(heals.size(), 3u);
    EXPECT_NEAR(heals[0], 5.1, 1e-4);
    // The clock is a sum of float steps of 0.1, so the tick meant for 7.0 can fall just short of
    // it and the heal then comes at 7.1. Both are accepted.
    EXPECT_GE(heals[1], 7.0 - 1e-4);
    EXPECT_LE(heals[1], 7.1 + 1e-4);
    EXPECT_NEAR(heals[2] - heals[1], 2.0, 0.11);
    EXPECT_NEAR(spent_at, heals[2] + 0.1, 1e-4) << "spent on the tick after the last heal";
    EXPECT_EQ(unit(u).get_hp(), 80);
    // 80 of 200 health is 40 percent.
    EXPECT_FLOAT_EQ(bar(u), 40);
}

TEST_F(EffectTimer, RepeatedEffectsNeverStallWhateverTickTheyStartOn)
{
    // One unit starts on each of 150 ticks: on some of them the float clock steps from just over a
    // tick before the next repetition to exactly on it.
    std::vector<int> units;
    for (int n = 0; n < 150; ++n) {
        const int u = enemy();
        unit(u).set_hp(50);
        // The interval alternates between 1 and 2 seconds, so both lengths meet many different
        // rounding errors of the clock.
        add(u, {.kind = 1, .duration = 0, .times = 3, .interval = 1 + n % 2, .value = 10}, 2);
        units.push_back(u);
        tick();
    }
    // The unit started last has a 2 second interval and needs a little over 4 seconds for its
    // three heals, so 6 seconds are enough for all of them.
    tick(60);
    for (size_t n = 0; n < units.size(); ++n) {
        EXPECT_EQ(unit(units[n]).get_hp(), 80) << "started on tick " << n + 1;
        EXPECT_EQ(state(units[n], 0), 2) << "started on tick " << n + 1;
    }
}

TEST_F(EffectTimer, ATimedAttackBonusRisesOnTheNextTickAndFallsOnceTheClockPassesItsEndSecond)
{
    const int u = enemy();
    const int base = unit(u).get_act();
    const int j = add(u, {.kind = 2, .duration = 1, .interval = 5, .value = 7}, 4);
    tick(102);
    unit(u).set_yes_arrived_there_no(1);
    tick();
    ASSERT_NEAR(scene->get_buff_clock(), 10.3, 1e-4);
    // The end is stored as a whole second: fired at 10.3 with 5 seconds to run gives 15.3, cut to
    // 15. A timed effect can thus last up to a second less than its interval.
    EXPECT_EQ(unit(u).get_buff_chufaing_cishuORshijian()[static_cast<size_t>(j)].asInt(), 15);
    EXPECT_EQ(unit(u).get_act(), base);
    tick();
    EXPECT_EQ(unit(u).get_act(), base + 7);
    float previous = scene->get_buff_clock();
    // The limit of 20 ends the loop if the bonus is not taken back, so the test fails instead of
    // hanging.
    while (unit(u).get_act() == base + 7 && scene->get_buff_clock() < 20) {
        previous = scene->get_buff_clock();
        tick();
    }
    EXPECT_EQ(unit(u).get_act(), base);
    EXPECT_GT(scene->get_buff_clock(), 15.0f);
    EXPECT_LE(previous, 15.0f) << "it ends on the first tick past second 15";
    EXPECT_EQ(state(u, j), 2);
}

TEST_F(EffectTimer, AnAttackLimitedBonusLastsItsAttacksAndThenWaitsForItsTriggerAgain)
{
    const auto [p, target] = duel(1000);
    const int e = target; // a lambda below needs it, and cannot capture a structured binding
    // Enough health for the enemy to outlive every strike, so that its loss of health can be read
    // as the damage dealt.
    unit(e).set_hp(100000);
    const int k = pairing_of(p);
    const int base = unit(p).get_act();
    // With a count of 3 and two attacks to run, strike 3 fires the effect, strikes 4 and 5 carry
    // the bonus, strikes 6 and 7 hit at the base value, and strike 7 fires it again.
    const int j = add(p, {.kind = 2, .duration = 2, .times = 2, .value = 40, .count = 3}, 7);
    auto strike = [&] {
        const int before = unit(e).get_hp();
        // Resolves one hit of the pairing, then ticks once so that the clock sees the new strike
        // count before the next one.
        scene->fighting_hp_fighted(k);
        tick();
        return before - unit(e).get_hp();
    };
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(strike(), base);
    }
    EXPECT_EQ(unit(p).get_hit_times(), 3);
    EXPECT_EQ(state(p, j), 1) << "three strikes reach the trigger count";
    // The end is kept as a total of strikes: 3 made so far plus 2 to run gives 5.
    EXPECT_EQ(unit(p).get_buff_chufaing_cishuORshijian()[static_cast<size_t>(j)].asInt(), 5);
    // Firing and applying take separate ticks. Without this one the fourth strike would land
    // before the bonus is in.
    tick();
    EXPECT_TRUE(unit(p).get_is_shengxiao_buff());
    EXPECT_EQ(strike(), base + 40);
    EXPECT_EQ(strike(), base + 40);
    EXPECT_EQ(unit(p).get_hit_times(), 5);
    EXPECT_EQ(unit(p).get_act(), base) << "taken back once the fifth attack is resolved";
    EXPECT_EQ(state(p, j), 0);
    EXPECT_FALSE(unit(p).get_is_shengxiao_buff());
    tick(5);
    EXPECT_EQ(state(p, j), 0) << "it waits until the strikes count up to the trigger again";
    EXPECT_EQ(strike(), base);
    EXPECT_EQ(strike(), base);
    EXPECT_EQ(state(p, j), 1);
}

TEST_F(EffectTimer, AnAttackLimitedEffectEndsEvenWhenTwoStrikesLandInOneTick)
{
    const int u = enemy();
    const int base = unit(u).get_act();
    // set_hit_times adds to the count. One strike here lets trigger 7 fire and puts the end at 1 +
    // 2 = 3; the later call with 3 brings the total to 4. An end check for exactly 3 would miss it
    // and the bonus would stay for good.
    unit(u).set_hit_times(1);
    const int j = add(u, {.kind = 2, .duration = 2, .times = 2, .value = 40, .count = 0}, 7);
    tick(2);
    ASSERT_EQ(unit(u).get_act(), base + 40);
    unit(u).set_hit_times(3); // past the end total of 3 in one go
    tick();
    EXPECT_EQ(unit(u).get_act(), base);
    EXPECT_EQ(state(u, j), 0);
    EXPECT_FALSE(unit(u).get_is_shengxiao_buff());
}

TEST_F(EffectTimer, AGiverBoundEffectLastsWhileItsGiverLives)
{
    const struct {
        const char* what;
        bool own_skill; // no giver: the unit's own skill
        bool flag_taken;
        int attack_while_giver_lives;
        int attack_after_giver_died;
        int state_after;
    } cases[] = {
        {"handed over", false, false, 65, 50, 2},
        {"its own skill", true, false, 65, 65, 1},
        // never applied, so nothing is taken back: only the other effect's +30 is there
        {"the flag held by another effect", false, true, 80, 80, 2},
    };
    for (const auto& c : cases) {
        const int giver = soldier();
        const int u = enemy();
        if (c.flag_taken) {
            // The first effect starts a tick ahead of the giver-bound one, and its 100 attacks far
            // exceed what this test makes, so it holds the flag throughout.
            unit(u).set_hit_times(1);
            add(u, {.kind = 2, .duration = 2, .times = 100, .value = 30}, 7);
            tick();
        }
        // Trigger 8 goes with a giver, trigger 1 with the unit's own skill and no giver. The
        // attack values follow from a base of 50: 50 + 15 = 65 when the effect is applied, 50 + 30
        // = 80 when the flag keeps it out.
        const int j = add(u, {.kind = 2, .duration = 5, .value = 15}, c.own_skill ? 1 : 8, c.own_skill ? -1 : giver);
        tick(3);
        EXPECT_EQ(unit(u).get_act(), c.attack_while_giver_lives) << c.what;
        EXPECT_EQ(state(u, j), 1) << c.what;
        unit(giver).set_yes_dead_no(1);
        tick();
        EXPECT_EQ(unit(u).get_act(), c.attack_after_giver_died) << c.what;
        EXPECT_EQ(state(u, j), c.state_after) << c.what;
        // The extra ticks make sure the bonus is not taken back a second time after the giver's
        // death.
        tick(20);
        EXPECT_EQ(unit(u).get_act(), c.attack_after_giver_died) << c.what;
    }
}

TEST_F(EffectTimer, TriggersFireOnlyUnderTheirOwnCondition)
{
    const struct {
        int trigger;
        const char* condition;
        void (*meet)(FightSold&);
        bool fires_without;
    } cases[] = {
        {1, "over-param equals the count", [](FightSold& s) { s.set_buff_over_param(2, 1, 0); }, false},
        {2, "at once", [](FightSold&) {}, true},
        {3, "first encounter", [](FightSold& s) { s.set_xiangyu_cishu(1); }, false},
        {9, "first encounter", [](FightSold& s) { s.set_xiangyu_cishu(1); }, false},
        {4, "arrived", [](FightSold& s) { s.set_yes_arrived_there_no(1); }, false},
        {5, "health below 120", [](FightSold& s) { s.set_hp(119); }, false},
        {7, "an attack and the count",
         [](FightSold& s) {
             s.set_hit_times(1);
             s.set_buff_over_param(2, 1, 0);
         },
         false},
        {8, "at once", [](FightSold&) {}, true},
    };
    for (const auto& c : cases) {
        const int u = enemy();
        const int j =
            add(u, {.kind = 3, .duration = 1, .interval = 3, .value = 5, .count = 2, .threshold = 120}, c.trigger);
        // The conditions in the table write to effect 0, so the new effect has to be the unit's
        // first.
        ASSERT_EQ(j, 0);
        // Three ticks without the condition: a trigger that fires too early is caught here. The
        // effect runs for 3 seconds, so those that do fire at once are still in state 1 at the
        // later check.
        tick(3);
        EXPECT_EQ(state(u, j), c.fires_without ? 1 : 0) << "trigger " << c.trigger;
        c.meet(unit(u));
        tick();
        EXPECT_EQ(state(u, j), 1) << "trigger " << c.trigger << ": " << c.condition;
    }
    // These triggers stay silent even though the unit has met an enemy, arrived and struck, which
    // are conditions that fire the others.
    for (int never : {6, 0, 10}) {
        const int u = enemy();
        const int j = add(u, {.kind = 3, .duration = 1, .interval = 3, .value = 5}, never);
        unit(u).set_xiangyu_cishu(1);
        unit(u).set_yes_arrived_there_no(1);
        unit(u).set_hit_times(2);
        tick(10);
        EXPECT_EQ(state(u, j), 0) << "trigger " << never;
    }
}

TEST_F(EffectTimer, ADurationKindActivatesOnlyForTheTriggersThatFitIt)
{
    // Attack-limited effects (2) go with trigger 7, giver-bound ones (5) with 1 and 8; duration
    // kind 3 does not start at all with trigger 2.
    const struct {
        int duration, trigger;
        bool activates;
    } cases[] = {{0, 2, true}, {1, 8, true}, {2, 7, true},  {2, 2, false}, {2, 8, false},
                 {5, 1, true}, {5, 8, true}, {5, 2, false}, {5, 7, false}, {3, 2, false}};
    for (const auto& c : cases) {
        const int u = enemy();
        // Trigger 7 needs a strike. Giving one to every unit means that a row expected to stay
        // idle does so because of its duration kind and not for want of a strike.
        unit(u).set_hit_times(1);
        const int j = add(u, {.kind = 3, .duration = c.duration, .times = 2, .interval = 3, .value = 5}, c.trigger);
        tick(2);
        EXPECT_EQ(state(u, j) != 0, c.activates) << "duration kind " << c.duration << " trigger " << c.trigger;
    }
}

TEST_F(EffectTimer, EffectsOfHitTriggersReArmOnceTheirUnitIsFree)
{
    const struct {
        const char* what;
        EffectRow row;
    } cases[] = {
        {"repeated", {.kind = 3, .duration = 0, .times = 1, .interval = 1, .value = 5, .count = 1}},
        {"timed", {.kind = 3, .duration = 1, .interval = 1, .value = 5, .count = 1}},
    };
    for (const auto& c : cases) {
        const int u = enemy();
        unit(u).set_hit_times(1);
        // The starting count of 1 matches the row's count and a strike is already there, so
        // trigger 7 fires on the first tick. Effects with other triggers end in state 2 for good;
        // these go back to 0.
        const int j = add(u, c.row, 7, -1, 1);
        unit(u).set_yes_xiangyu_no(1);
        tick(30);
        EXPECT_EQ(state(u, j), 3) << c.what << ": held while it fights";
        unit(u).set_yes_xiangyu_no(0);
        tick();
        EXPECT_EQ(state(u, j), 0) << c.what;
        // The trigger count and the stored end are cleared together with the state. A leftover
        // count would fire the effect again at once, as the unit already has a strike.
        EXPECT_FLOAT_EQ(unit(u).over_param_at(static_cast<size_t>(j)), 0) << c.what;
        EXPECT_EQ(unit(u).get_buff_chufaing_cishuORshijian()[static_cast<size_t>(j)].asInt(), 0) << c.what;
    }
}

TEST_F(EffectTimer, TheClockLeavesDeadUnitsAndEffectsForTheStruckAlone)
{
    const int u = enemy();
    const int base = unit(u).get_act();
    const int mine = add(u, {.kind = 2, .duration = 0, .times = 5, .interval = 1, .value = 10}, 2);
    // The same bonus as the first effect, but meant for the unit struck. If the clock ran it, the
    // attack would be 20 above the base, not 10.
    unit(u).add_effect(*effect({.kind = 2, .duration = 1, .interval = 1, .value = 10, .for_whom = 1}), 2, 0, 0, -1);
    tick(3);
    EXPECT_EQ(unit(u).get_act(), base + 10);
    EXPECT_EQ(state(u, 1), 0) << "an effect for the struck never acts on its owner";
    unit(u).set_yes_dead_no(1);
    // Five seconds would be enough for the four repetitions left, so an unchanged attack shows
    // that the clock passes the dead unit by.
    tick(50);
    EXPECT_EQ(unit(u).get_act(), base + 10);
    EXPECT_EQ(state(u, mine), 1);
}

// --- the lancers -------------------------------------------------------------------------------

TEST_F(EffectTimer, ALancersChargeIsHeldWhileItFightsAndTakenBackAfterTwoStrikes)
{
    const struct {
        int applied_before_fighting; // repetitions while it rides
    } cases[] = {{0}, {2}};
    for (const auto& c : cases) {
        const int u = enemy(11);
        const int base = unit(u).get_act();
        // Enemy number 11 is a lancer. The bonus of 10 is repeated every 2 seconds, and the case
        // with two repetitions rides with +20 before the fight starts.
        const int j = add(u, {.kind = 2, .duration = 0, .times = 6, .interval = 2, .value = 10, .armid = 2}, 2);
        tick(); // fires
        if (c.applied_before_fighting > 0) {
            tick(); // the first at once
            // The first repetition came on the tick after firing; each further one needs 20 ticks.
            // For two repetitions this is one more round.
            tick(20 * (c.applied_before_fighting - 1));
        }
        EXPECT_EQ(unit(u).get_act(), base + 10 * c.applied_before_fighting);
        EXPECT_EQ(shown(u, "bd2") != nullptr, c.applied_before_fighting > 0) << "its lasting animation comes once";
        unit(u).set_yes_xiangyu_no(1);
        tick();
        EXPECT_EQ(state(u, j), 4);
        unit(u).set_hit_times(1);
        tick(5);
        EXPECT_EQ(state(u, j), 4) << "one strike is not enough";
        EXPECT_EQ(unit(u).get_act(), base + 10 * c.applied_before_fighting);
        // This adds a second strike to the first, so the total reaches 2 and the held bonus ends.
        unit(u).set_hit_times(1);
        tick();
        EXPECT_EQ(state(u, j), 2);
        EXPECT_EQ(unit(u).get_act(), base) << "every repetition is taken back";
        EXPECT_EQ(shown(u, "bd2"), nullptr);
    }
}

TEST_F(EffectTimer, ALancerThatRodeOutItsRepetitionsIsHeldToo)
{
    const int u = enemy(11);
    const int base = unit(u).get_act();
    // The two repetitions are over long before 40 ticks. For a lancer the effect then goes to
    // state 4 even without a fight, and the +20 stays until two strikes have landed.
    const int j = add(u, {.kind = 2, .duration = 0, .times = 2, .interval = 1, .value = 10}, 2);
    tick(40);
    EXPECT_EQ(unit(u).get_act(), base + 20);
    EXPECT_EQ(state(u, j), 4);
    unit(u).set_hit_times(2);
    tick();
    EXPECT_EQ(unit(u).get_act(), base);
    EXPECT_EQ(state(u, j), 2);

    const int other = enemy(12); // any other unit: spent, and a repeated bonus stays
    const int k = add(other, {.kind = 2, .duration = 0, .times = 2, .interval = 1, .value = 10}, 2);
    unit(other).set_yes_xiangyu_no(1);
    tick(40);
    EXPECT_EQ(state(other, k), 2);
    // Unit u is back at its base attack by now and serves as the base for the other one. That
    // works as long as numbers 11 and 12 have the same attack.
    EXPECT_EQ(unit(other).get_act(), unit(u).get_act() + 20);
}

// --- what the kinds change ---------------------------------------------------------------------

TEST_F(EffectTimer, HealthChangesStayWithinZeroAndTheLimitAndMoveTheBar)
{
    // Out of 200; a change that would end at 0 or below leaves health and bar (still full) as they are.
    const struct {
        int hp, value, expected;
        float bar;
    } cases[] = {{100, 30, 130, 65}, {190, 30, 200, 100}, {50, -30, 20, 10},
                 {20, -30, 20, 100}, {30, -30, 30, 100},  {100, 0, 100, 50}};
    for (const auto& c : cases) {
        const int u = enemy();
        unit(u).set_hp(c.hp);
        const int j = add(u, {.kind = 1, .value = c.value, .armid = 1}, 2);
        // Calls the effect directly, without the clock. The first argument is 0 to apply and 1 to
        // take back, the second the effect's index, the third its kind and the last the unit.
        scene->go_effect(0, j, 1, 0, u);
        EXPECT_EQ(unit(u).get_hp(), c.expected) << c.hp << " + " << c.value;
        EXPECT_FLOAT_EQ(bar(u), c.bar) << c.hp << " + " << c.value;
        EXPECT_EQ(shown(u, "bd1") != nullptr, c.value != 0) << "a heal shows its animation once";
        EXPECT_EQ(unit(u).get_bd_armature(), nullptr);
    }
}

TEST_F(EffectTimer, AnArmourLossTakesOnlyWhatThereIsAndGivesExactlyThatBack)
{
    const struct {
        // Armour 3 with a change of -5 loses 3, and the effect's value becomes -3. Taking back the
        // full -5 would leave the unit with 5, more than it started with.
        int armour, value, during, value_after, restored;
    } cases[] = {{3, -5, 0, -3, 3}, {50, -40, 10, -40, 50}, {0, 20, 20, 20, 0}, {0, -10, 0, 0, 0}};
    for (const auto& c : cases) {
        const int u = enemy();
        unit(u).set_hj(c.armour);
        const int j = add(u, {.kind = 3, .duration = 1, .interval = 1, .value = c.value, .armid = 3}, 2);
        // One tick to fire, one to apply.
        tick(2);
        EXPECT_EQ(unit(u).get_hj(), c.during) << c.armour << " " << c.value;
        EXPECT_EQ(static_cast<int>(unit(u).buff_at(static_cast<size_t>(j))->get_bd_skll_param_three()), c.value_after)
            << c.armour << " " << c.value;
        tick(15);
        EXPECT_EQ(state(u, j), 2);
        EXPECT_EQ(unit(u).get_hj(), c.restored) << c.armour << " " << c.value;
    }
}

TEST_F(EffectTimer, ASpeedChangeRunsTheWalkAtTheNewRate)
{
    const int u = enemy(); // speed 200
    place(u, 2000);
    const int j = add(u, {.kind = 5, .duration = 1, .value = -50, .armid = 14}, 2);
    scene->go_effect(0, j, 5, 0, u);
    EXPECT_EQ(unit(u).get_speed(), 150);
    // The walk keeps its path and is scaled by the new speed over the old: 150 / 200 = 0.75. The
    // unit then covers 150 px in a second.
    EXPECT_FLOAT_EQ(scene->get_model().movement().walk(u).rate, 0.75f);
    EXPECT_NE(shown(u, "bd14"), nullptr);
    stepSeconds(1.0);
    EXPECT_NEAR(body(u)->getPositionX(), 2000 - 150, 6);

    scene->go_effect(1, j, 5, 0, u);
    EXPECT_EQ(unit(u).get_speed(), 200);
    EXPECT_FLOAT_EQ(scene->get_model().movement().walk(u).rate, 1.0f);
    EXPECT_EQ(shown(u, "bd14"), nullptr);
    // Measured again because the unit has already moved; the second distance is counted from here.
    const float x = body(u)->getPositionX();
    stepSeconds(1.0);
    EXPECT_NEAR(body(u)->getPositionX(), x - 200, 6);
}

TEST_F(EffectTimer, ASlowThatStopsAUnitGivesBackItsOwnSpeedAndTheUnitWalksOn)
{
    const int u = enemy();
    place(u, 2000);
    // The change of -250 is more than the unit's 200, so 200 is taken and the stored value becomes
    // -200. Giving back 250 would leave the unit faster than before.
    const int j = add(u, {.kind = 5, .duration = 1, .value = -250}, 2);
    scene->go_effect(0, j, 5, 0, u);
    EXPECT_EQ(unit(u).get_speed(), 0);
    EXPECT_EQ(static_cast<int>(unit(u).buff_at(static_cast<size_t>(j))->get_bd_skll_param_three()), -200);
    EXPECT_FLOAT_EQ(scene->get_model().movement().walk(u).rate, 0);
    stepSeconds(1.0);
    EXPECT_FLOAT_EQ(body(u)->getPositionX(), 2000);

    // From a standstill there is no rate to scale: it walks on at its speed again.
    scene->go_effect(1, j, 5, 0, u);
    EXPECT_EQ(unit(u).get_speed(), 200);
    stepSeconds(1.0);
    EXPECT_NEAR(body(u)->getPositionX(), 2000 - 200, 6);
}

TEST_F(EffectTimer, ASpeedChangeOfAUnitThatStandsKeepsItStanding)
{
    const int u = enemy();
    place(u, 2000);
    // re_or_stop with 0 halts the walk and with 1 lets it go on. The bonus comes in between and
    // must not set the unit moving by itself.
    scene->re_or_stop(0, u, 0);
    const int j = add(u, {.kind = 5, .duration = 1, .value = 100}, 2);
    scene->go_effect(0, j, 5, 0, u);
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(body(u)->getPositionX(), 2000);
    scene->re_or_stop(1, u, 0);
    stepSeconds(1.0);
    // The speed gained while standing counts once the unit walks: 200 + 100 gives 300 px in the
    // second.
    EXPECT_NEAR(body(u)->getPositionX(), 2000 - 300, 6);
}

TEST_F(EffectTimer, AKnockbackPushesAUnitAwayFromItsEnemyAndEndsItsFights)
{
    const struct {
        bool push_enemy;
        float from, to;
    } cases[] = {{true, 600, 640}, {false, 560, 520}};
    for (const auto& c : cases) {
        // The player's soldier stands at 560 and the enemy at 600. A push of 40 moves the enemy to
        // 640 or the soldier back to 520, each away from the other.
        const auto [p, e] = duel(560);
        const int u = c.push_enemy ? e : p;
        const size_t before = scene->get_fight_guanliqi_vector().size();
        const int j = add(u, {.kind = 6, .duration = 0, .times = 1, .interval = 1, .value = 40}, 8);
        tick(2);
        EXPECT_FLOAT_EQ(body(u)->getPositionX(), c.to);
        // The push ends the pairings of both units, and both go back to their walk. A pairing left
        // open would keep a unit bound to an opponent that is out of reach.
        for (const auto& pairing : scene->get_fight_guanliqi_vector()) {
            EXPECT_TRUE(pairing.get_is_over());
        }
        for (int m : {p, e}) {
            EXPECT_EQ(unit(m).get_yes_xiangyu_no(), 0);
            EXPECT_EQ(body(m)->getAnimation()->getCurrentMovementID(), FightScene::kWalk);
        }
        tick();
        EXPECT_EQ(state(u, j), 2) << "pushed once";
        // Both walk on, the pushed one from where it landed.
        stepFrames(3);
        // The enemy walks towards lower x, so its distance is negated to make progress positive
        // for either side. Had the old walk carried on, the unit would be back near its old place,
        // about 40 px away, far above the bound of 12.
        const float walked = (body(u)->getPositionX() - c.to) * (c.push_enemy ? -1.0f : 1.0f);
        EXPECT_GT(walked, 0) << "towards its goal again";
        EXPECT_LT(walked, 12) << "from where it landed, not from where the old walk would have it";
        EXPECT_GE(scene->get_fight_guanliqi_vector().size(), before);
        // Placing the units ends their walks and the dead flag takes them out of play, so that the
        // next case's pair on the same lane meets nobody else.
        scene->place_unit(p, body(p)->getPositionX());
        scene->place_unit(e, body(e)->getPositionX());
        unit(p).set_yes_dead_no(1);
        unit(e).set_yes_dead_no(1);
    }
}

TEST_F(EffectTimer, AKnockbackLeavesAStunnedOpponentStanding)
{
    const auto [p, e] = duel(560);
    // The stun runs for 5 seconds of the effect clock, which does not move during stepSeconds(),
    // so it is still in force at the last check.
    add(p, {.kind = 8, .duration = 1, .interval = 5, .armid = 10}, 8);
    tick(2);
    ASSERT_TRUE(scene->carries_stun(p));
    add(e, {.kind = 6, .duration = 0, .times = 1, .interval = 1, .value = 40}, 8);
    tick(2);
    EXPECT_EQ(unit(p).get_yes_xiangyu_no(), 0);
    stepSeconds(0.5);
    // The push frees the stunned unit from its fight, which would normally send it walking again;
    // the stun has to win over that.
    EXPECT_FLOAT_EQ(body(p)->getPositionX(), 560) << "the stunned one stays where it is";
    EXPECT_LT(body(e)->getPositionX(), 640);
}

TEST_F(EffectTimer, AStunHoldsAUnitsAnimationWalkAndStrikesUntilItEnds)
{
    const int u = enemy();
    place(u, 2000);
    const int j = add(u, {.kind = 8, .duration = 1, .interval = 2, .armid = 10}, 2);
    tick(2);
    EXPECT_TRUE(body(u)->getAnimation()->isPaused());
    ASSERT_NE(unit(u).get_bd_armature(), nullptr);
    EXPECT_EQ(unit(u).get_bd_armature()->getArmatureName(), "bd10");
    // Nothing ticks the effect clock here, so a full second of walking time passes within the
    // stun.
    stepSeconds(1.0);
    EXPECT_FLOAT_EQ(body(u)->getPositionX(), 2000);

    // Met while stunned: it starts no attack.
    const int p = soldier();
    // 40 px in front of the stunned enemy, near enough for xiangyu() to bring the two together.
    place(p, 1960);
    scene->xiangyu();
    EXPECT_NE(body(u)->getAnimation()->getCurrentMovementID(), FightScene::kAttack);
    EXPECT_TRUE(body(u)->getAnimation()->isPaused());

    unit(u).set_yes_xiangyu_no(0); // its opponent is gone again
    scene->place_unit(p, body(p)->getPositionX());
    unit(p).set_yes_dead_no(1);
    // The stun fired at 0.1 with 2 seconds to run, so it ends on the first tick past second 2; the
    // clock now reaches 2.7.
    tick(25);
    EXPECT_EQ(state(u, j), 2);
    EXPECT_FALSE(body(u)->getAnimation()->isPaused());
    EXPECT_EQ(unit(u).get_bd_armature(), nullptr);
    stepSeconds(1.0);
    EXPECT_NEAR(body(u)->getPositionX(), 2000 - 200, 6);
}

TEST_F(EffectTimer, TheFirstOfTwoStunsToEndLeavesTheUnitStunned)
{
    const int u = enemy();
    place(u, 2000);
    const int first = add(u, {.kind = 8, .duration = 1, .interval = 1, .armid = 10}, 2);
    tick(5);
    // The first stun fires at 0.1 and ends after second 1, this one fires at 0.6 and ends after
    // second 3. At 1.5 the first is spent and must not release the unit.
    const int second = add(u, {.kind = 8, .duration = 1, .interval = 3, .armid = 10}, 8);
    tick(10);
    EXPECT_EQ(state(u, first), 2);
    EXPECT_EQ(state(u, second), 1);
    EXPECT_TRUE(body(u)->getAnimation()->isPaused());
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(body(u)->getPositionX(), 2000);
    tick(30);
    EXPECT_FALSE(body(u)->getAnimation()->isPaused());
}

TEST_F(EffectTimer, InvincibilityTurnsStrikesAsideForItsTimeAndFlashesOnEachOne)
{
    const auto [p, e] = duel(1000);
    const int k = pairing_of(p);
    add(e, {.kind = 7, .duration = 1, .interval = 2, .armid = 7}, 2);
    tick(2);
    // The flag reads the other way round: 0 means strikes are turned aside, 1 means the unit can
    // be hurt.
    EXPECT_EQ(unit(e).get_wudi(), 0);
    scene->fighting_hp_fighted(k);
    EXPECT_EQ(unit(e).get_hp(), 200);
    // The flash bd4 is a one-shot shown for the strike and is separate from animation 7, which
    // belongs to the effect.
    EXPECT_NE(shown(e, "bd4"), nullptr);
    EXPECT_LT(shown(e, "bd4")->getScaleX(), 0) << "mirrored";
    tick(20);
    EXPECT_EQ(unit(e).get_wudi(), 1);
    scene->fighting_hp_fighted(k);
    EXPECT_EQ(unit(e).get_hp(), 100);
}

// --- hand-over -------------------------------------------------------------------------------

TEST_F(EffectTimer, AnEffectHandedOverByAStrikeIsRunByTheClock)
{
    const auto [p, e] = duel(1000);
    unit(e).set_hp(10000);
    unit(e).set_hj(50);
    // The effect sits on the striking unit but is meant for each unit it hits, so the clock leaves
    // it alone there and the strike passes it on.
    unit(p).add_effect(*effect({.kind = 3, .duration = 1, .interval = 2, .value = -40, .for_whom = 1}, 5), 2, 0, 2, -1);
    scene->fighting_hp_fighted(pairing_of(p));
    ASSERT_EQ(unit(e).buff_count(), 1u);
    // Whatever the trigger was on the giver, the handed-over effect carries trigger 8, which fires
    // at once. Armour is still 50, since the strike passes the effect on and the clock applies it:
    // 50 - 40 = 10 two ticks later.
    EXPECT_EQ(unit(e).trigger_at(0), 8);
    EXPECT_EQ(unit(e).get_hj(), 50);
    tick(2);
    EXPECT_EQ(unit(e).get_hj(), 10);
    tick(25);
    EXPECT_EQ(unit(e).get_hj(), 50);
    EXPECT_EQ(state(e, 0), 2);
    scene->fighting_hp_fighted(pairing_of(p));
    EXPECT_EQ(unit(e).buff_count(), 1u) << "a unit that carries it gets it no more";

    // Every third strike hands a push over; each push acts once.
    unit(p).add_effect(
        *effect({.kind = 6, .duration = 0, .times = 1, .interval = 1, .value = 40, .count = 2, .for_whom = 2}, 6), 7, 0,
        0, -1);
    // The position is read before the strikes, as the single push is measured against it. With a
    // count of 2, the hand-over comes on the third strike.
    const float x = body(e)->getPositionX();
    for (int n = 0; n < 3; ++n) {
        scene->fighting_hp_fighted(pairing_of(p));
    }
    ASSERT_EQ(unit(e).buff_count(), 2u);
    // Fires, pushes and is spent, one tick each.
    tick(3);
    EXPECT_FLOAT_EQ(body(e)->getPositionX(), x + 40);
    EXPECT_EQ(state(e, 1), 2);
}

// --- effect animations -------------------------------------------------------------------------

TEST_F(EffectTimer, AOneShotAnimationRemovesItselfOnceItHasPlayed)
{
    for (int id : {1, 2, 3, 4, 7, 10, 14}) {
        const int u = enemy();
        // The third argument is 0 for a one-shot and 1 for a lasting animation, the fourth 0 to
        // start and 1 to end it.
        scene->bd_xiaoguo_donhua(id, u, 0, 0);
        const std::string name = "bd" + std::to_string(id);
        eng::Armature* a = shown(u, name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "use");
        EXPECT_EQ(a->getLocalZOrder(), 10);
        EXPECT_EQ(unit(u).get_bd_armature(), nullptr) << "a one-shot never takes the lasting slot";
        scene->bd_xiaoguo_donhua(id, u, 0, 1);
        EXPECT_NE(shown(u, name), nullptr) << "ending a one-shot does nothing";
        // The loop ends as soon as the armature is gone and fails if it is still there after 3
        // seconds.
        EXPECT_TRUE(stepUntil([&] { return shown(u, name) == nullptr; }, 3)) << name;
    }
}

TEST_F(EffectTimer, ALastingAnimationStaysUntilItsEffectEnds)
{
    const struct {
        int id;
        bool looping;
    } cases[] = {{1, true}, {2, true}, {3, true}, {10, true}, {14, true}, {7, false}};
    for (const auto& c : cases) {
        const int u = enemy();
        scene->bd_xiaoguo_donhua(c.id, u, 1, 0);
        const std::string name = "bd" + std::to_string(c.id);
        ASSERT_NE(unit(u).get_bd_armature(), nullptr) << name;
        EXPECT_EQ(unit(u).get_bd_armature()->getArmatureName(), name);
        EXPECT_EQ(unit(u).get_bd_armature()->getAnimation()->isLooping(), c.looping) << name;
        // Number 7 plays once without looping, yet it must still be there after 3 seconds: a
        // lasting animation goes when its effect ends, not when it has played.
        stepSeconds(3.0);
        EXPECT_NE(shown(u, name), nullptr) << name;
        scene->bd_xiaoguo_donhua(c.id, u, 1, 1);
        EXPECT_EQ(shown(u, name), nullptr) << name;
        EXPECT_EQ(unit(u).get_bd_armature(), nullptr) << name;
    }
    // A new lasting animation takes the place of the one shown; the older effect's end leaves it.
    const int u = enemy();
    // The end call carries the animation's number. The slot holds 14 by then, so the end of 3 does
    // not match and changes nothing.
    scene->bd_xiaoguo_donhua(3, u, 1, 0);
    scene->bd_xiaoguo_donhua(14, u, 1, 0);
    EXPECT_EQ(shown(u, "bd3"), nullptr);
    scene->bd_xiaoguo_donhua(3, u, 1, 1);
    EXPECT_NE(shown(u, "bd14"), nullptr);
    // Numbers without an animation show nothing and end nothing.
    for (int id : {-1, 5, 99}) {
        scene->bd_xiaoguo_donhua(id, u, 1, 0);
        scene->bd_xiaoguo_donhua(id, u, 1, 1);
        EXPECT_EQ(unit(u).get_bd_armature()->getArmatureName(), "bd14") << id;
    }
}

bool close(eng::Color3B a, eng::Color3B b)
{
    // A frame can land just beside the peak of the pulse, so each channel may be off by up to 6 of
    // 255.
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

TEST_F(EffectTimer, TintsPulseUnderTheirOwnTagUntilTheirEffectEnds)
{
    const struct {
        int id;
        eng::Color3B colour;
    } cases[] = {{51, {255, 0, 0}}, {52, {0, 0, 255}}};
    for (const auto& c : cases) {
        const int u = enemy();
        // The pulse takes one second to the colour and one back to white, then repeats. Its action
        // is tagged with the effect's number, so one tint can be ended without touching the other.
        scene->bd_xiaoguo_donhua(c.id, u, 1, 0);
        EXPECT_NE(body(u)->getActionByTag(c.id), nullptr) << c.id;
        EXPECT_EQ(body(u)->getActionByTag(c.id == 51 ? 52 : 51), nullptr) << c.id;
        // A new action's first step only starts it: the pulse runs a frame behind the clock.
        stepSeconds(1.0 + 1.0 / 60);
        EXPECT_TRUE(close(body(u)->getColor(), c.colour)) << c.id;
        stepSeconds(1.0);
        EXPECT_TRUE(close(body(u)->getColor(), eng::Color3B::white())) << c.id;
        stepSeconds(0.5);
        EXPECT_FALSE(close(body(u)->getColor(), eng::Color3B::white())) << c.id << ": it goes on";
        scene->bd_xiaoguo_donhua(c.id, u, 1, 1);
        EXPECT_EQ(body(u)->getActionByTag(c.id), nullptr) << c.id;
        // The end sets plain white exactly, even though the pulse is stopped halfway to the
        // colour.
        EXPECT_EQ(body(u)->getColor(), eng::Color3B::white()) << c.id;
    }
}

TEST_F(EffectTimer, FlamingProjectilesLastWhileTheirEffectIsInForce)
{
    const int archer = enemy(1); // a ranged enemy
    const std::string plain = unit(archer).get_sold_tool_path();
    const std::string flaming = unit(archer).get_bd_sold_tool_path();
    // Without a second picture the swap below could not be seen.
    ASSERT_FALSE(flaming.empty());
    const int j = add(archer, {.kind = 2, .duration = 1, .interval = 2, .value = 10, .armid = 50}, 2);
    tick(2);
    // While the effect lasts, the unit's projectile path is the flaming one. The plain path has to
    // come back afterwards and the second path must stay as it was, or a later effect would have
    // nothing to swap in.
    EXPECT_EQ(unit(archer).get_sold_tool_path(), flaming);
    tick(25);
    EXPECT_EQ(state(archer, j), 2);
    EXPECT_EQ(unit(archer).get_sold_tool_path(), plain);
    EXPECT_EQ(unit(archer).get_bd_sold_tool_path(), flaming);

    const int sword = enemy(0); // a melee unit has no second picture to swap in
    scene->bd_xiaoguo_donhua(50, sword, 1, 0);
    EXPECT_TRUE(unit(sword).get_sold_tool_path().empty());
}

} // namespace
