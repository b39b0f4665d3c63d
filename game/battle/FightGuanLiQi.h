#pragma once

#include "engine/core/Node.h"

// A fight pairing: one attacker striking one target (a unit or the enemy's
// wall) every how_long_time seconds. Pairings are flagged over, never removed.
class FightGuanLiQi : public eng::Node {
public:
    static constexpr int kUnit = 0;
    static constexpr int kWall = 2;

    static eng::RefPtr<FightGuanLiQi> create(int line, int who_act_who, int player_i, int enemy_j, float how_long);

    [[nodiscard]] int get_which_line() const { return which_line; }
    void set_which_line(int v) { which_line = v; }
    [[nodiscard]] int get_who_act_who() const { return who_act_who; }
    void set_who_act_who(int v) { who_act_who = v; }
    [[nodiscard]] int get_player_i() const { return player_i; }
    void set_player_i(int v) { player_i = v; }
    [[nodiscard]] int get_enemy_j() const { return enemy_j; }
    void set_enemy_j(int v) { enemy_j = v; }
    [[nodiscard]] bool get_is_over() const { return is_over; }
    void set_is_over(bool v) { is_over = v; }
    [[nodiscard]] float get_how_long_time() const { return how_long_time; }
    void set_how_long_time(float v) { how_long_time = v; }
    [[nodiscard]] float get_next_the_time_to_fight() const { return next_the_time_to_fight; }
    // mode 0: t + how_long_time (0 stays 0); mode 1: adds t.
    void set_next_the_time_to_fight(float t, int mode);

private:
    int which_line = 0;
    int who_act_who = 0;
    int player_i = 0;
    int enemy_j = 0;
    bool is_over = false;
    float how_long_time = 0;
    float next_the_time_to_fight = 0;
};
