/*
 * Adds units, walls and fights to the battle's state. add_unit extends the unit list, movement and
 * motions together, so one index must fit all three.
 */
#include "game/battle/model/BattleModel.h"

int BattleModel::add_unit(const ModelUnit& unit)
{
    units_.push_back(unit);
    movement_.add_unit();
    motions_.add_unit();
    const int index = static_cast<int>(units_.size() - 1);
    spawned_.push_back({BattleEvent::Kind::Spawned, index});
    return index;
}

void BattleModel::add_wall(const ModelWall& wall)
{
    walls_.push_back(wall);
}

int BattleModel::open_pairing(const Pairing& pairing)
{
    pairings_.push_back(pairing);
    return static_cast<int>(pairings_.size() - 1);
}
