#pragma once

#include "game/battle/model/BattleEvent.h"
#include "game/battle/model/Encounters.h"
#include "game/battle/model/HeroCommand.h"
#include "game/battle/model/ModelUnit.h"
#include "game/battle/model/ModelWall.h"

#include <cstddef>
#include <vector>

// The battle's state as the rules see it, apart from its display. Unit i here is
// unit i of the scene's list: both only grow, so an index stays valid all battle.
class BattleModel {
public:
    int add_unit(const ModelUnit& unit);
    void add_wall(const ModelWall& wall);
    [[nodiscard]] std::size_t unit_count() const { return units_.size(); }
    ModelUnit& unit(int i) { return units_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] const ModelUnit& unit(int i) const { return units_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] const std::vector<ModelUnit>& units() const { return units_; }
    [[nodiscard]] const std::vector<ModelWall>& walls() const { return walls_; }

    // The per-frame step: who stops at a wall and who meets whom (Encounters).
    const std::vector<BattleEvent>& step() { return encounters_.find(units_, walls_); }

    // The hero's skill cooldown, way home and death cooldown.
    HeroCommand& hero() { return hero_; }
    [[nodiscard]] const HeroCommand& hero() const { return hero_; }

private:
    std::vector<ModelUnit> units_;
    std::vector<ModelWall> walls_;
    Encounters encounters_;
    HeroCommand hero_;
};
