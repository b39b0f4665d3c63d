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

// A charge (effect 15) adds `bonus` for every whole `step` of distance between the
// two units, beyond the first.
int charged_attack(int attack, int bonus, float distance, int step);

} // namespace CombatRules
