/*
 * Loads one skill effect from its catalogue entry, reducing each per-level text to the single
 * number for the effect's level. The level must be fixed before skillEffect_create runs, because
 * the text setters use it through level_entry.
 */
#include "game/units/SkillEffect.h"

#include "game/data/MySelfFunction.h"
#include "game/units/BattleJson.h"
#include "game/units/UnitCatalogue.h"

eng::RefPtr<SkillEffect> SkillEffect::create(int effect_id, int skill_level)
{
    return eng::makeInitialized<SkillEffect>(effect_id, skill_level);
}

bool SkillEffect::init(int id, int level)
{
    effect_id = id;
    // Levels start at 1; the clamp keeps skill_level - 1 from going negative and turning into a
    // huge size_t in level_entry.
    skill_level = level < 1 ? 1 : level;
    return true;
}

eng::RefPtr<SkillEffect> SkillEffect::copy() const
{
    // The values are assigned directly because three of the setters take a per-level text, not a
    // number. The numbers chosen for the source's level carry over even though the copy has level
    // 1.
    auto other = SkillEffect::create(effect_id, 1);
    other->armid = armid;
    other->effect_type = effect_type;
    other->will_hit_who = will_hit_who;
    other->bd_skill_param_zero = bd_skill_param_zero;
    other->bd_skill_param_four = bd_skill_param_four;
    other->bd_skill_param_one = bd_skill_param_one;
    other->bd_skill_param_two = bd_skill_param_two;
    other->bd_skill_param_three = bd_skill_param_three;
    other->bd_skill_param_five = bd_skill_param_five;
    return other;
}

float SkillEffect::level_entry(const std::string& text) const
{
    // With a text holding 5, 8 and 12, level 2 takes index 1 and gives 8; level 4 is past the end
    // and gives 0.
    const eng::ValueVector values = MySelfFunction().string_to_valueVector(text);
    const size_t index = static_cast<size_t>(skill_level - 1);
    return index < values.size() ? values[index].asFloat() : 0.0f;
}

void SkillEffect::skillEffect_create()
{
    const Json::Value& root = UnitCatalogue::document(json_path);
    if (root.isNull()) {
        return;
    }
    const Json::Value& entry = BattleJson::elementOf(root, "SkillEffect", effect_id);
    effect_type = BattleJson::intOf(entry, "type");
    will_hit_who = BattleJson::intOf(entry, "willHitWho");
    bd_skill_param_zero = BattleJson::floatOf(entry, "CxType");
    bd_skill_param_one = BattleJson::floatOf(entry, "Times");
    bd_skill_param_four = BattleJson::floatOf(entry, "chishuORshijian");
    set_bd_skill_param_two(BattleJson::textOf(entry, "SepTimer"));
    set_bd_skill_param_three(BattleJson::textOf(entry, "hurt"));
    set_bd_skill_param_five(BattleJson::textOf(entry, "hurt2"));
    armid = BattleJson::intOf(entry, "armid");
}
