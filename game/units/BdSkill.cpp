/*
 * Builds a passive skill from one catalogue entry: it parses the trigger and effect lists, then
 * creates and loads a SkillEffect for each usable id, handing its own level down. The position and
 * level must be in place before create_bdSkill runs, because the lookup and the effects depend on
 * them.
 */
#include "game/units/BdSkill.h"

#include "game/data/MySelfFunction.h"
#include "game/units/BattleJson.h"
#include "game/units/UnitCatalogue.h"

eng::RefPtr<BdSkill> BdSkill::create(int position, int skill_level)
{
    return eng::makeInitialized<BdSkill>(position, skill_level);
}

bool BdSkill::init(int pos, int level)
{
    position = pos;
    skill_level = level;
    return true;
}

void BdSkill::set_bd_effect_id(const std::string& text)
{
    bd_effect_id = MySelfFunction().string_to_valueVector(text);
}

void BdSkill::set_bd_skill_gotype(const std::string& text)
{
    bd_skill_gotype = MySelfFunction().string_to_valueVector(text);
}

void BdSkill::create_bdSkill()
{
    const Json::Value& root = UnitCatalogue::document(json_path);
    if (root.isNull()) {
        return;
    }
    const Json::Value& entry = BattleJson::elementOf(root, "BdSkill", position);
    set_bd_skill_gotype(BattleJson::textOf(entry, "gotype"));
    set_bd_effect_id(BattleJson::textOf(entry, "effectid"));
    for (const eng::Value& id : bd_effect_id) {
        if (id.asInt() < 1) {
            continue; // an empty list reads as one 0
        }
        // Ids count from 1 in the text and from 0 in the array, so id 3 loads entry 2.
        auto effect = SkillEffect::create(id.asInt() - 1, skill_level);
        effect->skillEffect_create();
        bd_effect.push_back(effect);
    }
}
