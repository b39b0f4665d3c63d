#pragma once

#include "game/battle/model/ActiveEffect.h"

// The effect clock's rule for one effect entry, every 0.1 s: a waiting effect fires
// when its trigger holds; an active one repeats, lasts or counts strikes by its
// duration kind until it is spent, re-armed or held; what it does to the unit (its
// kind) is not the timer's business, only when it is applied and taken back.
namespace EffectTimer {

enum State { kWaiting = 0, kActive = 1, kSpent = 2, kReArm = 3, kHeld = 4 };

// What the effect record says about its timing.
struct Timing {
    int duration_kind = 0;  // 0 repeated, 1 for a time, 2 for a number of strikes, 5 while the giver lives
    float times = 0;        // repetitions (kind 0) or strikes (kind 2)
    float interval = 0;     // seconds between repetitions, or how long it lasts
    float count_goal = 0;   // the counter a hit-counted trigger waits for
    float hp_threshold = 0; // health below which trigger 5 fires
};

// What the timer needs to know of the unit carrying the effect.
struct Holder {
    int hp = 0;
    int hit_times = 0;
    int xiangyu_cishu = 0;
    bool arrived = false;              // past the middle of the map
    bool engaged = false;              // in a fight
    bool holds_while_fighting = false; // the lancers hold their repeated effect while they fight
    bool effect_in_force = false;      // an attack- or giver-bound effect is in force on the unit
    bool this_one_in_force = false;    // ... and it is this entry
    bool giver_dead = false;
};

// What the scene has to do after a tick: apply the effect, take it back (in that
// order when both), and whether the unit's in-force mark now belongs to this entry
// or is freed.
struct Step {
    bool apply = false;
    bool remove = false;
    bool take_in_force = false;
    bool free_in_force = false;
};

// Whether a waiting effect fires now.
bool fires(const ActiveEffect& entry, const Timing& timing, const Holder& holder);

// Whether a tick of this entry looks at the holder's health (a waiting health trigger).
bool reads_hp(const ActiveEffect& entry);

// One tick of the clock for one entry; entry is left as it is after the tick.
Step tick(ActiveEffect& entry, const Timing& timing, const Holder& holder, float clock);

} // namespace EffectTimer
