#pragma once

#include "game/battle/model/Chance.h"

#include <array>
#include <vector>

// The commander's lane weight tables: up to four weights each, for lanes 1 on;
// an empty table is one that cannot be used as weights.
using LaneTables = std::array<std::vector<int>, 3>;

// What the commander draws, and in which draws: a unit type of its pool, and a
// lane from one of its weight tables, the table itself drawn first.
class CommanderDraw {
public:
    explicit CommanderDraw(Chance& chance) : chance_(chance) {}

    // A unit id of the pool, uniformly; -1, and no draw, when the pool is empty.
    int unit(const std::vector<int>& pool);
    // A lane 1..4. An unusable table draws any lane evenly; a shorter one only
    // ever yields the lanes it has weights for.
    int lane(const LaneTables& tables);

private:
    Chance& chance_;
};
