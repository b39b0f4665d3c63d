/*
 * Works out what one landed blow does to the attacker's effects and writes it to an Outcome,
 * leaving both inputs untouched. on_hit walks the entries once, in order, with a growing copy of
 * the target's effect ids, and asks handed_over_param where each handed-over counter starts.
 */
#include "game/battle/model/OnHitRules.h"

#include <algorithm>

namespace OnHitRules {

Outcome on_hit(std::span<const Carried> attacker, std::span<const int> target_effects)
{
    Outcome out;
    // What the target carries grows with what this blow hands it.
    std::vector<int> carried(target_effects.begin(), target_effects.end());
    for (size_t q = 0; q < attacker.size(); ++q) {
        const Carried& e = attacker[q];
        const int entry = static_cast<int>(q);
        const int c = static_cast<int>(e.count_goal);
        const int o = static_cast<int>(e.over);
        const auto hand_over = [&] {
            out.handed.push_back({entry, handed_over_param(e.duration_kind, e.count_goal, e.interval)});
            carried.push_back(e.effect_id);
        };
        if (e.will_hit_who == 0) {
            if (e.trigger == 1 && o < c) {
                // With a goal of 3 the counter runs 1, 2, 3 and then stays put.
                out.counters.push_back({entry, static_cast<float>(o + 1)});
            } else if (e.trigger == 7) {
                // This counter wraps instead: with a goal of 3 it runs 1, 2, 3, 4 and then 1
                // again.
                out.counters.push_back({entry, o <= c ? static_cast<float>(o + 1) : 1.0f});
            }
        } else if (e.will_hit_who == 1) {
            // Two entries with the same effect id hand over only the first.
            if (std::find(carried.begin(), carried.end(), e.effect_id) == carried.end()) {
                hand_over();
            }
        } else if (e.will_hit_who == 2 && e.trigger == 7) {
            if (o < c) {
                out.counters.push_back({entry, static_cast<float>(o + 1)});
            } else if (o == c) {
                // With a goal of 3, three blows count up and the fourth hands over.
                hand_over();
                out.counters.push_back({entry, 0.0f});
            }
        }
    }
    return out;
}

float handed_over_param(int duration_kind, float count_goal, float interval)
{
    switch (duration_kind) {
    case 0: return count_goal;
    case 1: return interval;
    case 5: return -5;
    default: return 0;
    }
}

} // namespace OnHitRules
