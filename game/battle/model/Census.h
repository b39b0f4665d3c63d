#pragma once

// What the enemy commander counts of the field at each of its ticks: the living
// units only, so a health that is missing (its unit gone) counts as 0.
struct Census {
    static constexpr int kPlayerCity = 200;
    static constexpr int kEnemyCity = 201;
    static constexpr int kProvisionMachine = 301;
    static constexpr int kEnemyTower = 304;
    static constexpr int kPlayerSoldier = 0;
    static constexpr int kEnemySoldier = 1;
    static constexpr int kBuilding = 5;

    int liangcao_machine_count = 0;
    int line_player_sold_num[4] = {0, 0, 0, 0}; // lanes 1..4
    int player_city_hp = 0;
    int enemy_city_hp = 0;
    int enemy_sold_num = 0;
    int fangyuta_hp[4] = {0, 0, 0, 0}; // the enemy tower of lanes 1..4

    // Counts one living unit.
    void count(int soldid, int kind, int lane, int hp);
};
