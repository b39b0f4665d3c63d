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

bool strike_due(double next, double before, double now)
{
    const double d = next - now;
    // The float clock can step from just over 0.1 ahead to exactly on time; such a tick
    // counts too, or the pairing would never strike again and hold both units for good.
    const bool on_the_dot = d <= 0 && d > -0.05 && next - before >= 0.1;
    return (0 < d && d < 0.1) || on_the_dot;
}

ClockAction on_fight_clock(const PairingOnClock& p, double before, double now)
{
    if (p.at_wall && p.attacker_engaged) {
        return ClockAction::End;
    }
    if (p.attacker_dead || p.target_dead) {
        return ClockAction::Resolve;
    }
    if (!strike_due(p.next, before, now)) {
        return ClockAction::None;
    }
    return p.attacker_held ? ClockAction::Hold : ClockAction::Strike;
}

int charged_attack(int attack, int bonus, float distance, int step)
{
    if (step == 0) {
        return attack;
    }
    const int n = static_cast<int>(distance / static_cast<float>(step));
    return attack - bonus + bonus * n;
}

} // namespace CombatRules
