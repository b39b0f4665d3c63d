/*
 * Turns a unit id into a definition by reading the catalogue document for its kind and adding the
 * resource names that UnitAssets derives from the same id. create only stores kind and level;
 * create_sold then picks one loader by kind. Soldiers also build their passive skills here, and
 * heroes their active skill. A missing document leaves the fields it would fill at their defaults.
 */
#include "game/units/Sold.h"

#include "engine/base/Log.h"
#include "game/data/MySelfFunction.h"
#include "game/units/BattleJson.h"
#include "game/units/UnitAssets.h"
#include "game/units/UnitCatalogue.h"

eng::RefPtr<Sold> Sold::create(int kind, int level)
{
    return eng::RefPtr<Sold>(new Sold(kind, level));
}

Sold::Sold(int kind, int level) : sold_level(level), sold_type(kind)
{
}

Sold::~Sold() = default;

void Sold::set_bd_skill_id(const std::string& text)
{
    bd_skill_id = MySelfFunction().string_to_valueVector(text);
}

void Sold::set_goto_zhangjie(const std::string& text)
{
    goto_zhangjie = MySelfFunction().string_to_valueVector(text);
}

void Sold::set_goto_guanka(const std::string& text)
{
    goto_guanka = MySelfFunction().string_to_valueVector(text);
}

int Sold::change_num(int id) const
{
    // Takes the kind's base off again: player id 25 has picture number 120 and gives 30, enemy id
    // 7 has 22 and gives 12.
    return UnitAssets::soldier_number(sold_type, id) - (sold_type == 0 ? 90 : 10);
}

int Sold::change_build_num(int id)
{
    return UnitAssets::building_number(id);
}

void Sold::create_sold(int id)
{
    // Each kind reads the id on its own scale: soldiers use it directly as the array index, heroes
    // count from 401, buildings from 301, and walls are 200 and 201.
    switch (sold_type) {
    case 0:
    case 1: create_soldier(id); break;
    case 2: create_hero(id); break;
    case 3: create_wall(id); break;
    case 5: create_building(id); break;
    default: eng::log("Sold::create_sold unknown kind %d for id %d", sold_type, id); break;
    }
}

void Sold::create_soldier(int id)
{
    if (id > 39) {
        eng::log(" sold_id chao chu le");
    }
    soldid = id;
    const Json::Value& root = UnitCatalogue::document(sold_json);
    if (root.isNull()) {
        // Leaves before the resource names are set, so pictures and sounds stay empty too.
        return;
    }
    const Json::Value& entry = BattleJson::elementOf(root, "SoldType", id);
    read_common_fields(entry);
    act = BattleJson::intOf(entry, "act");
    range = BattleJson::intOf(entry, "range");
    speed = BattleJson::intOf(entry, "speed");
    set_bd_skill_id(BattleJson::textOf(entry, "bdSkillid"));
    tool_type = static_cast<int>(BattleJson::floatOf(entry, "toolType"));
    tool_move_type = BattleJson::intOf(entry, "toolMoveType");
    far_nearly = BattleJson::intOf(entry, "nearlyFar");
    gong_fang_fuZhu = BattleJson::intOf(entry, "gonFangFu");
    set_goto_zhangjie(BattleJson::textOf(entry, "gotoZhangjie"));
    set_goto_guanka(BattleJson::textOf(entry, "gotoGuanka"));

    const UnitAssets assets = UnitAssets::of(sold_type, id);
    // Only type 1 gets projectile pictures; with other types both paths stay as they were.
    if (tool_type == 1) {
        sold_tool_path = assets.tool_path;
        bd_sold_tool_path = assets.bd_tool_path;
    }
    for (const eng::Value& v : bd_skill_id) {
        if (v.asInt() < 1) {
            continue; // an empty list reads as one 0
        }
        // Passive skills load at level 1 whatever sold_level is. The list counts from 1, so 6
        // means entry 5.
        auto skill = BdSkill::create(v.asInt() - 1, 1);
        skill->create_bdSkill();
        bd_Skill.push_back(skill);
    }
    actTx_path = assets.actTx_path;
    actTx_name = assets.actTx_name;
    take_pictures(assets);
    act_music_path = assets.act_music;
    dead_music_path = assets.dead_music;
}

