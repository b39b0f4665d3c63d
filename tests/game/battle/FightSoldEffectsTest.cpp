// A unit's effect lists before, in and after a battle's model: the records move into
// the model's store when the unit joins and back when it lets go, nothing lost.
#include "game/battle/FightSold.h"
#include "game/battle/model/BattleModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

eng::RefPtr<SkillEffect> repeated(const std::string& interval)
{
    auto e = SkillEffect::create(1, 1);
    e->set_bd_skill_param_zero(0);
    e->set_bd_skill_param_one(3);
    e->set_bd_skill_param_two(interval); // the level-1 entry
    return e;
}

} // namespace

TEST(FightSoldEffects, RecordsMoveIntoTheModelAndBackWithTheirStateAndMark)
{
    BattleModel model;
    model.add_unit({});
    auto unit = FightSold::create(0, 1);
    unit->add_effect(*repeated("1"), 2, 5, 0, -1);
    unit->set_is_shengxiao_buff(true);

    unit->join(&model, model.add_unit({}));
    ASSERT_EQ(model.effects().count(1), 1U);
    EXPECT_EQ(model.effects().count(0), 0U);
    EXPECT_TRUE(model.effects().in_force(1));
    unit->add_effect(*repeated("2"), 7, 0, 2, 0);
    unit->set_buff_chufa_state(1, 1, 0); // written through to the model's record
    ASSERT_EQ(model.effects().count(1), 2U);
    EXPECT_EQ(model.effects().of(1)[0].entry.state, 1);
    EXPECT_EQ(model.effects().of(1)[1].timing.interval, 2.0f);
    EXPECT_EQ(unit->clocked_at(1).timing.interval, 2.0f);
    model.effects().set_in_force(1, false);
    EXPECT_FALSE(unit->get_is_shengxiao_buff());
    unit->set_hit_times(2);
    unit->set_xiangyu_cishu(1);
    unit->set_yes_arrived_there_no(1);
    EXPECT_EQ(model.unit(1).hit_times, 2);
    EXPECT_EQ(model.unit(1).xiangyu_cishu, 1);
    EXPECT_TRUE(model.unit(1).arrived);

    unit->join(nullptr, -1);
    ASSERT_EQ(unit->buff_count(), 2U);
    EXPECT_EQ(unit->state_at(0), 1);
    EXPECT_EQ(unit->over_param_at(0), 5.0f);
    EXPECT_EQ(unit->trigger_at(1), 7);
    EXPECT_EQ(unit->giver_at(1), 0);
    EXPECT_EQ(unit->clocked_at(1).timing.interval, 2.0f);
    EXPECT_FALSE(unit->get_is_shengxiao_buff());
    EXPECT_EQ(unit->get_buff_chufa_type().size(), 2U);
}
