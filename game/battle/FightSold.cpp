#include "game/battle/FightSold.h"

#include "game/battle/model/BattleModel.h"

eng::RefPtr<FightSold> FightSold::create(int kind, int level)
{
    return eng::RefPtr<FightSold>(new FightSold(kind, level));
}

void FightSold::join(BattleModel* battle, int index)
{
    model = battle;
    model_index = index;
    if (ModelUnit* m = record()) {
        m->range = get_range();
        m->dead = yes_dead_no == 1;
        m->in_air = yes_in_konzhon_no == 1;
        m->engaged = yes_xiangyu_no != 0;
        m->at_wall = is_hitWall;
    }
}

ModelUnit* FightSold::record() const
{
    return model ? &model->unit(model_index) : nullptr;
}

void FightSold::set_yes_in_konzhon_no(int v)
{
    yes_in_konzhon_no = v;
    if (ModelUnit* m = record()) {
        m->in_air = v == 1;
    }
}

void FightSold::set_yes_xiangyu_no(int v)
{
    yes_xiangyu_no = v;
    if (ModelUnit* m = record()) {
        m->engaged = v != 0;
    }
}

void FightSold::set_is_hitWall(bool v)
{
    is_hitWall = v;
    if (ModelUnit* m = record()) {
        m->at_wall = v;
    }
}

void FightSold::set_yes_dead_no(int v)
{
    yes_dead_no = v;
    if (ModelUnit* m = record()) {
        m->dead = v == 1;
    }
}

void FightSold::set_buff(const SkillEffect& effect)
{
    buff.push_back(effect.copy());
    // An effect's timing is fixed once it is carried; only what it does may change.
    clocked.push_back(
        {{static_cast<int>(effect.get_bd_skill_param_zero()), effect.get_bd_skill_param_one(),
          effect.get_bd_skill_param_two(), effect.get_bd_skill_param_four(), effect.get_bd_skill_param_five()},
         effect.get_will_hit_who() != 0});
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
