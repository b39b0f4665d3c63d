#pragma once

#include "engine/anim/Armature.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/battle/model/ActiveEffect.h"
#include "game/battle/model/EffectStore.h"
#include "game/units/SkillEffect.h"
#include "game/units/Sold.h"

#include <span>
#include <string>
#include <vector>

class BattleModel;
struct ModelUnit;

// A unit on the battlefield. Units are never removed from the scene's list;
// a dead one keeps its place with its dead flag set.
class FightSold : public Sold {
public:
    static eng::RefPtr<FightSold> create(int kind, int level);
    FightSold(int kind, int level) : Sold(kind, level) {}

    // clang-format off
    [[nodiscard]] int get_type() const { return type; }
    void set_type(int v) { type = v; }
    [[nodiscard]] int get_line() const { return line; }
    void set_line(int v) { line = v; }
    [[nodiscard]] std::string get_fight_name() const { return fight_name; }
    void set_fight_name(const std::string& v) { fight_name = v; }
    [[nodiscard]] int get_fight_tag() const { return fight_tag; }
    void set_fight_tag(int v) { fight_tag = v; }
    [[nodiscard]] eng::Sprite* get_fight_wall() const { return fight_wall.get(); }
    void set_fight_wall(eng::Sprite* v) { fight_wall = v; }
    [[nodiscard]] eng::Armature* get_fight_sold() const { return fight_sold.get(); }
    void set_fight_sold(eng::Armature* v) { fight_sold = v; }
    [[nodiscard]] eng::Armature* get_bd_armature() const { return bd_armature.get(); }
    void set_bd_armature(eng::Armature* v) { bd_armature = v; }
    [[nodiscard]] int get_hit_times() const { return hit_times; }
    void set_hit_times(int n);
    [[nodiscard]] bool get_is_shengxiao_buff() const;
    void set_is_shengxiao_buff(bool v);
    [[nodiscard]] int get_yes_in_konzhon_no() const { return yes_in_konzhon_no; }
    void set_yes_in_konzhon_no(int v);
    [[nodiscard]] int get_yes_xiangyu_no() const { return yes_xiangyu_no; }
    void set_yes_xiangyu_no(int v);
    [[nodiscard]] int get_xiangyu_cishu() const { return xiangyu_cishu; }
    void set_xiangyu_cishu(int v);
    [[nodiscard]] bool get_is_hitWall() const { return is_hitWall; }
    void set_is_hitWall(bool v);
    [[nodiscard]] int get_yes_dead_no() const { return yes_dead_no; }
    void set_yes_dead_no(int v);
    [[nodiscard]] eng::Layer* get_hp_jdt() const { return hp_jdt.get(); }
    void set_hp_jdt(eng::Layer* v) { hp_jdt = v; }
    [[nodiscard]] eng::Sprite* get_mini_sold() const { return mini_sold.get(); }
    void set_mini_sold(eng::Sprite* v) { mini_sold = v; }
    // What its health bar shows, in percent; -1 before the bar was first set.
    [[nodiscard]] int get_bar_percent() const { return bar_percent; }
    void set_bar_percent(int v) { bar_percent = v; }
    [[nodiscard]] int get_yes_arrived_there_no() const { return yes_arrived_there_no; }
    void set_yes_arrived_there_no(int v);

    [[nodiscard]] eng::ValueVector get_is_which_WFW() const { return is_which_WFW; }
    void set_is_which_WFW(int k) { is_which_WFW.emplace_back(k); }
    [[nodiscard]] eng::ValueVector get_locked_who() const { return locked_who; }
    void set_locked_who(int k) { locked_who.emplace_back(k); }
    [[nodiscard]] eng::ValueVector get_be_locked_who() const { return be_locked_who; }
    void set_be_locked_who(int k) { be_locked_who.emplace_back(k); }

