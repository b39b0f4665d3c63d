#include "game/tutorial/LayerFlowMe.h"
#include "game/tutorial/Teach.h"
#include "tests/game/battle/BattleFixture.h"

#include <filesystem>
#include <fstream>

namespace {

// The first level with its lesson due again, and a script of the test's own for it.
class BattleGuide : public battle_testing::BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        std::filesystem::create_directories(writableDir() + "teacher");
        std::ofstream(writableDir() + "teacher/teach.json")
            << R"({"ui_id":"5","type":"1","is_have":"1","is_use":"0","teach_id":"0","zhangjie":"1","guanka":"1"})";
        // Held while it shows; a placed unit moves it on; step 1 holds until tapped; step 2 is the final one.
        const std::string all = R"("click_x":640,"click_y":400,"radius_x":1280,"radius_y":800)";
        std::ofstream(writableDir() + "teacher/teach1_1.json")
            << R"({"teach":[{)" << all << R"(,"is_chubing_in":1,"is_chubing_out":1,"in_next_type":2},{)" << all
            << R"(,"is_chubing_in":1,"is_chubing_out":0,"in_next_type":1,"is_through":1},{)" << all
            << R"(,"in_next_type":-1}]})";
        Teach::getIstance()->reload();
    }

    LayerFlowMe* guide_on_screen() const
    {
        for (const auto& child : battle()->get_ui1_layer()->getChildren()) {
            if (auto* guide = dynamic_cast<LayerFlowMe*>(child.get())) {
                return guide;
            }
        }
        return nullptr;
    }
};

TEST_F(BattleGuide, TheClockStandsStillWhileTheGuideHoldsTheTroops)
{
    FightScene* scene = startBattle(1, 1, {0, 1});
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->get_flow_me_layer(), nullptr);
    stepSeconds(3.05);
    EXPECT_EQ(scene->get_fight_second(), 0);
    // A placed unit advances the guide; its next step still holds the troops.
    ASSERT_TRUE(scene->CreateSoldMove(scene->get_ui1_layer(), 1, 350, 0));
    EXPECT_EQ(scene->get_flow_me_layer(), nullptr) << "the next step is the final one: the battle lets go";
    LayerFlowMe* guide = guide_on_screen();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->get_teach_id(), 2);
    stepSeconds(2.05);
    EXPECT_GE(scene->get_fight_second(), 2) << "a guide the battle has let go of holds nothing";
    tap({640, 400});
    EXPECT_EQ(guide->get_teach_id(), 3);
    // The final step: a touch anywhere ends the lesson for good.
    tap({640, 400});
    EXPECT_EQ(guide_on_screen(), nullptr);
    EXPECT_TRUE(Teach::getIstance()->is_completed(0));
}

TEST_F(BattleGuide, ADecidedBattleTakesItsGuideAwaySoNothingMasksTheResult)
{
    FightScene* scene = startBattle(1, 1, {0, 1});
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(guide_on_screen(), nullptr);
    scene->set_is_lose(1);
    scene->over();
    EXPECT_EQ(guide_on_screen(), nullptr);
    EXPECT_EQ(scene->get_flow_me_layer(), nullptr);
    EXPECT_FALSE(Teach::getIstance()->is_completed(0)) << "an unfinished lesson comes back";
    scene->advance_guide(); // nothing left to call into
}

TEST_F(BattleGuide, OtherLevelsHaveNoGuide)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->get_flow_me_layer(), nullptr);
    stepSeconds(2.05);
    EXPECT_GE(scene->get_fight_second(), 2);
}

// A step that pauses the game holds every walk on the field, newcomers too, until it is tapped away.
TEST_F(BattleGuide, AStepThatPausesTheGameHoldsEveryWalk)
{
    const std::string all = R"("click_x":640,"click_y":400,"radius_x":1280,"radius_y":800)";
    std::ofstream(writableDir() + "teacher/teach1_1.json")
        << R"({"teach":[{)" << all << R"(,"is_paser_game":1,"is_chubing_in":0,"in_next_type":1,"is_through":1},{)"
        << all << R"(,"is_paser_game":0,"is_chubing_in":0,"in_next_type":1,"is_through":1},{)" << all
        << R"(,"in_next_type":-1}]})";
    Teach::getIstance()->reload();
    FightScene* scene = startBattle(1, 1, {0, 1});
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->get_flow_me_layer(), nullptr);
    ASSERT_TRUE(scene->spawn_enemy(*scene->get_enemy_sold_types().front(), 2));
    const int u = static_cast<int>(scene->get_fight_sold_vector().size()) - 1;
    const float x = scene->get_model().unit(u).x;
    stepSeconds(1.0);
    EXPECT_FLOAT_EQ(scene->get_model().unit(u).x, x) << "held while the step shows";
    tap({640, 400});
    stepSeconds(1.0);
    EXPECT_LT(scene->get_model().unit(u).x, x - 50) << "walks once the step is gone";
    EXPECT_FLOAT_EQ(scene->get_fight_sold_vector()[static_cast<size_t>(u)]->get_fight_sold()->getPositionX(),
                    scene->get_model().unit(u).x)
        << "and its body stands where the model has it";
}

} // namespace
