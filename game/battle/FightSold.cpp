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

ActiveEffect& FightSold::entry_to_fill(List list)
{
    const size_t k = filled[list]++;
    if (k >= effects.size()) {
        effects.resize(k + 1);
    }
    return effects[k];
}

std::vector<int> FightSold::get_from_who_name_vector() const
{
    std::vector<int> givers;
    givers.reserve(filled[kGiver]);
    for (size_t k = 0; k < filled[kGiver]; ++k) {
        givers.push_back(effects[k].giver);
    }
    return givers;
}
