#pragma once

#include <vector>

// The arithmetic of a strike.
namespace CombatRules {

// D(a, u): armour-reduced damage, in single precision and truncated; an armour of 100
// halves a strike, wudi 0 (invincible) makes it 0.
int damage(int attack, int armour, int wudi);

// The lanes a splash pattern reaches from lane l (pattern 4: every lane; unknown: none).
std::vector<int> splash_lanes(int pattern, int lane);

// Whether a pairing's next strike (at `next` on the fight clock) is due in the tick
// that moved the clock from `before` to `now`: due once it comes within 0.1 s.
bool strike_due(double next, double before, double now);

// What the fight clock's tick does to one pairing.
enum class ClockAction {
    None,    // nothing due
    End,     // a wall pairing whose attacker met a unit: it is over
    Resolve, // one side is dead: resolve what is left of the pairing now
    Hold,    // a strike is due but the attacker cannot start it: it waits 0.1 s
    Strike,  // a strike is due: the attacker starts its attack
};
struct PairingOnClock {
    bool at_wall = false;
    bool attacker_engaged = false;
    bool attacker_dead = false;
    bool target_dead = false;
    bool attacker_held = false; // in the air, or its animation is stopped
    double next = 0;
};
ClockAction on_fight_clock(const PairingOnClock& p, double before, double now);

// A charge (effect 15) adds `bonus` for every whole `step` of distance between the
// two units, beyond the first.
int charged_attack(int attack, int bonus, float distance, int step);

} // namespace CombatRules
