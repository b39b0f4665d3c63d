#include "game/battle/FightSold.h"

eng::RefPtr<FightSold> FightSold::create(int kind, int level)
{
    return eng::RefPtr<FightSold>(new FightSold(kind, level));
}

void FightSold::add_effect(const SkillEffect& effect, int trigger, float over, int state, int giver)
{
    set_buff(effect);
    set_buff_chufa_type(trigger);
    set_buff_over_param(over, 0, 0);
    set_buff_chufaing_cishuORshijian(0, 0, 0);
    set_buff_chufaing_nextTime(0.0f, 0, 0);
    set_buff_chufa_state(state, 0, 0);
    set_from_who_vector(giver);
}
