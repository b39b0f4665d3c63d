#include "game/battle/model/CombatRules.h"

namespace CombatRules {

int damage(int attack, int armour, int wudi)
{
    const auto hj = static_cast<float>(armour);
    const float ratio = hj + 100.0f != 0.0f ? 1.0f - hj / (hj + 100.0f) : 1.0f;
    return static_cast<int>(static_cast<float>(wudi) * static_cast<float>(attack) * ratio);
}

std::vector<int> splash_lanes(int pattern, int l)
{
    switch (pattern) {
    case 0: return {l};
    case 1: return {l, l + 1};
    case 2: return {l - 1, l};
    case 3: return {l - 1, l, l + 1};
    case 4: return {1, 2, 3, 4};
    default: return {};
    }
}

} // namespace CombatRules