void Sold::create_hero(int id)
{
    soldid = id;
    // Unlike in the other loaders, a missing document skips only this block: the pictures are
    // still set, and heroSkill stays null.
    if (const Json::Value& root = UnitCatalogue::document(hero_json); !root.isNull()) {
        // Hero 403 is entry 2, while its pictures carry the number 3.
        const Json::Value& entry = BattleJson::elementOf(root, "HeroType", id - 401);
        read_common_fields(entry);
        act = BattleJson::intOf(entry, "act");
        range = BattleJson::intOf(entry, "range");
        speed = BattleJson::intOf(entry, "speed");
        skill_id = BattleJson::intOf(entry, "Skillid");
        dead_cd = BattleJson::floatOf(entry, "deadcd");
        // Needs skill_id from the entry above; the unit's level selects the skill's level keys.
        heroSkill = std::make_unique<HeroSkill>(skill_id, sold_level);
        heroSkill->create_heroSkill();
    }
    const UnitAssets assets = UnitAssets::of(2, id);
    take_pictures(assets);
    hero_deadImage = assets.hero_deadImage;
}

void Sold::create_building(int id)
{
    soldid = id;
    speed = 0;
    const Json::Value& root = UnitCatalogue::document(build_json);
    if (root.isNull()) {
        return;
    }
    const Json::Value& entry = BattleJson::elementOf(root, "BuildType", id - 301);
    read_common_fields(entry);
    tool_type = static_cast<int>(BattleJson::floatOf(entry, "toolType"));
    set_goto_zhangjie(BattleJson::textOf(entry, "gotoZhangjie"));
    set_goto_guanka(BattleJson::textOf(entry, "gotoGuanka"));
    // Only these two ids read attack values; for other buildings act and range stay 0.
    if (id == 302 || id == 304) {
        act = BattleJson::intOf(entry, "act");
        range = BattleJson::intOf(entry, "range");
    }
    if (id == 301) {
        const Json::Value& first = BattleJson::elementOf(root, "BuildType", 0);
        kouchu_golds_pre = BattleJson::intOf(first, "kouchuGoldsPre");
        chanchu_liangcao_pre = BattleJson::intOf(first, "chanchuLiangcaoPre");
    }
    const UnitAssets assets = UnitAssets::of(5, id);
    take_pictures(assets);
    // Unlike for soldiers, the hit animation also depends on type 1 here.
    if (tool_type == 1) {
        sold_tool_path = assets.tool_path;
        bd_sold_tool_path.clear();
        actTx_path = assets.actTx_path;
        actTx_name = assets.actTx_name;
    }
}

void Sold::read_common_fields(const Json::Value& entry)
{
    // Both start equal; set_hp later changes the current value without moving the limit.
    hp_limit = hp = BattleJson::intOf(entry, "hp");
    hj = BattleJson::intOf(entry, "hj");
    act_jiange = BattleJson::floatOf(entry, "actjg");
    cd = BattleJson::floatOf(entry, "cd");
    cost = BattleJson::intOf(entry, "cost");
    describe_1 = BattleJson::textOf(entry, "describe_1");
    describe_2 = BattleJson::textOf(entry, "describe_2");
    name = BattleJson::textOf(entry, "name");
}

void Sold::take_pictures(const UnitAssets& assets)
{
    sold_touXiang = assets.touXiang;
    sold_tubiao_one = assets.tubiao_one;
    sold_tubiao_two = assets.tubiao_two;
    sold_tuoFang = assets.tuoFang;
    sold_armature = assets.armature;
    sold_armature_name = assets.armature_name;
}

void Sold::create_wall(int id)
{
    soldid = id;
    // An id other than these two gives an empty path, and the wall then gets nothing but its id.
    const std::string path = id == 200 ? "data/playerCityData.json" : id == 201 ? "data/enemyCityData.json" : "";
    if (path.empty()) {
        return;
    }
    const Json::Value& root = UnitCatalogue::document(path);
    if (root.isNull()) {
        return;
    }
    // The city files hold this value at their top level, so there is no entry to look up and no
    // common fields are read.
    hp_limit = hp = BattleJson::intOf(root, "CityData");
}
