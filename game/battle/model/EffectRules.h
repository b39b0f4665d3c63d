#pragma once

#include "game/battle/model/BattleEvent.h"

#include <optional>

// What each effect kind does to a unit when it is applied (phase 0) or taken back
// (phase 1): its statistics, its stun, its pace, a push; the scene shows the result
// and moves the unit.
namespace EffectRules {

enum Kind {
    kHealth = 1,
    kAttack = 2,
    kArmour = 3,
    kInterval = 4,
    kSpeed = 5,
    kKnockBack = 6,
    kInvincible = 7,
    kStun = 8
};

// The statistics an effect may change.
struct Stats {
    int hp = 0;
    int hp_limit = 0;
    int act = 0;
    int hj = 0;
    float act_jiange = 0;
    int speed = 0;
    int wudi = 1; // 0: invincible

    bool operator==(const Stats&) const = default;
};

// The effect and what of its carrier and its entry the kind looks at.
struct Applied {
    int unit = -1;
    int entry = -1; // which of the unit's effects
    int kind = 0;
    int value = 0;
    int armid = -1;
    int duration_kind = 0;
    int count = 0;                     // repetitions made, for a repeated effect
    bool holds_while_fighting = false; // the lancers show their bonus once only
    bool another_stun_in_force = false;
    bool engaged = false;
    bool at_wall = false;
};

// The effect animation that shows it.
struct Animation {
    int id = -1;
    int lasting = 0; // 1 lasting, 0 one-shot
    int phase = 0;   // 0 start, 1 end

    bool operator==(const Animation&) const = default;
};

struct Outcome {
    Stats stats;                    // as they are afterwards
    std::optional<int> value;       // the effect's value rewritten: it takes only what there was
    std::optional<int> bar_percent; // the health bar moves
    std::optional<Animation> animation;
    std::optional<bool> stunned; // true: the unit stops and freezes; false: the stun is over
    bool walks_on = false;       // ... and the unit, free of any fight, walks on
    struct Pace {
        int from = 0;
        int to = 0;
    };
    std::optional<Pace> pace;         // its walk changes speed
    std::optional<int> knock_back;    // pushed this far back from its enemy, out of its fights
    std::optional<BattleEvent> event; // EffectOn or EffectOff, when the effect did anything
};

// Applies (phase 0) or takes back (phase 1) an effect on a unit with these stats.
// Unknown kinds and phases change nothing and report nothing.
Outcome go(int phase, const Applied& effect, const Stats& stats);

} // namespace EffectRules
