// The enemy commander's hooks: ten times a second the scene counts the field for
// the commander (game/battle/model/Commander) and places the units it decides.
#include "engine/base/Log.h"
#include "game/battle/FightScene.h"
#include "game/battle/GameChance.h"

namespace {

// Each commander tick counts the units not flagged dead into the census, hands it to the commander
// with the battle's clocks, and then logs and places what was decided. Until initZnEnemys has
// built the settings and the unit pool for the level, a tick does nothing.
constexpr const char* kSmartConfigPath = "data/smartConfig.json";

} // namespace

void FightScene::initZnEnemys()
{
    smart_config = std::make_unique<SmartConfig>(kSmartConfigPath);
    smart_config->create_emery_sold_zn_vector(zhangjie, guanka);
}

void FightScene::zn_enemy_jishiqi(float)
{
    smart_enemy();
}

void FightScene::smart_enemy()
{
    if (!smart_config) {
        return;
    }
    restore();
    for (const auto& unit : fight_sold_vector) {
        if (unit->get_yes_dead_no() == 0) {
            census.count(unit->get_soldid(), unit->get_sold_type(), unit->get_line(), unit->get_hp());
        }
    }
    GameChance chance;
    const CommanderTick decided =
        smart_config->commander().tick(census, {fight_second, fight_time, yes_xiangyu_player_no != 0}, chance);
    for (const std::string& line : decided.log) {
        eng::log("FightScene: %s", line.c_str());
    }
    for (const CommanderPlacement& placement : decided.placements) {
        createEnemys(placement.position, placement.lane);
    }
}

void FightScene::createEnemys(int position, int lane)
{
    if (!Commander::places_units_in(guanka) || !smart_config) {
        return;
    }
    const auto pool = smart_config->get_emery_sold_zn_vector();
    // The negative test comes first because the cast would turn -1 into a huge index. A bad
    // position is logged and costs only that one placement.
    if (position < 0 || static_cast<size_t>(position) >= pool.size()) {
        eng::log("FightScene: the enemy commander has no unit at pool position %d", position);
        return;
    }
    // Passing false keeps this unit from counting as a wave arrival, and only a successful
    // placement raises the commander's tally.
    if (spawn_enemy(*pool[static_cast<size_t>(position)], lane, false)) {
        commander_enemies_placed += 1;
    }
}
