// A strike's resolution and the fight clock's walk over a pairing, with no scene.
#include "game/battle/model/Strike.h"
#include "game/battle/model/CombatRules.h"
#include "game/battle/model/ModelUnit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = BattleEvent::Kind;
using Next = StrikeOutcome::Next;

// A fighter with only the fields that the tests vary; armour, kind, wudi and the dead flag keep
// their defaults unless a test sets them.
Fighter fighter(int unit, int side, int hp, float x, int lane = 2)
{
    Fighter f;
    f.unit = unit;
    f.side = side;
    f.lane = lane;
    f.hp = hp;
    f.x = x;
    return f;
}

// A player's unit 0 at x 100 against an enemy unit 1 at 150, so the target is 50 away and within
// the range of 60.
StrikeInput unit_strike(int attacker_hp, int target_hp, int attack)
{
    StrikeInput in;
    in.attacker = fighter(0, 0, attacker_hp, 100);
    in.target = fighter(1, 1, target_hp, 150);
    in.attack = attack;
    in.range = 60;
    return in;
}

} // namespace

TEST(StrikeRules, ABlowOnAUnitHurtsKillsOrFreesTheAttacker)
{
    const struct {
        const char* what;
        int attacker_hp, target_hp, attacker_kind;
        Next next;
        bool over, walks_on;
        // A Struck event names the struck unit and ends with the hp it has left, 50 - 30 = 20.
        // OnHit comes before it and only for a target that survives; one that falls gives Struck
        // and then Died.
        std::vector<BattleEvent> events;
    } cases[] = {
        {"survives", 10, 50, 0, Next::FromNow, false, false, {{Kind::OnHit, 0, 1, 0}, {Kind::Struck, 1, 0, 20}}},
        {"falls", 10, 30, 0, Next::Cleared, true, false, {{Kind::Struck, 1, 0, 0}, {Kind::Died, 1, 0, 0}}},
        {"attacker fallen", 0, 50, 0, Next::Cleared, true, false, {}},
        {"target already gone", 10, 0, 0, Next::Cleared, true, true, {}},
        {"a hero keeps its pairing", 10, 0, ModelUnit::kHero, Next::Keep, false, false, {}},
    };
    for (const auto& c : cases) {
        StrikeInput in = unit_strike(c.attacker_hp, c.target_hp, 30);
        in.attacker.kind = c.attacker_kind;
        const StrikeOutcome out = Strike::resolve(in);
        EXPECT_EQ(out.next, c.next) << c.what;
        EXPECT_EQ(out.over, c.over) << c.what;
        EXPECT_EQ(out.attacker_walks_on, c.walks_on) << c.what;
        EXPECT_EQ(out.events, c.events) << c.what;
    }
}

TEST(StrikeRules, ArmourInvincibilityAndAChargeShapeTheBlow)
{
    StrikeInput in = unit_strike(10, 100, 40);
    in.target.armour = 100;
    // The last event is the Struck one, whose value is the hp left. Armour 100 turns 40 into 20,
    // and 100 - 20 = 80.
    EXPECT_EQ(Strike::resolve(in).events.back().value, 80); // halved

    // At wudi 0 the blow takes nothing; at 1, set again below, it hurts as usual.
    in.target.wudi = 0;
    EXPECT_EQ(Strike::resolve(in).events.back().value, 100);

    in.target.wudi = 1;
    in.target.armour = 0;
    in.target.x = 400; // 300 away: three steps of 100, two beyond the first
    in.charge = StrikeInput::Charge{5, 100};
    // The charge adds 5 for each of the two steps, so the blow takes 50 and leaves 50.
    EXPECT_EQ(Strike::resolve(in).events.back().value, 100 - (40 + 2 * 5));
}

TEST(StrikeRules, AWallLosesTheAttackUnarmouredAndItsFallIsTheResult)
{
    const struct {
        const char* what;
        int attacker_hp, wall_side, wall_hp;
        bool over;
        // A wall's hp stops at 0, as 20 - 30 shows. The Result that follows ends in 0 when the
        // enemy's wall falls and in 1 when the player's does.
        std::vector<BattleEvent> events;
    } cases[] = {
        {"dented", 10, 1, 100, false, {{Kind::WallHit, 5, 0, 70}}},
        {"the enemy's falls", 10, 1, 20, false, {{Kind::WallHit, 5, 0, 0}, {Kind::Result, 5, 0, 0}}},
        {"the player's falls", 10, 0, 30, false, {{Kind::WallHit, 5, 0, 0}, {Kind::Result, 5, 0, 1}}},
        {"a fallen attacker's last blow", 0, 1, 100, true, {{Kind::WallHit, 5, 0, 70}}},
    };
    for (const auto& c : cases) {
        StrikeInput in = unit_strike(c.attacker_hp, c.wall_hp, 30);
        in.at_wall = true;
        // The wall stands at x 2000 on lane 100, far from an attacker on lane 2 with range 60. The
        // blow lands all the same, since resolving does not test distance or lane.
        in.target = fighter(5, c.wall_side, c.wall_hp, 2000, 100);
        in.target.kind = ModelUnit::kWall;
        in.target.armour = 100; // a wall's armour does not count
        const StrikeOutcome out = Strike::resolve(in);
        EXPECT_EQ(out.next, Next::FromNow) << c.what;
        EXPECT_EQ(out.over, c.over) << c.what;
        EXPECT_EQ(out.events, c.events) << c.what;
    }

    // A wall already at 0 hp gives no events, so a battle's result is not announced a second time.
    StrikeInput fallen = unit_strike(10, 0, 30);
    fallen.at_wall = true;
    const StrikeOutcome out = Strike::resolve(fallen);
    EXPECT_EQ(out.next, Next::Keep);
    EXPECT_TRUE(out.events.empty());
}

