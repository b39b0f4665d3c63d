/*
 * Builds fight pairings and keeps the moment at which each one may strike next.
 */
#include "game/battle/FightGuanLiQi.h"

eng::RefPtr<FightGuanLiQi> FightGuanLiQi::create(int line, int who, int attacker, int target, float how_long)
{
    eng::RefPtr<FightGuanLiQi> pairing(new FightGuanLiQi());
    pairing->which_line = line;
    pairing->who_act_who = who;
    pairing->player_i = attacker;
    pairing->enemy_j = target;
    pairing->how_long_time = how_long;
    return pairing;
}

void FightGuanLiQi::set_next_the_time_to_fight(float t, int mode)
{
    if (mode == 0) {
        // With how_long_time 1.5, a t of 10 gives 11.5; a t of 0 clears the moment.
        next_the_time_to_fight = t != 0 ? t + how_long_time : 0;
    } else if (mode == 1) {
        next_the_time_to_fight += t;
    }
}
