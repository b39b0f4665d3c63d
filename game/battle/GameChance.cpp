/*
 * Turns each kind of draw into one call of the shared random routine: the first argument chooses
 * between range and list, the fifth switches the weights on.
 */
#include "game/battle/GameChance.h"

#include "game/data/MySelfFunction.h"

int GameChance::number(int low, int high)
{
    return MySelfFunction().get_random_num(0, low, high, {}, 0, {});
}

int GameChance::pick(const std::vector<int>& items)
{
    return MySelfFunction().get_random_num(1, 0, 0, items, 0, {});
}

int GameChance::pick_weighted(const std::vector<int>& items, const std::vector<int>& weights)
{
    return MySelfFunction().get_random_num(1, 0, 0, items, 1, weights);
}
