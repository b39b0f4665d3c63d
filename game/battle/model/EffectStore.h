#pragma once

#include "game/battle/model/ActiveEffect.h"
#include "game/battle/model/EffectTimer.h"

#include <cstddef>
#include <span>
#include <vector>

// One effect a unit carries, as the effect clock reads it: its entry, and its timing
// copied when it was carried (an effect's timing is fixed from then on).
struct CarriedEffect {
    ActiveEffect entry;
    EffectTimer::Timing timing;
    bool handed_over = false; // acts by being handed to the unit it strikes
};

// Every unit's carried effects in one array, a unit's in one run of it, and the mark
// of the attack- or giver-bound effect in force on each unit, so the effect clock
// walks memory in unit order. A unit whose run is full moves it to the end, twice as
// long; the gaps runs leave behind stay smaller than the runs themselves.
class EffectStore {
public:
    void add(int unit, const CarriedEffect& effect);
    [[nodiscard]] std::size_t count(int unit) const;
    // Valid until the next add.
    [[nodiscard]] std::span<CarriedEffect> of(int unit);
    [[nodiscard]] std::span<const CarriedEffect> of(int unit) const;

    // Whether a bound effect is in force on the unit, and which entry it is (-1: none).
    [[nodiscard]] bool in_force(int unit) const;
    [[nodiscard]] int in_force_entry(int unit) const;
    void set_in_force(int unit, bool in_force);
    void set_in_force_entry(int unit, int entry);

private:
    struct Run {
        std::size_t begin = 0;
        std::size_t size = 0;
        std::size_t capacity = 0;
        int in_force_entry = -1;
        bool in_force = false;
    };
    Run& run(int unit);

    std::vector<Run> runs_;
    std::vector<CarriedEffect> records_;
};
