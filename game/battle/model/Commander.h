#pragma once

#include "game/battle/model/Census.h"
#include "game/battle/model/Chance.h"
#include "game/battle/model/CommanderSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One unit the commander sends: the pool entry at position (its type soldid) on lane.
struct CommanderPlacement {
    int position = 0;
    int soldid = 0;
    int lane = 0;

    bool operator==(const CommanderPlacement&) const = default;
};

// What one tick decided, in order, and the lines it has to log.
struct CommanderTick {
    std::vector<CommanderPlacement> placements;
    std::vector<std::string> log;
};

// The battle's clocks and the one fact of the player's side the commander reads.
struct CommanderMoment {
    int fight_second = 0;
    float fight_time = 0;
    bool player_has_placed = false;
};

// The enemy commander: ten times a second it reads the census and answers the
// player with units of its own, by its rules in order: a first deployment, the
// enemy city's health, the player's provision machines, the towers' health, the
// periodic reinforcement and, at each of its periods, the crowded lanes.
class Commander {
public:
    static constexpr int kLevelsPerChapter = 14;
    // In a chapter's first levels the rules run and use up their thresholds, but place nothing.
    static constexpr int kFirstCommandedLevel = 7;

    [[nodiscard]] static bool places_units_in(int level) { return level >= kFirstCommandedLevel; }
    // How many of the unlock list's types make up the pool of a level: every type unlocked
    // before it and the first that unlocks there or later; nothing when none unlocks that late.
    [[nodiscard]] static std::optional<std::size_t> pool_size(const std::vector<int>& unlock_levels, int chapter,
                                                              int level);

    CommanderSettings settings;

    // The pool of the battle's level: unit ids, in unlock order.
    void set_pool(int chapter, int level, std::vector<int> soldids);
    [[nodiscard]] const std::vector<int>& pool() const { return pool_; }

    CommanderTick tick(const Census& census, const CommanderMoment& now, Chance& chance);

private:
    // A unit of a drawn type on a drawn lane.
    void picked_deployment(CommanderTick& out, Chance& chance);
    void place(CommanderTick& out, int soldid, int lane);

    std::vector<int> pool_;
    int chapter_ = 0;
    int level_ = 0;
    bool empty_pool_said_ = false;
};
