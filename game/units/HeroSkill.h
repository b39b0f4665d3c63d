/*
 * Holds a hero's active skill: values from one catalogue entry plus a state that callers set.
 * Constructing it sets only the id, level and picture name; the rest keeps its defaults until
 * create_heroSkill runs. The setters change single values without reloading.
 */
#pragma once

#include "engine/base/Value.h"
#include "game/units/SkillEffect.h"

#include <string>
#include <vector>

// A hero's active skill, owned by the hero's unit definition.
class HeroSkill {
public:
    // The level needs matching suffixed keys in the catalogue, since missing ones read as 0 or
    // empty text.
    HeroSkill(int id, int skill_level);

    void create_heroSkill();

    [[nodiscard]] int get_id() const { return id; }
    // Changes the id alone: a later create_heroSkill loads the new entry, but the picture name
    // still comes from the constructor's id.
    void set_id(int v) { id = v; }
    [[nodiscard]] int get_skill_level() const { return skill_level; }
    [[nodiscard]] int get_h_type() const { return h_type; }
    void set_h_type(int v) { h_type = v; }
    [[nodiscard]] int get_w() const { return w; }
    void set_w(int v) { w = v; }
    [[nodiscard]] int get_will_hit_who() const { return will_hit_who; }
    void set_will_hit_who(int v) { will_hit_who = v; }
    [[nodiscard]] int get_hurttype() const { return hurttype; }
    void set_hurttype(int v) { hurttype = v; }
    [[nodiscard]] int get_hurt() const { return hurt; }
    void set_hurt(int v) { hurt = v; }
    [[nodiscard]] int get_cd() const { return cd; }
    void set_cd(int v) { cd = v; }
    [[nodiscard]] int get_hero_skill_state() const { return hero_skill_state; }
    void set_hero_skill_state(int v) { hero_skill_state = v; }
    [[nodiscard]] std::string get_skill_tubiao_name() const { return skill_tubiao; }
    void set_skill_tubio_name(const std::string& v) { skill_tubiao = v; }
    [[nodiscard]] std::string get_name() const { return name; }
    void set_name(const std::string& v) { name = v; }
    [[nodiscard]] std::string get_describe() const { return describe; }
    void set_describe(const std::string& v) { describe = v; }
    [[nodiscard]] eng::ValueVector get_effectid() const { return effectid; }
    // Replaces the id list only; the effect objects are rebuilt by create_heroSkill, which reads
    // the list from the catalogue again.
    void set_effectid(const std::string& text);
    [[nodiscard]] std::vector<eng::RefPtr<SkillEffect>> get_effects() const { return effects; }

private:
    std::string type_path = "SoldType.json";
    std::string json_path = "HeroSkill.json";
    int id = 0;
    int skill_level = 1;
    int h_type = 0;
    int w = 0;
    int will_hit_who = 0;
    int hurttype = 0;
    int hurt = 0;
    int cd = 0;
    // Not read from the catalogue; it stays 0 until set_hero_skill_state is called.
    int hero_skill_state = 0;
    std::string skill_tubiao;
    std::string name;
    std::string describe;
    eng::ValueVector effectid;
    std::vector<eng::RefPtr<SkillEffect>> effects;
};