TEST(StrikeRules, SplashHitsTheEnemiesAheadOnItsLanesButNotTheTarget)
{
    // Attacker (player, lane 2, x 100, range 60) splashes lanes 2 and 3 (pattern 1),
    // 40 beyond its range: enemies less than 100 ahead.
    StrikeInput in = unit_strike(10, 500, 30);
    in.splash = StrikeInput::Splash{1, 40};
    // The attacker and the target are on the field too, to show that the splash passes over both.
    std::vector<Fighter> field = {in.attacker, in.target};
    const auto add = [&field](Fighter f) { field.push_back(f); };
    add(fighter(2, 1, 50, 150, 3)); // lane 3: hit
    add(fighter(3, 1, 20, 199, 2)); // just inside the reach: hit and killed
    add(fighter(4, 1, 50, 200, 2)); // at the reach: spared
    add(fighter(5, 1, 50, 150, 1)); // lane 1: spared
    add(fighter(6, 0, 50, 150, 2)); // a friend: spared
    // Distance is measured forwards only: 60 - 100 = -40 is less than 100, so a unit behind counts
    // as within reach.
    add(fighter(7, 1, 50, 60, 2));  // behind the attacker: hit
    // It keeps 50 hp, so the dead flag alone must spare it.
    Fighter dead = fighter(8, 1, 50, 150, 2);
    dead.dead = true;
    add(dead);
    Fighter wall = fighter(9, 1, 50, 150, 2);
    // Side, lane and distance would all make it a victim; only its kind spares it.
    wall.kind = ModelUnit::kWall;
    add(wall);
    // Set after the last add: a copy taken earlier would lack the later fighters, and a view could
    // dangle once the vector grew.
    in.field = field;

    std::vector<int> victims;
    for (const Fighter* v : Strike::splash_victims(in)) {
        victims.push_back(v->unit);
    }
    EXPECT_EQ(victims, (std::vector<int>{2, 3, 7}));
    // The splash is dealt first, victim by victim in field order, and the target's own blow comes
    // last with 500 - 30 = 470. Hp is not cut off at 0 for a splashed unit, as 20 - 30 = -10
    // shows.
    const std::vector<BattleEvent> expected = {
        {Kind::Struck, 2, 0, 20}, {Kind::Struck, 3, 0, -10}, {Kind::Died, 3, 0, 0},
        {Kind::Struck, 7, 0, 20}, {Kind::OnHit, 0, 1, 0},    {Kind::Struck, 1, 0, 470},
    };
    EXPECT_EQ(Strike::resolve(in).events, expected);
}

TEST(StrikeRules, TheFightClockEndsResolvesHoldsOrStartsAStrike)
{
    using CombatRules::ClockAction;
    const struct {
        const char* what;
        bool at_wall, engaged, attacker_dead, target_dead, held;
        // With the times passed below, 1.05 is due and 2.0 is not.
        double next;
        ClockAction action;
    } cases[] = {
        {"not due", false, false, false, false, false, 2.0, ClockAction::None},
        {"due", false, false, false, false, false, 1.05, ClockAction::Strike},
        {"due but held", false, false, false, false, true, 1.05, ClockAction::Hold},
        {"target dead", false, false, false, true, false, 2.0, ClockAction::Resolve},
        {"attacker dead", false, false, true, false, false, 2.0, ClockAction::Resolve},
        {"wall attacker met a unit", true, true, true, false, false, 1.05, ClockAction::End},
        {"unit attacker engaged", false, true, false, false, false, 1.05, ClockAction::Strike},
    };
    for (const auto& c : cases) {
        CombatRules::PairingOnClock p;
        p.at_wall = c.at_wall;
        p.attacker_engaged = c.engaged;
        p.attacker_dead = c.attacker_dead;
        p.target_dead = c.target_dead;
        p.attacker_held = c.held;
        p.next = c.next;
        EXPECT_EQ(CombatRules::on_fight_clock(p, 0.9, 1.0), c.action) << c.what;
    }
}
