/*
 * Turns the commander's choices into draws on chance_: unit() makes at most one, while lane()
 * makes two, the table and then a lane from it.
 */
#include "game/battle/model/CommanderDraw.h"

#include <cstddef>

int CommanderDraw::unit(const std::vector<int>& pool)
{
    if (pool.empty()) {
        return -1;
    }
    return chance_.pick(pool);
}

int CommanderDraw::lane(const LaneTables& tables)
{
    const int d = chance_.number(1, 3);
    const std::vector<int>& weights = tables[d == 1 ? 0 : d == 2 ? 1 : 2];
    if (weights.empty()) {
        return chance_.pick({1, 2, 3, 4});
    }
    std::vector<int> lanes;
    // Weights {5, 0, 2} pair with lanes {1, 2, 3}.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        lanes.push_back(static_cast<int>(i) + 1);
    }
    return chance_.pick_weighted(lanes, weights);
}
