#pragma once

// One fight: an attacker striking a target (a unit or the enemy's wall) every
// interval seconds of the fight clock. Pairings are flagged over, never removed,
// so a pairing's index names it all battle.
struct Pairing {
    static constexpr int kUnit = 0;
    static constexpr int kWall = 2;

    int attacker = 0;
    int target = 0;
    int lane = 0;
    int kind = kUnit;
    float interval = 0;
    float next = 0; // the fight clock's time of the next strike, 0 for none due
    bool over = false;

    // A fight that opens now: its first strike is due one interval on (none when opened at time 0).
    static Pairing opened(int attacker, int target, int lane, int kind, float interval, float now)
    {
        Pairing p{attacker, target, lane, kind, interval};
        p.set_next_the_time_to_fight(now, 0);
        return p;
    }

    [[nodiscard]] int get_which_line() const { return lane; }
    [[nodiscard]] int get_who_act_who() const { return kind; }
    [[nodiscard]] int get_player_i() const { return attacker; }
    [[nodiscard]] int get_enemy_j() const { return target; }
    [[nodiscard]] bool get_is_over() const { return over; }
    void set_is_over(bool v) { over = v; }
    [[nodiscard]] float get_how_long_time() const { return interval; }
    [[nodiscard]] float get_next_the_time_to_fight() const { return next; }
    // mode 0: t + interval (0 stays 0: no strike due); mode 1: adds t.
    void set_next_the_time_to_fight(float t, int mode)
    {
        if (mode == 0) {
            next = t != 0 ? t + interval : 0;
        } else if (mode == 1) {
            next += t;
        }
    }
};
