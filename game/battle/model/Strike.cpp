/*
 * Turns a snapshot of one strike into events and a verdict on its pairing, without changing a unit
 * itself. resolve passes wall strikes to strike_wall; otherwise it works out the attack, reports
 * the splash victims and then settles the target.
 */
#include "game/battle/model/Strike.h"

#include "game/battle/model/CombatRules.h"
#include "game/battle/model/ModelUnit.h"

#include <algorithm>
#include <cmath>

namespace Strike {

namespace {

StrikeOutcome strike_wall(const StrikeInput& in)
{
    StrikeOutcome out;
    // A wall already at 0 gives no events, so the result is not reported a second time.
    if (in.target.hp == 0) {
        return out;
    }
    // A fallen attacker's blow still lands, but it is its last.
    if (in.attacker.hp <= 0) {
        out.over = true;
    }
    // The wall takes the plain attack, with no armour: 30 hp against 50 leaves 0, not -20.
    const int left = std::max(in.target.hp - in.attack, 0);
    out.next = StrikeOutcome::Next::FromNow;
    out.events.push_back({BattleEvent::Kind::WallHit, in.target.unit, in.attacker.unit, left});
    if (left == 0) {
        // The last value is the side opposite the wall's, so a fallen wall of side 0 gives 1.
        out.events.push_back(
            {BattleEvent::Kind::Result, in.target.unit, in.attacker.unit, in.target.side == 0 ? 1 : 0});
    }
    return out;
}

} // namespace

std::vector<const Fighter*> splash_victims(const StrikeInput& in)
{
    std::vector<const Fighter*> victims;
    if (!in.splash) {
        return victims;
    }
    const std::vector<int> lanes = CombatRules::splash_lanes(in.splash->pattern, in.attacker.lane);
    const float reach = static_cast<float>(in.range) + in.splash->reach;
    for (const Fighter& v : in.field) {
        if (v.side == in.attacker.side || v.dead || v.kind == ModelUnit::kWall || v.unit == in.target.unit ||
            std::find(lanes.begin(), lanes.end(), v.lane) == lanes.end()) {
            continue;
        }
        // Side 0 faces growing x and side 1 falling x: for side 1 at 500, a unit at 420 is 80
        // ahead.
        const float ahead = in.attacker.side == 0 ? v.x - in.attacker.x : in.attacker.x - v.x;
        if (ahead < reach) {
            // The pointers lead into in.field, so its storage must outlive the result.
            victims.push_back(&v);
        }
    }
    return victims;
}

StrikeOutcome resolve(const StrikeInput& in)
{
    // Tested before the attacker's hp, because a fallen attacker still hits a wall but not a unit.
    if (in.at_wall) {
        return strike_wall(in);
    }
    StrikeOutcome out;
    if (in.attacker.hp <= 0) {
        out.next = StrikeOutcome::Next::Cleared;
        out.over = true;
        return out;
    }
    int attack = in.attack;
    // Splash victims take the charged attack too, as it is worked out before them.
    if (in.charge) {
        attack = CombatRules::charged_attack(attack, in.charge->bonus, std::fabs(in.attacker.x - in.target.x),
                                             in.charge->step);
    }
    const int attacker = in.attacker.unit;
    // Splash comes before the check on the target, so it lands even when the target is already
    // dead.
    for (const Fighter* v : splash_victims(in)) {
        const int left = v->hp - CombatRules::damage(attack, v->armour, v->wudi);
        out.events.push_back({BattleEvent::Kind::Struck, v->unit, attacker, left});
        if (left <= 0) {
            out.events.push_back({BattleEvent::Kind::Died, v->unit, attacker, 0});
        }
    }
    if (in.target.hp < 1) {
        // A hero keeps to its pairing; its skill and the way home decide where it goes.
        if (in.attacker.kind != ModelUnit::kHero) {
            out.next = StrikeOutcome::Next::Cleared;
            out.over = true;
            out.attacker_walks_on = true;
        }
        return out;
    }
    const int left = in.target.hp - CombatRules::damage(attack, in.target.armour, in.target.wudi);
    if (left < 1) {
        out.events.push_back({BattleEvent::Kind::Struck, in.target.unit, attacker, left});
        out.events.push_back({BattleEvent::Kind::Died, in.target.unit, attacker, 0});
        out.next = StrikeOutcome::Next::Cleared;
        out.over = true;
    } else {
        // OnHit names the attacker first, unlike the other events, and is sent only when the
        // target survives.
        out.events.push_back({BattleEvent::Kind::OnHit, attacker, in.target.unit, 0});
        out.events.push_back({BattleEvent::Kind::Struck, in.target.unit, attacker, left});
        out.next = StrikeOutcome::Next::FromNow;
    }
    return out;
}

} // namespace Strike
