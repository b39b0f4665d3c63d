/*
 * Loads a hero's active skill for one level. The constructor fixes the id, level and button
 * picture; create_heroSkill then reads the shared fields by plain key and the level fields by
 * suffixed key, and builds the effects from the parsed id list.
 */
#include "game/units/HeroSkill.h"

#include "game/data/MySelfFunction.h"
#include "game/units/BattleJson.h"
#include "game/units/UnitCatalogue.h"

HeroSkill::HeroSkill(int skill_id, int level)
    : id(skill_id), skill_level(level), skill_tubiao("hskill/hskillButton" + std::to_string(skill_id) + ".png")
{
}

void HeroSkill::set_effectid(const std::string& text)
{
    effectid = MySelfFunction().string_to_valueVector(text);
}

void HeroSkill::create_heroSkill()
{
    const Json::Value& root = UnitCatalogue::document(json_path);
    if (root.isNull()) {
        return;
    }
    // Skill ids count from 1, so id 4 is array entry 3.
    const Json::Value& entry = BattleJson::elementOf(root, "HeroSkill", id - 1);
    const std::string suffix = "_" + std::to_string(skill_level);
    // At level 2 the base "hurt" becomes the key "hurt_2".
    auto key = [&suffix](const char* base) { return std::string(base) + suffix; };
    will_hit_who = BattleJson::intOf(entry, "will_hit_who");
    hurttype = BattleJson::intOf(entry, "hurtType");
    name = BattleJson::textOf(entry, "name");
    h_type = BattleJson::intOf(entry, key("hType").c_str());
    w = BattleJson::intOf(entry, key("w").c_str());
    hurt = BattleJson::intOf(entry, key("hurt").c_str());
    cd = BattleJson::intOf(entry, key("cd").c_str());
    set_effectid(BattleJson::textOf(entry, key("effectid").c_str()));
    describe = BattleJson::textOf(entry, key("describe").c_str());
    // Cleared first so that loading again replaces the effects instead of doubling them.
    effects.clear();
    for (const eng::Value& e : effectid) {
        if (e.asInt() < 1) {
            continue; // an empty list reads as one 0
        }
        // The skill's level has already chosen the id list through its key; the effects themselves
        // take the first value of their per-level texts.
        auto effect = SkillEffect::create(e.asInt() - 1, 1);
        effect->skillEffect_create();
        effects.push_back(effect);
    }
}
