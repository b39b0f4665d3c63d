#include "game/units/Sold.h"

#include "engine/base/Log.h"
#include "game/data/MySelfFunction.h"
#include "game/units/BattleJson.h"

namespace {

// Arm and type of a soldier id on either side: q in 0..19.
int soldier_q(int id)
{
    return id >= 20 ? id - 20 : id;
}

int arrow_number(int q)
{
    return (q / 5 + 1) * 10 + q % 5;
}

int hit_effect_number(int id)
{
    if (id > 39) {
        return 0;
    }
    const int q = soldier_q(id);
    if (q == 13 || q == 17) {
        return 1;
    }
    if (q == 18) {
        return 2;
    }
    if (q == 19) {
        return 14;
    }
    return q + 1;
}

} // namespace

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
    const bool player = sold_type == 0;
    const int b = player ? id - 20 : id;
    const int side = player ? 20 : 0;
    if (b <= 4) {
        return b + side;
    }
    int c = 0;
    if (b <= 9) {
        c = b + 5;
    } else if (b <= 14) {
        c = b + 10;
    } else if (b <= 19) {
        c = b + 15;
    }
    return c + side;
}

int Sold::change_build_num(int id)
{
    return id == 301 ? 1 : id - 295;
}

void Sold::create_sold(int id)
{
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
    Json::Value root;
    if (!BattleJson::load(sold_json, root)) {
        return;
    }
    const Json::Value& entry = BattleJson::elementOf(root, "SoldType", id);
    hp_limit = hp = BattleJson::intOf(entry, "hp");
    hj = BattleJson::intOf(entry, "hj");
    act = BattleJson::intOf(entry, "act");
    act_jiange = BattleJson::floatOf(entry, "actjg");
    range = BattleJson::intOf(entry, "range");
    speed = BattleJson::intOf(entry, "speed");
    set_bd_skill_id(BattleJson::textOf(entry, "bdSkillid"));
    cd = BattleJson::floatOf(entry, "cd");
    cost = BattleJson::intOf(entry, "cost");
    tool_type = static_cast<int>(BattleJson::floatOf(entry, "toolType"));
    tool_move_type = BattleJson::intOf(entry, "toolMoveType");
    describe_1 = BattleJson::textOf(entry, "describe_1");
    describe_2 = BattleJson::textOf(entry, "describe_2");
    name = BattleJson::textOf(entry, "name");
    far_nearly = BattleJson::intOf(entry, "nearlyFar");
    gong_fang_fuZhu = BattleJson::intOf(entry, "gonFangFu");
    set_goto_zhangjie(BattleJson::textOf(entry, "gotoZhangjie"));
    set_goto_guanka(BattleJson::textOf(entry, "gotoGuanka"));

    const int q = soldier_q(id);
    if (tool_type == 1) {
        const int k = arrow_number(q);
        sold_tool_path = "png/arrow" + std::to_string(k) + ".png";
        bd_sold_tool_path = "png/arrow" + std::to_string(k) + "_2.png";
    }
    for (const eng::Value& v : bd_skill_id) {
        if (v.asInt() < 1) {
            continue; // an empty list reads as one 0
        }
        auto skill = BdSkill::create(v.asInt() - 1, 1);
        skill->create_bdSkill();
        bd_Skill.push_back(skill);
    }
    const int m = hit_effect_number(id);
    actTx_path = "ActTx/daji" + std::to_string(m) + ".ExportJson";
    actTx_name = "daji" + std::to_string(m);

    const int n = change_num(id) + (sold_type == 0 ? 90 : 10);
    const std::string ns = std::to_string(n);
    sold_touXiang = "png/sold" + ns + ".png";
    sold_tubiao_one = "png/sold" + ns + "-1.png";
    sold_tubiao_two = "png/sold" + ns + "-2.png";
    sold_tuoFang = "png/SoldOpt" + ns + ".png";
    sold_armature = "action/sold" + ns + ".ExportJson";
    sold_armature_name = "sold" + ns;
    act_music_path = "music/" + ns + "-1.mp3";
    dead_music_path = "music/" + ns + "-2.mp3";
}

