/*
 * Declares a reference-counted passive skill that starts as just a position and a level and gets
 * its lists and effects when create_bdSkill runs.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "game/units/SkillEffect.h"

#include <string>
#include <vector>

// A passive skill of a unit type: effects paired with their trigger types.
class BdSkill : public eng::Ref {
public:
    // position: 0-based entry of "BdSkill.json".
    static eng::RefPtr<BdSkill> create(int position, int skill_level);
    bool init(int position, int skill_level);

    // Appends to bd_effect without clearing it, so call it once per object. When the document is
    // missing, the lists stay empty.
    void create_bdSkill();

    [[nodiscard]] int get_position() const { return position; }
    [[nodiscard]] int get_skill_level() const { return skill_level; }
    [[nodiscard]] eng::ValueVector get_bd_effect_id() const { return bd_effect_id; }
    void set_bd_effect_id(const std::string& text);
    // The vector is a copy, but its elements are the same shared effects.
    [[nodiscard]] std::vector<eng::RefPtr<SkillEffect>> get_bd_effect() const { return bd_effect; }
    [[nodiscard]] eng::ValueVector get_bd_skill_gotype() const { return bd_skill_gotype; }
    void set_bd_skill_gotype(const std::string& text);

private:
    int position = 0;
    std::string json_path = "BdSkill.json";
    int skill_level = 1;
    eng::ValueVector bd_effect_id;
    std::vector<eng::RefPtr<SkillEffect>> bd_effect;
    eng::ValueVector bd_skill_gotype;
};
