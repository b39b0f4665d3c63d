#pragma once

#include <span>
#include <vector>

// What a blow that lands on a living unit does with the attacker's effects: it counts
// the blow for the effects that wait for a number of strikes, and hands effects meant
// for the struck unit over to it. Walls and splash victims get none.
namespace OnHitRules {

// One of the attacker's effects as the hand-over sees it.
struct Carried {
    int effect_id = -1;
    int will_hit_who = 0; // 0 its own, 1 every unit struck, 2 the unit struck on the count
    int trigger = 0;
    float count_goal = 0;
    float over = 0; // the attacker's counter for it
    int duration_kind = 0;
    float interval = 0;
};

struct Outcome {
    struct Counter {
        int entry = 0;
        float over = 0;
        bool operator==(const Counter&) const = default;
    };
    // The attacker's entry q is handed over; the target's new entry starts its counter at over.
    struct HandOver {
        int entry = 0;
        float over = 0;
        bool operator==(const HandOver&) const = default;
    };
    std::vector<Counter> counters; // the attacker's counters after the blow, in entry order
    std::vector<HandOver> handed;  // in the order the target takes them
};

// The blow of an attacker carrying `attacker` on a target that carries the effects
// `target_effects` (by effect id).
Outcome on_hit(std::span<const Carried> attacker, std::span<const int> target_effects);

// Where a handed-over effect's counter starts: the trigger count of a repeated one, the
// interval of a timed one, -5 for one bound to its giver, 0 otherwise.
float handed_over_param(int duration_kind, float count_goal, float interval);

} // namespace OnHitRules
