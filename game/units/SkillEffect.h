/*
 * Keeps one skill effect as a reference-counted record of plain numbers. create sets the entry
 * index and level, skillEffect_create loads the entry, and the setters can adjust the result
 * afterwards. Since several holders can share one record, copy gives a holder its own to change.
 */
#pragma once

#include "engine/base/Ref.h"

#include <string>

// One effect of a skill: what it changes, on whom, how long and when.
class SkillEffect : public eng::Ref {
public:
    // effect_id is the 0-based array index, one less than the ids in the skill lists. A level
    // below 1 is stored as 1.
    static eng::RefPtr<SkillEffect> create(int effect_id, int skill_level);
    bool init(int effect_id, int skill_level);
    // A private copy of every value field (skill level 1).
    [[nodiscard]] eng::RefPtr<SkillEffect> copy() const;

    // Fills the record from entry effect_id of "SkillEffect.json".
    void skillEffect_create();

    [[nodiscard]] int get_effect_id() const { return effect_id; }
    [[nodiscard]] int get_armid() const { return armid; }
    void set_armid(int v) { armid = v; }
    [[nodiscard]] int get_skill_level() const { return skill_level; }
    [[nodiscard]] int get_effect_type() const { return effect_type; }
    void set_effect_type(int v) { effect_type = v; }
    [[nodiscard]] int get_will_hit_who() const { return will_hit_who; }
    void set_will_hit_who(int v) { will_hit_who = v; }
    [[nodiscard]] float get_bd_skill_param_zero() const { return bd_skill_param_zero; }
    void set_bd_skill_param_zero(float v) { bd_skill_param_zero = v; }
    [[nodiscard]] float get_bd_skill_param_four() const { return bd_skill_param_four; }
    void set_bd_skill_param_four(float v) { bd_skill_param_four = v; }
    [[nodiscard]] float get_bd_skill_param_one() const { return bd_skill_param_one; }
    void set_bd_skill_param_one(float v) { bd_skill_param_one = v; }
    [[nodiscard]] float get_bd_skill_param_two() const { return bd_skill_param_two; }
    // The per-level texts keep entry skill_level - 1.
    void set_bd_skill_param_two(const std::string& text) { bd_skill_param_two = level_entry(text); }
    [[nodiscard]] float get_bd_skll_param_three() const { return bd_skill_param_three; }
    void set_bd_skill_param_three(const std::string& text) { bd_skill_param_three = level_entry(text); }
    [[nodiscard]] float get_bd_skill_param_five() const { return bd_skill_param_five; }
    void set_bd_skill_param_five(const std::string& text) { bd_skill_param_five = level_entry(text); }

    [[nodiscard]] const std::string& get_json_path() const { return json_path; }

private:
    // Gives 0 when the text has fewer entries than the level, so a short list does not repeat its
    // last number.
    [[nodiscard]] float level_entry(const std::string& text) const;

    int effect_id = -1;
    // Stays -1 only until an entry is loaded; an entry without "armid" makes it 0.
    int armid = -1;
    int skill_level = 1;
    std::string json_path = "SkillEffect.json";
    int effect_type = 0;
    int will_hit_who = 0;
    // Comes from "CxType" as a single number, so the level plays no part.
    float bd_skill_param_zero = 0;
    float bd_skill_param_four = 0;
    float bd_skill_param_one = 0;
    // This and the two below hold the "SepTimer", "hurt" and "hurt2" numbers for the effect's
    // level; the texts themselves are not kept.
    float bd_skill_param_two = 0;
    float bd_skill_param_three = 0;
    float bd_skill_param_five = 0;
};
