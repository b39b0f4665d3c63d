/*
 * Adds one unit at a time to the totals; the id checks and the kind checks are separate, so one
 * unit can count under both, and city or tower health is overwritten, not summed.
 */
#include "game/battle/model/Census.h"

namespace {

bool on_a_lane(int lane)
{
    return lane >= 1 && lane <= 4;
}

} // namespace

void Census::count(int soldid, int kind, int lane, int hp)
{
    if (soldid == kPlayerCity) {
        player_city_hp = hp;
    } else if (soldid == kEnemyCity) {
        enemy_city_hp = hp;
    }
    if (soldid == kProvisionMachine) {
        liangcao_machine_count += 1;
    }
    if (kind == kPlayerSoldier && on_a_lane(lane)) {
        line_player_sold_num[lane - 1] += 1;
    } else if (kind == kEnemySoldier) {
        enemy_sold_num += 1;
    } else if (kind == kBuilding && soldid == kEnemyTower && on_a_lane(lane)) {
        fangyuta_hp[lane - 1] = hp;
    }
}
