/*
 * Works out whom a hero's skill touches and what health that leaves them, without changing a unit
 * itself. hurt() puts each target to reaches(), which tests life and side, then lane, then the box
 * round the hero. The results go back as hits.
 */
#include "game/battle/model/HeroSkillCast.h"

#include "game/battle/model/CombatRules.h"

#include <algorithm>

namespace HeroSkillCast {

std::vector<int> lanes(int h_type, int lane)
{
    // The same patterns as a splash.
    return CombatRules::splash_lanes(h_type, lane);
}

bool reaches(const Skill& skill, float x, float y, int lane, const Target& t)
{
    if (t.dead || t.side != skill.will_hit_who) {
        return false;
    }
    const std::vector<int> reached = lanes(skill.h_type, lane);
    if (std::find(reached.begin(), reached.end(), t.lane) == reached.end()) {
        return false;
    }
    // Whole-number halving: a width of 301 reaches 150 to the left and 151 to the right.
    const float x0 = x - static_cast<float>(skill.w / 2);
    const float y0 = y - 400;
    return t.x >= x0 && t.x <= x0 + static_cast<float>(skill.w) && t.y >= y0 && t.y <= y0 + 800;
}

Outcome hurt(const Skill& skill, float x, float y, int lane, std::span<const Target> field)
{
    Outcome out;
    out.readies_cards = skill.hurttype == kReadyCards;
    if (skill.hurttype != kDamage && skill.hurttype != kHeal) {
        return out;
    }
    for (const Target& t : field) {
        if (!reaches(skill, x, y, lane, t)) {
            continue;
        }
        Hit hit;
        hit.unit = t.unit;
        if (skill.hurttype == kDamage) {
            hit.hp = t.hp - skill.hurt;
            // Only the bar stops at 0: 30 health less 50 gives hp -20, bar 0 and a death.
            hit.bar_percent = t.hp_limit > 0 ? std::max(hit.hp, 0) * 100 / t.hp_limit : 0;
            hit.dies = hit.hp < 1;
        } else {
            // Healing stops at the limit: 180 plus 50 under a limit of 200 gives 200.
            hit.hp = std::min(t.hp + skill.hurt, t.hp_limit);
            hit.bar_percent = t.hp_limit > 0 ? hit.hp * 100 / t.hp_limit : 0;
        }
        out.hits.push_back(hit);
    }
    return out;
}

} // namespace HeroSkillCast
