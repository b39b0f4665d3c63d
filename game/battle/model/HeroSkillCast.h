#pragma once

#include <span>
#include <vector>

// What the hero's skill does at the "hurt" frame of its cast: the units of the side it
// is for, on the lanes of its pattern, within half its width of the hero either way
// (and 400 up or down), are hurt or healed; a war cry readies the first cards.
namespace HeroSkillCast {

enum HurtType { kDamage = 0, kHeal = 1, kReadyCards = 3 };

// The skill's data as the cast needs it.
struct Skill {
    int h_type = 0; // the lanes: 0 own, 1 own and next, 2 previous and own, 3 both sides, 4 all
    int w = 0;      // the width of the area
    int will_hit_who = 1;
    int hurttype = kDamage;
    int hurt = 0;
};

// A unit on the field as the skill sees it.
struct Target {
    int unit = -1;
    int side = 0;
    int lane = 0;
    float x = 0;
    float y = 0;
    int hp = 0;
    int hp_limit = 0;
    bool dead = false;
};

struct Hit {
    int unit = -1;
    int hp = 0;          // its health afterwards (may be below 0)
    int bar_percent = 0; // what its health bar shows
    bool dies = false;

    bool operator==(const Hit&) const = default;
};

struct Outcome {
    bool readies_cards = false; // the first four cards are ready at once
    std::vector<Hit> hits;      // in field order
};

// The lanes the skill reaches from the hero's lane.
std::vector<int> lanes(int h_type, int lane);

// Whether the skill cast by a hero at (x, y) on `lane` reaches the unit.
bool reaches(const Skill& skill, float x, float y, int lane, const Target& t);

Outcome hurt(const Skill& skill, float x, float y, int lane, std::span<const Target> field);

} // namespace HeroSkillCast
