#pragma once

#include "game/battle/model/BattleEvent.h"

#include <optional>
#include <span>
#include <vector>

// What a strike needs to know of a unit at the moment it lands.
struct Fighter {
    int unit = -1;
    int side = 0;
    int lane = 0;
    int kind = 0;
    int hp = 0;
    int armour = 0;
    int wudi = 1; // 0: invincible
    float x = 0;
    bool dead = false;
};

// One strike of a pairing, as the fight clock or the "hurt" frame delivers it.
struct StrikeInput {
    struct Charge {
        int bonus = 0;
        int step = 0;
    };
    struct Splash {
        int pattern = 0;
        float reach = 0; // beyond the attacker's range
    };
    bool at_wall = false; // the pairing strikes a city wall
    Fighter attacker;
    Fighter target;
    int attack = 0;
    int range = 0;
    std::optional<Charge> charge;   // an active charge
    std::optional<Splash> splash;   // the attacker's first splash effect
    std::span<const Fighter> field; // every unit, when there is a splash
};

// What the strike does to its pairing and to the field. The events come in the order
// the scene applies them: splash victims first, then the target.
struct StrikeOutcome {
    enum class Next {
        Keep,    // the pairing's next strike stays as it was
        FromNow, // the next strike is one interval from now
        Cleared, // no next strike
    };
    Next next = Next::Keep;
    bool over = false;
    bool attacker_walks_on = false; // its target is gone: the attacker is free again
    std::vector<BattleEvent> events;
};

namespace Strike {

StrikeOutcome resolve(const StrikeInput& in);

// The splash victims of a strike: enemies of the attacker on the pattern's lanes,
// alive, not walls and not the target itself, closer ahead than range plus reach.
std::vector<const Fighter*> splash_victims(const StrikeInput& in);

} // namespace Strike
