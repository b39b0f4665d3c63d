#pragma once

#include "game/battle/model/Chance.h"

// The commander's draws through the game's random routine, which reseeds from the
// clock's whole second (or the pinned seed and the game time) at every call.
class GameChance : public Chance {
public:
    int number(int low, int high) override;
    int pick(const std::vector<int>& items) override;
    int pick_weighted(const std::vector<int>& items, const std::vector<int>& weights) override;
};
