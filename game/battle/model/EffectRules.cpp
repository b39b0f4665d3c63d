#include "game/battle/model/EffectRules.h"

#include <algorithm>

namespace EffectRules {

namespace {

// Attack and interval have a floor: a change that would take them below 0 leaves them at 10.
constexpr int kActFloor = 10;
constexpr float kIntervalFloor = 10.0f;

void health(Outcome& out, const Applied& e, int phase)
{
    Stats& s = out.stats;
    const int now = s.hp + e.value;
    if (now > s.hp_limit) {
        s.hp = s.hp_limit;
        out.bar_percent = 100;
    } else if (now >= 1 && s.hp_limit > 0) {
        // A drain never takes the last point: health 0 without a death would leave a unit nobody can fight.
        s.hp = now;
        out.bar_percent = now * 100 / s.hp_limit;
    }
    if (e.value != 0) {
        out.animation = Animation{e.armid, 0, phase};
    }
}

void attack(Outcome& out, const Applied& e, bool apply)
{
    Stats& s = out.stats;
    if (apply) {
        const int act = s.act + e.value;
        s.act = act < 0 ? kActFloor : act;
        // The lancers show their bonus with its first repetition only.
        if (!e.holds_while_fighting || e.count == 0) {
            out.animation = Animation{e.armid, 1, 0};
        }
        return;
    }
    // A repeated bonus gives back every repetition it added.
    const int n = e.duration_kind == 0 ? e.count : 1;
    const int act = s.act - n * e.value;
    s.act = act < 0 ? kActFloor : act;
    out.animation = Animation{e.armid, 1, 1};
}

void armour(Outcome& out, const Applied& e, bool apply)
{
    Stats& s = out.stats;
    if (!apply) {
        s.hj = std::max(s.hj - e.value, 0);
        out.animation = Animation{e.armid, 1, 1};
        return;
    }
    if (s.hj + e.value < 0) {
        // Removing it later gives back exactly what it took.
        out.value = -s.hj;
        s.hj = 0;
    } else {
        s.hj += e.value;
    }
    if (e.value != 0) {
        out.animation = Animation{e.armid, 1, 0};
    }
}

void interval(Outcome& out, const Applied& e, bool apply, int phase)
{
    Stats& s = out.stats;
    const auto whole = static_cast<float>(static_cast<int>(s.act_jiange));
    const auto v = static_cast<float>(e.value);
    const float now = apply ? whole + v : whole - v;
    s.act_jiange = now < 0 ? kIntervalFloor : now;
    out.animation = Animation{e.armid, 1, phase};
}

void speed(Outcome& out, const Applied& e, bool apply, int phase)
{
    Stats& s = out.stats;
    const int old = s.speed;
    int now = apply ? old + e.value : old - e.value;
    if (now < 0) {
        now = 0;
        if (apply) {
            // Like armour: a slow that stops the unit takes only what it had, so removing it gives that back.
            out.value = -old;
        }
    }
    s.speed = now;
    out.pace = Outcome::Pace{old, now};
    out.animation = Animation{e.armid, 1, phase};
}

bool stun(Outcome& out, const Applied& e, bool apply)
{
    if (apply) {
        out.stunned = true;
        out.animation = Animation{e.armid, 1, 0};
        return true;
    }
    if (e.another_stun_in_force) {
        return false; // the unit stays where the other stun holds it
    }
    out.stunned = false;
    out.animation = Animation{e.armid, 1, 1};
    // A unit striking the wall stands there; one whose strike lost its target walks on.
    out.walks_on = !e.engaged && !e.at_wall;
    return true;
}

} // namespace

Outcome go(int phase, const Applied& e, const Stats& stats)
{
    Outcome out;
    out.stats = stats;
    if (phase != 0 && phase != 1) {
        return out;
    }
    const bool apply = phase == 0;
    switch (e.kind) {
    case kHealth: health(out, e, phase); break;
    case kAttack: attack(out, e, apply); break;
    case kArmour: armour(out, e, apply); break;
    case kInterval: interval(out, e, apply, phase); break;
    case kSpeed: speed(out, e, apply, phase); break;
    case kKnockBack: out.knock_back = e.value; break;
    case kInvincible: out.stats.wudi = apply ? 0 : 1; break;
    case kStun:
        if (!stun(out, e, apply)) {
            return out;
        }
        break;
    default: return out;
    }
    out.event =
        BattleEvent{apply ? BattleEvent::Kind::EffectOn : BattleEvent::Kind::EffectOff, e.unit, e.entry, e.kind};
    return out;
}

} // namespace EffectRules
