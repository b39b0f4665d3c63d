#pragma once

#include "game/battle/model/BattleEvent.h"
#include "game/battle/model/ModelUnit.h"
#include "game/battle/model/ModelWall.h"

#include <cstddef>
#include <vector>

// Who meets whom: each unit that is free to fight (alive, on the ground, not engaged)
// stops at the enemy's wall once the wall is within reach, and meets the enemy unit
// on its lane that stands within its reach box (the first placed of them, when there
// are several). Each lane's units are kept sorted by where they stand, so a unit finds
// the enemies ahead of it by a search in that order instead of a look at every enemy.
class Encounters {
public:
    // The events of one frame, in unit order (a wall before a meeting of the same unit).
    const std::vector<BattleEvent>& find(const std::vector<ModelUnit>& units, const std::vector<ModelWall>& walls);

    // The reach box of a unit that looks for an enemy.
    struct Box {
        float x0, y0, x1, y1;
        [[nodiscard]] bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };
    [[nodiscard]] static Box reach_of(const ModelUnit& u);
    // Whether the unit stands at wall w (the wall's face within its range).
    [[nodiscard]] static bool at_wall(const ModelUnit& u, const ModelWall& w);

private:
    static constexpr int kLanes = 4;
    void sort_lanes(const std::vector<ModelUnit>& units);
    [[nodiscard]] int first_in_reach(const ModelUnit& seeker) const;

    // Per side and lane, the living units that can be met, by meeting x.
    struct Standing {
        float x;
        float y;
        int unit;
    };
    std::vector<Standing> standing_[2][kLanes];
    // Units before this index have been placed in their lanes (or could not be met).
    std::size_t known_ = 0;
    std::vector<BattleEvent> events_;
};
