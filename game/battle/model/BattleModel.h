#pragma once

#include "game/battle/model/BattleEvent.h"
#include "game/battle/model/EffectStore.h"
#include "game/battle/model/Encounters.h"
#include "game/battle/model/HeroCommand.h"
#include "game/battle/model/ModelUnit.h"
#include "game/battle/model/ModelWall.h"
#include "game/battle/model/Motions.h"
#include "game/battle/model/Movement.h"
#include "game/battle/model/Pairing.h"

#include <cstddef>
#include <utility>
#include <vector>

// The battle's state as the rules see it, apart from its display. Unit i here is
// unit i of the scene's list: both only grow, so an index stays valid all battle.
class BattleModel {
public:
    // A unit joins the field: it is reported as Spawned until taken.
    int add_unit(const ModelUnit& unit);
    std::vector<BattleEvent> take_spawned() { return std::exchange(spawned_, {}); }
    void add_wall(const ModelWall& wall);
    [[nodiscard]] std::size_t unit_count() const { return units_.size(); }
    ModelUnit& unit(int i) { return units_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] const ModelUnit& unit(int i) const { return units_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] const std::vector<ModelUnit>& units() const { return units_; }
    [[nodiscard]] const std::vector<ModelWall>& walls() const { return walls_; }

    // The per-frame step: who stops at a wall and who meets whom (Encounters).
    const std::vector<BattleEvent>& step() { return encounters_.find(units_, walls_); }

    // Who walks where. The walks advance after the frame's clocks, as the frame's last step,
    // so every rule of a frame sees where the units stood when it began.
    Movement& movement() { return movement_; }
    [[nodiscard]] const Movement& movement() const { return movement_; }
    const std::vector<int>& walk(float dt) { return movement_.step(units_, dt); }

    // Each unit's movement clock: where a strike's frame falls and when a movement ends.
    Motions& motions() { return motions_; }
    [[nodiscard]] const Motions& motions() const { return motions_; }

    // The fights, in the order they opened; the fight clock walks them in that order.
    int open_pairing(const Pairing& pairing);
    Pairing& pairing(int k) { return pairings_[static_cast<std::size_t>(k)]; }
    [[nodiscard]] const Pairing& pairing(int k) const { return pairings_[static_cast<std::size_t>(k)]; }
    std::vector<Pairing>& pairings() { return pairings_; }
    [[nodiscard]] const std::vector<Pairing>& pairings() const { return pairings_; }

    // The hero's skill cooldown, way home and death cooldown.
    HeroCommand& hero() { return hero_; }
    [[nodiscard]] const HeroCommand& hero() const { return hero_; }

    // What each unit carries for the effect clock, by unit index.
    EffectStore& effects() { return effects_; }
    [[nodiscard]] const EffectStore& effects() const { return effects_; }

private:
    std::vector<ModelUnit> units_;
    std::vector<ModelWall> walls_;
    Encounters encounters_;
    Movement movement_;
    Motions motions_;
    std::vector<Pairing> pairings_;
    std::vector<BattleEvent> spawned_;
    HeroCommand hero_;
    EffectStore effects_;
};