    // The effect lists: entry k of each belongs to effect k.
    [[nodiscard]] std::vector<eng::RefPtr<SkillEffect>> get_buff() const { return buff; }
    [[nodiscard]] size_t buff_count() const { return buff.size(); }
    [[nodiscard]] SkillEffect* buff_at(size_t k) const { return buff[k].get(); }
    void set_buff(const SkillEffect& effect);
    // What the effect clock reads of effect k, kept in the model's store once the unit
    // joined a battle so a tick over a crowded field walks one array.
    using ClockedEffect = CarriedEffect;
    [[nodiscard]] const ClockedEffect& clocked_at(size_t k) const { return carried()[k]; }
    [[nodiscard]] eng::ValueVector get_buff_chufa_type() const { return list_of(kTrigger, &ActiveEffect::trigger); }
    void set_buff_chufa_type(int v) { entry_to_fill(kTrigger).trigger = v; }
    [[nodiscard]] eng::ValueVector get_buff_over_param() const { return list_of(kOver, &ActiveEffect::over); }
    void set_buff_over_param(float v, int mode, int index) { set_entry(kOver, &ActiveEffect::over, v, mode, index); }
    [[nodiscard]] eng::ValueVector get_buff_chufa_state() const { return list_of(kState, &ActiveEffect::state); }
    void set_buff_chufa_state(int v, int mode, int index) { set_entry(kState, &ActiveEffect::state, v, mode, index); }
    [[nodiscard]] eng::ValueVector get_buff_chufaing_cishuORshijian() const { return list_of(kCount, &ActiveEffect::count); }
    void set_buff_chufaing_cishuORshijian(int v, int mode, int index) { set_entry(kCount, &ActiveEffect::count, v, mode, index); }
    [[nodiscard]] eng::ValueVector get_buff_chufaing_nextTime() const { return list_of(kNext, &ActiveEffect::next_time); }
    void set_buff_chufaing_nextTime(float v, int mode, int index) { set_entry(kNext, &ActiveEffect::next_time, v, mode, index); }
    [[nodiscard]] std::vector<int> get_from_who_name_vector() const;
    void set_from_who_vector(int v) { entry_to_fill(kGiver).giver = v; }
    // Entry k of the effect lists without copying them.
    [[nodiscard]] float over_param_at(size_t k) const { return entry_at(k).over; }
    [[nodiscard]] int state_at(size_t k) const { return entry_at(k).state; }
    [[nodiscard]] int trigger_at(size_t k) const { return entry_at(k).trigger; }
    [[nodiscard]] int count_at(size_t k) const { return entry_at(k).count; }
    [[nodiscard]] float next_time_at(size_t k) const { return entry_at(k).next_time; }
    [[nodiscard]] int giver_at(size_t k) const { return entry_at(k).giver; }
    [[nodiscard]] const ActiveEffect& effect_entry(size_t k) const { return entry_at(k); }
    void set_effect_entry(size_t k, const ActiveEffect& entry) { entry_at(k) = entry; }
    // clang-format on

    // The unit's record in the battle's model, which the flags above keep up to date
    // as they change (null to let go of it, as the model goes with its battle). The
    // effects carried before move into the model's store, and back when it lets go.
    void join(BattleModel* model, int index);

    // Appends one entry to each of the seven effect lists.
    void add_effect(const SkillEffect& effect, int trigger, float over, int state, int giver);

private:
    ModelUnit* record() const;
    [[nodiscard]] std::span<CarriedEffect> carried();
    [[nodiscard]] std::span<const CarriedEffect> carried() const;
    ActiveEffect& entry_at(size_t k) { return carried()[k].entry; }
    [[nodiscard]] const ActiveEffect& entry_at(size_t k) const { return carried()[k].entry; }
    void carry(const CarriedEffect& effect);

    // The six per-effect lists live side by side in one entry per effect; each list
    // still fills on its own, so a list is as long as the values given to it.
    enum List { kTrigger, kOver, kState, kCount, kNext, kGiver, kLists };
    ActiveEffect& entry_to_fill(List list);
    template <typename T> void set_entry(List list, T ActiveEffect::*field, T value, int mode, int index)
    {
        if (mode == 0) {
            entry_to_fill(list).*field = value;
        } else if (mode == 1 && index >= 0 && static_cast<size_t>(index) < filled[list]) {
            entry_at(static_cast<size_t>(index)).*field = value;
        }
    }
    template <typename T> eng::ValueVector list_of(List list, T ActiveEffect::*field) const
    {
        eng::ValueVector values;
        values.reserve(filled[list]);
        for (size_t k = 0; k < filled[list]; ++k) {
            values.emplace_back(entry_at(k).*field);
        }
        return values;
    }

    BattleModel* model = nullptr;
    int model_index = -1;
    int type = 0;
    int line = 0;
    std::string fight_name;
    int fight_tag = 0;
    eng::RefPtr<eng::Sprite> fight_wall;
    eng::RefPtr<eng::Armature> fight_sold;
    eng::RefPtr<eng::Armature> bd_armature;
    int hit_times = 0;
    int yes_in_konzhon_no = 0;
    int yes_xiangyu_no = 0;
    int xiangyu_cishu = 0;
    bool is_hitWall = false;
    int yes_dead_no = 0;
    eng::RefPtr<eng::Layer> hp_jdt;
    eng::RefPtr<eng::Sprite> mini_sold;
    int yes_arrived_there_no = 0;
    int bar_percent = -1;
    eng::ValueVector is_which_WFW;
    eng::ValueVector locked_who;
    eng::ValueVector be_locked_who;
    std::vector<eng::RefPtr<SkillEffect>> buff;
    // The effects carried while the unit is in no battle's model.
    std::vector<CarriedEffect> unjoined;
    bool unjoined_in_force = false;
    int unjoined_in_force_entry = -1;
    size_t filled[kLists] = {};
};
