/*
 * Gathers the statistics, resource names and skills of a unit in one reference-counted object. A
 * caller makes it with create, then calls create_sold with an id that fits the kind, and the
 * private loader for that kind fills the fields that apply. Until then the getters return the
 * defaults set here. The setters overwrite single values and trigger no reload, so related fields
 * can drift apart unless the caller updates them together.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "game/units/BdSkill.h"
#include "game/units/HeroSkill.h"
#include "game/units/UnitAssets.h"

#include <memory>
#include <string>
#include <vector>

namespace Json {
// A forward declaration is enough, since this header only takes Json::Value by reference.
class Value;
}

// A unit definition: statistics, pictures and skills of one unit id, filled
// from the catalogue files. Kinds: 0 player soldier, 1 enemy soldier, 2 hero,
// 3 city wall, 5 building.
class Sold : public eng::Ref {
public:
    // Returns a definition with only kind and level set. The kind has no setter, so it is final,
    // while the level can still change.
    static eng::RefPtr<Sold> create(int kind, int level);
    Sold(int kind, int level);
    ~Sold() override;

    // Call once per object: a soldier's passive skills are appended to bd_Skill without clearing
    // it. Unknown kinds are logged and change nothing.
    void create_sold(int id);

    // Picture number of a soldier (before the +10 / +90 of create_sold).
    [[nodiscard]] int change_num(int id) const;
    // Building 301 maps to 1 and other ids to id - 295, so 302 gives 7.
    [[nodiscard]] static int change_build_num(int id);

    // clang-format off
    [[nodiscard]] std::string get_sold_touXiang() const { return sold_touXiang; }
    void set_sold_touXiang(const std::string& v) { sold_touXiang = v; }
    [[nodiscard]] std::string get_sold_tubiao_one() const { return sold_tubiao_one; }
    void set_sold_tubiao_one(const std::string& v) { sold_tubiao_one = v; }
    [[nodiscard]] std::string get_sold_tubiao_two() const { return sold_tubiao_two; }
    void set_sold_tubiao_two(const std::string& v) { sold_tubiao_two = v; }
    [[nodiscard]] std::string get_sold_tuoFang() const { return sold_tuoFang; }
    void set_sold_tuoFang(const std::string& v) { sold_tuoFang = v; }
    [[nodiscard]] std::string get_sold_armature() const { return sold_armature; }
    void set_sold_armature(const std::string& v) { sold_armature = v; }
    [[nodiscard]] std::string get_sold_armature_name() const { return sold_armature_name; }
    void set_sold_armature_name(const std::string& v) { sold_armature_name = v; }
    [[nodiscard]] std::string get_sold_tool_path() const { return sold_tool_path; }
    void set_sold_tool_path(const std::string& v) { sold_tool_path = v; }
    [[nodiscard]] std::string get_bd_sold_tool_path() const { return bd_sold_tool_path; }
    void set_bd_sold_tool_path(const std::string& v) { bd_sold_tool_path = v; }
    [[nodiscard]] std::string get_actTx_path() const { return actTx_path; }
    void set_actTx_path(const std::string& v) { actTx_path = v; }
    [[nodiscard]] std::string get_actTx_name() const { return actTx_name; }
    void set_actTx_name(const std::string& v) { actTx_name = v; }
    [[nodiscard]] std::string get_hero_deadImage() const { return hero_deadImage; }
    void set_hero_deadImage(const std::string& v) { hero_deadImage = v; }
    [[nodiscard]] int get_soldid() const { return soldid; }
    void set_soldid(int v) { soldid = v; }
    [[nodiscard]] int get_sold_level() const { return sold_level; }
    // Has no effect on a hero skill already built, which took its level when it was created.
    void set_sold_level(int v) { sold_level = v; }
    [[nodiscard]] int get_hp() const { return hp; }
    // Does not clamp against hp_limit, and set_hp_limit leaves hp alone; callers keep the two in
    // step.
    void set_hp(int v) { hp = v; }
    [[nodiscard]] int get_hj() const { return hj; }
    void set_hj(int v) { hj = v; }
    [[nodiscard]] int get_kx() const { return kx; }
    void set_kx(int v) { kx = v; }
    [[nodiscard]] int get_act() const { return act; }
    void set_act(int v) { act = v; }
    [[nodiscard]] float get_act_jiange() const { return act_jiange; }
    void set_act_jiange(float v) { act_jiange = v; }
    [[nodiscard]] int get_range() const { return range; }
    void set_range(int v) { range = v; }
    [[nodiscard]] int get_speed() const { return speed; }
    void set_speed(int v) { speed = v; }
    [[nodiscard]] int get_tool_type() const { return tool_type; }
    void set_tool_type(int v) { tool_type = v; }
    [[nodiscard]] int get_tool_move_type() const { return tool_move_type; }
    void set_tool_move_type(int v) { tool_move_type = v; }
    [[nodiscard]] int get_wudi() const { return wudi; }
    void set_wudi(int v) { wudi = v; }
    [[nodiscard]] int get_sold_type() const { return sold_type; }
    [[nodiscard]] int get_hp_limit() const { return hp_limit; }
    void set_hp_limit(int v) { hp_limit = v; }
    [[nodiscard]] eng::ValueVector get_bd_skill_id() const { return bd_skill_id; }
    // Parses the text into ids only; the BdSkill objects are built by create_soldier.
    void set_bd_skill_id(const std::string& text);
    // Copies the vector, not the skills: the elements are shared with this definition.
    [[nodiscard]] std::vector<eng::RefPtr<BdSkill>> get_bd_Skill() const { return bd_Skill; }
    [[nodiscard]] int get_skill_id() const { return skill_id; }
    // Changes the number alone; heroSkill remains the skill that create_hero loaded.
    void set_skill_id(int v) { skill_id = v; }
    [[nodiscard]] float get_dead_cd() const { return dead_cd; }
    void set_dead_cd(float v) { dead_cd = v; }
    [[nodiscard]] float get_cd() const { return cd; }
    void set_cd(float v) { cd = v; }
    [[nodiscard]] int get_cost() const { return cost; }
    void set_cost(int v) { cost = v; }
    // The unit keeps ownership, so the pointer is valid only while the unit lives and its skill is
    // not rebuilt. It is null for other kinds and for a hero whose document was missing.
    [[nodiscard]] HeroSkill* get_heroSkill() const { return heroSkill.get(); }
    [[nodiscard]] int get_chanchu_liangcao_pre() const { return chanchu_liangcao_pre; }
    void set_chanchu_liangcao_pre(int v) { chanchu_liangcao_pre = v; }
    [[nodiscard]] int get_kouchu_golds_pre() const { return kouchu_golds_pre; }
    void set_kouchu_golds_pre(int v) { kouchu_golds_pre = v; }
    [[nodiscard]] std::string get_describe_1() const { return describe_1; }
    void set_describe_1(const std::string& v) { describe_1 = v; }
    [[nodiscard]] std::string get_describe_2() const { return describe_2; }
    void set_describe_2(const std::string& v) { describe_2 = v; }
    [[nodiscard]] std::string get_name() const { return name; }
    void set_name(const std::string& v) { name = v; }
    [[nodiscard]] int get_far_nearly() const { return far_nearly; }
    void set_far_nearly(int v) { far_nearly = v; }
    [[nodiscard]] int get_gong_fang_fuZhu() const { return gong_fang_fuZhu; }
    void set_gong_fang_fuZhu(int v) { gong_fang_fuZhu = v; }
    [[nodiscard]] eng::ValueVector get_goto_zhangjie() const { return goto_zhangjie; }
    // Replaces the list with the values parsed from the text. Soldiers and buildings load it;
    // heroes and walls do not.
    void set_goto_zhangjie(const std::string& text);
    [[nodiscard]] eng::ValueVector get_goto_guanka() const { return goto_guanka; }
    void set_goto_guanka(const std::string& text);
    [[nodiscard]] std::string get_act_music_path() const { return act_music_path; }
    void set_act_music_path(const std::string& v) { act_music_path = v; }
    [[nodiscard]] std::string get_dead_music_path() const { return dead_music_path; }
    void set_dead_music_path(const std::string& v) { dead_music_path = v; }
    // clang-format on

private:
    void create_soldier(int id);
    void create_hero(int id);
    void create_building(int id);
    void create_wall(int id);
    // Copies the six names that soldiers, heroes and buildings have in common; projectile, hit,
    // death and sound names are left to the loaders.
    void take_pictures(const UnitAssets& assets);
    // The fields every catalogue entry has: health, armour, strike interval, cooldown, cost, texts.
    void read_common_fields(const Json::Value& entry);

    std::string sold_touXiang;
    std::string sold_tubiao_one;
    std::string sold_tubiao_two;
    std::string sold_tuoFang;
    std::string sold_armature;
    std::string sold_armature_name;
    // Loaded only when tool_type is 1. The second path is for soldiers and stays empty for
    // buildings.
    std::string sold_tool_path;
    std::string bd_sold_tool_path;
    std::string actTx_path;
    std::string actTx_name;
    std::string hero_deadImage;
    int soldid = 0;
    int sold_level = 0;
    int hp = 0;
    int hj = 0;
    int kx = 0;
    // For buildings, this and range are loaded only for ids 302 and 304; walls leave them at 0.
    int act = 0;
    float act_jiange = 0;
    int range = 0;
    int speed = 0;
    int tool_type = 0;
    int tool_move_type = 0;
    // No loader writes this; it stays 1 until set_wudi is called.
    int wudi = 1;
    // Document names handed to UnitCatalogue::document; the wall's file is chosen by id in
    // create_wall instead.
    std::string sold_json = "Sold.json";
    std::string hero_json = "Hero.json";
    std::string build_json = "Build.json";
    int sold_type = 0;
    int hp_limit = 0;
    eng::ValueVector bd_skill_id;
    // Ids below 1 build no skill, so this can be shorter than bd_skill_id.
    std::vector<eng::RefPtr<BdSkill>> bd_Skill;
    int skill_id = 0;
    float dead_cd = 0;
    float cd = 0;
    int cost = 0;
    std::unique_ptr<HeroSkill> heroSkill;
    // This and kouchu_golds_pre are loaded only for building 301.
    int chanchu_liangcao_pre = 0;
    int kouchu_golds_pre = 0;
    std::string describe_1;
    std::string describe_2;
    std::string name;
    // This and gong_fang_fuZhu are loaded for soldiers only.
    int far_nearly = 0;
    int gong_fang_fuZhu = 0;
    eng::ValueVector goto_zhangjie;
    eng::ValueVector goto_guanka;
    // Both sound paths are loaded for soldiers only, since UnitAssets names none for heroes or
    // buildings.
    std::string act_music_path;
    std::string dead_music_path;
};
