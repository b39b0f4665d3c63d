#pragma once

#include <vector>

// The arithmetic of a strike.
namespace CombatRules {

// D(a, u): armour-reduced damage, in single precision and truncated; an armour of 100
// halves a strike, wudi 0 (invincible) makes it 0.
int damage(int attack, int armour, int wudi);

// The lanes a splash pattern reaches from lane l (pattern 4: every lane; unknown: none).
std::vector<int> splash_lanes(int pattern, int lane);

} // namespace CombatRules
