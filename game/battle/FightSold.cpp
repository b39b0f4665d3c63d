/*
 * Keeps a battlefield unit's state in step with its record in the battle's model. The flag setters
 * write the unit's own field first and then the record, if there is one. Carried effects live in
 * one place at a time: in the unit while it has no model, in the model's store once it has joined.
 * join moves them between the two, and carried() hides which one is in use.
 */
#include "game/battle/FightSold.h"

#include "game/battle/model/BattleModel.h"

#include <utility>

eng::RefPtr<FightSold> FightSold::create(int kind, int level)
{
    return eng::RefPtr<FightSold>(new FightSold(kind, level));
}

void FightSold::join(BattleModel* battle, int index)
{
    // Letting go: the effects are copied out while the old model and index are still set, because
    // the store is reached through them. This happens only for null, so a unit changes battles by
    // letting go first.
    if (model && !battle) {
        const EffectStore& store = model->effects();
        const std::span<const CarriedEffect> held = store.of(model_index);
        unjoined.assign(held.begin(), held.end());
        unjoined_in_force = store.in_force(model_index);
        unjoined_in_force_entry = store.in_force_entry(model_index);
    }
    model = battle;
    model_index = index;
    // Flags set before joining are held only by the unit, so the new record gets them all here.
    // The tests must match those in the setters below.
    if (ModelUnit* m = record()) {
        m->range = get_range();
        m->dead = yes_dead_no == 1;
        m->in_air = yes_in_konzhon_no == 1;
        m->engaged = yes_xiangyu_no != 0;
        m->at_wall = is_hitWall;
        m->arrived = yes_arrived_there_no == 1;
        m->hit_times = hit_times;
        m->xiangyu_cishu = xiangyu_cishu;
        EffectStore& store = model->effects();
        for (const CarriedEffect& effect : unjoined) {
            store.add(model_index, effect);
        }
        store.set_in_force(model_index, unjoined_in_force);
        store.set_in_force_entry(model_index, unjoined_in_force_entry);
        // Emptied once the store has the effects; otherwise joining again would add them a second
        // time.
        unjoined.clear();
    }
}

std::span<CarriedEffect> FightSold::carried()
{
    return model ? model->effects().of(model_index) : std::span<CarriedEffect>(unjoined);
}

std::span<const CarriedEffect> FightSold::carried() const
{
    // The pointer leads to a non-const model even in a const method, so as_const is what selects
    // the read-only store.
    return model ? std::as_const(*model).effects().of(model_index) : std::span<const CarriedEffect>(unjoined);
}

void FightSold::carry(const CarriedEffect& effect)
{
    if (model) {
        model->effects().add(model_index, effect);
    } else {
        unjoined.push_back(effect);
    }
}

bool FightSold::get_is_shengxiao_buff() const
{
    return model ? model->effects().in_force(model_index) : unjoined_in_force;
}

void FightSold::set_is_shengxiao_buff(bool v)
{
    if (model) {
        model->effects().set_in_force(model_index, v);
    } else {
        unjoined_in_force = v;
    }
}

// Adds to the count instead of replacing it: 2 followed by a call with 3 gives 5. The record
// receives the total.
void FightSold::set_hit_times(int n)
{
    hit_times += n;
    if (ModelUnit* m = record()) {
        m->hit_times = hit_times;
    }
}

void FightSold::set_xiangyu_cishu(int v)
{
    xiangyu_cishu = v;
    if (ModelUnit* m = record()) {
        m->xiangyu_cishu = v;
    }
}

void FightSold::set_yes_arrived_there_no(int v)
{
    yes_arrived_there_no = v;
    if (ModelUnit* m = record()) {
        m->arrived = v == 1;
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
        // Any value but 0 counts as engaged, whereas dead, in_air and arrived are true only for
        // exactly 1.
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
    const EffectTimer::Timing timing{static_cast<int>(effect.get_bd_skill_param_zero()),
                                     effect.get_bd_skill_param_one(), effect.get_bd_skill_param_two(),
                                     effect.get_bd_skill_param_four(), effect.get_bd_skill_param_five()};
    const bool handed_over = effect.get_will_hit_who() != 0;
    const size_t k = buff.size() - 1;
    // Another list may have run ahead and created entry k already. Then only the timing and
    // handed_over are written, so the values that list stored survive.
    if (k < carried().size()) {
        CarriedEffect& record = carried()[k];
        record.timing = timing;
        record.handed_over = handed_over;
    } else {
        carry({{}, timing, handed_over});
    }
}

// set_buff goes first because it creates the record that the other calls then fill. Mode 0 makes
// each setter append, so the lists stay aligned only if they were equally long before: after two
// effects, the new one is entry 2 in each.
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
    // Takes this list's next free place and raises its length. If two entries exist and the list
    // already has two values, k is 2 and a blank entry is added first. Use the returned reference
    // at once, since a later carry may move the entries.
    const size_t k = filled[list]++;
    while (k >= carried().size()) {
        carry({});
    }
    return entry_at(k);
}

std::vector<int> FightSold::get_from_who_name_vector() const
{
    std::vector<int> givers;
    givers.reserve(filled[kGiver]);
    // Stops at the number of givers set, not at the number of entries, since another list may be
    // longer.
    for (size_t k = 0; k < filled[kGiver]; ++k) {
        givers.push_back(entry_at(k).giver);
    }
    return givers;
}
