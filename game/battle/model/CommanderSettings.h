#pragma once

#include "game/battle/model/CommanderDraw.h"

#include <array>
#include <vector>

// The enemy commander's settings for one battle, with its thresholds as numbers.
// A threshold that has answered is overwritten with kUsedUp, which no health is
// below and no machine count equals, so it never answers again.
struct CommanderSettings {
    static constexpr int kUsedUp = -1;

    int first_deployment_after = 0;                   // a fight second; kUsedUp once deployed
    int next_reinforcement = 10;                      // a fight-clock second
    int reinforcement_period = 40;                    // fight-clock seconds
    int enemy_soldier_cap = 0;                        // the reinforcement waits while this many are alive
    std::vector<int> enemy_city_thresholds;           // health
    std::vector<int> machine_counts;                  // the player's provision machines
    std::array<std::vector<int>, 4> tower_thresholds; // health of the enemy tower of lanes 1..4
    std::vector<int> crowding_thresholds;             // player soldiers on a lane; never used up
    LaneTables lane_tables;
};