void Sold::create_hero(int id)
{
    soldid = id;
    const std::string n = std::to_string(id - 400);
    Json::Value root;
    if (BattleJson::load(hero_json, root)) {
        const Json::Value& entry = BattleJson::elementOf(root, "HeroType", id - 401);
        hp_limit = hp = BattleJson::intOf(entry, "hp");
        hj = BattleJson::intOf(entry, "hj");
        act = BattleJson::intOf(entry, "act");
        act_jiange = BattleJson::floatOf(entry, "actjg");
        range = BattleJson::intOf(entry, "range");
        speed = BattleJson::intOf(entry, "speed");
        skill_id = BattleJson::intOf(entry, "Skillid");
        cd = BattleJson::floatOf(entry, "cd");
        cost = BattleJson::intOf(entry, "cost");
        dead_cd = BattleJson::floatOf(entry, "deadcd");
        describe_1 = BattleJson::textOf(entry, "describe_1");
        describe_2 = BattleJson::textOf(entry, "describe_2");
        name = BattleJson::textOf(entry, "name");
        heroSkill = std::make_unique<HeroSkill>(skill_id, sold_level);
        heroSkill->create_heroSkill();
    }
    sold_touXiang = "png/hero" + n + ".png";
    sold_tubiao_one = "png/hero" + n + "-1.png";
    sold_tubiao_two = "png/hero" + n + "-2.png";
    sold_tuoFang = "png/HeroOpt" + n + ".png";
    sold_armature = "action/hero" + n + ".ExportJson";
    sold_armature_name = "hero" + n;
    hero_deadImage = "png/hero" + n + "-4.png";
}

void Sold::create_building(int id)
{
    const std::string n = std::to_string(change_build_num(id));
    soldid = id;
    speed = 0;
    Json::Value root;
    if (!BattleJson::load(build_json, root)) {
        return;
    }
    const Json::Value& entry = BattleJson::elementOf(root, "BuildType", id - 301);
    hp_limit = hp = BattleJson::intOf(entry, "hp");
    hj = BattleJson::intOf(entry, "hj");
    act_jiange = BattleJson::floatOf(entry, "actjg");
    cd = BattleJson::floatOf(entry, "cd");
    cost = BattleJson::intOf(entry, "cost");
    describe_1 = BattleJson::textOf(entry, "describe_1");
    describe_2 = BattleJson::textOf(entry, "describe_2");
    name = BattleJson::textOf(entry, "name");
    tool_type = static_cast<int>(BattleJson::floatOf(entry, "toolType"));
    set_goto_zhangjie(BattleJson::textOf(entry, "gotoZhangjie"));
    set_goto_guanka(BattleJson::textOf(entry, "gotoGuanka"));
    if (id == 302 || id == 304) {
        act = BattleJson::intOf(entry, "act");
        range = BattleJson::intOf(entry, "range");
    }
    if (id == 301) {
        const Json::Value& first = BattleJson::elementOf(root, "BuildType", 0);
        kouchu_golds_pre = BattleJson::intOf(first, "kouchuGoldsPre");
        chanchu_liangcao_pre = BattleJson::intOf(first, "chanchuLiangcaoPre");
    }
    sold_touXiang = "png/builder" + n + ".png";
    sold_tubiao_one = "png/builder" + n + "-1.png";
    sold_tubiao_two = "png/builder" + n + "-2.png";
    sold_tuoFang = "png/BuilderOpt" + n + ".png";
    sold_armature = "action/BuildH" + n + ".ExportJson";
    sold_armature_name = "BuildH" + n;
    if (tool_type == 1) {
        sold_tool_path = "png/arrow24.png";
        bd_sold_tool_path.clear();
        actTx_path = "ActTx/daji7.ExportJson";
        actTx_name = "daji7";
    }
}

void Sold::create_wall(int id)
{
    soldid = id;
    const std::string path = id == 200 ? "data/playerCityData.json" : id == 201 ? "data/enemyCityData.json" : "";
    Json::Value root;
    if (path.empty() || !BattleJson::load(path, root)) {
        return;
    }
    hp_limit = hp = BattleJson::intOf(root, "CityData");
}
