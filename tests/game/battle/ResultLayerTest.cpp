/*
 * Checks what follows a decided battle: the falling wall, and where the retry, next and map
 * buttons of the result lead. Each test forces the outcome through decided, which sets the lose
 * flag before it calls over. A button that leaves replaces the scene, so the old battle pointer is
 * not to be followed afterwards and battle() is asked again.
 */
#include "game/app/MainCityScreen.h"
#include "game/battle/WallCollapse.h"
#include "tests/game/battle/BattleFixture.h"

namespace battle_testing {
namespace {

class ResultLayer : public BattleTest {
protected:
    FightScene* decided(int chapter, int level, int is_lose)
    {
        FightScene* b = startBattle(chapter, level, {0, 1});
        if (!b) {
            return nullptr;
        }
        stepSeconds(2);
        b->set_is_lose(is_lose);
        b->over();
        stepFrames(1);
        return b;
    }
};

TEST_F(ResultLayer, TheFallenWallSinksAndRumbles)
{
    for (int side : {1, 0}) {
        // Index 0 is the player's wall, so it falls on a loss, and index 1 on a win. The map has
        // to end at 0 percent for the first and 100 for the second, where the fallen wall stands.
        FightScene* b = decided(2, 1, side == 0 ? 1 : 0);
        ASSERT_NE(b, nullptr);
        eng::Sprite* wall = b->get_fight_sold_vector()[static_cast<size_t>(side)]->get_fight_wall();
        eng::Sprite* standing = b->get_fight_sold_vector()[static_cast<size_t>(1 - side)]->get_fight_wall();
        stepSeconds(WallCollapse::kSeconds + 0.1);
        EXPECT_LT(wall->getPositionY(), -200) << side;
        EXPECT_LT(wall->getOpacity(), 255);
        EXPECT_EQ(standing->getPositionY(), 0);
        EXPECT_NEAR(b->get_maplayer_1()->getScrolledPercentHorizontal(), side == 0 ? 0 : 100, 0.5);
        int rumbles = 0;
        for (const auto& call : audio().calls()) {
            rumbles += call.find("music/wall_fall.mp3") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(rumbles, 1);
        audio().clear();
    }
}

TEST_F(ResultLayer, RetryPlaysTheLevelAgainWithTheSameLoadout)
{
    FightScene* b = decided(2, 1, 1);
    ASSERT_NE(b, nullptr);
    // Read before the tap, since the retry replaces the scene it comes from.
    const auto units = b->get_playerSold();
    EXPECT_EQ(findNode("btn_result_next"), nullptr); // lost: no next level
    ASSERT_TRUE(tapNode("btn_result_retry"));
    stepFrames(2);
    FightScene* again = battle();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, b);
    // Running clocks and no loadout on screen show that the level starts at once with the old
    // choice.
    EXPECT_TRUE(again->get_clocks_running());
    EXPECT_EQ(again->get_playerSold(), units);
    EXPECT_EQ(FightScene::zhangjie, 2);
    EXPECT_EQ(FightScene::guanka, 1);
    EXPECT_EQ(findLoadout(), nullptr);
}

TEST_F(ResultLayer, NextOpensTheNextLevelsLoadoutOnceItIsOpenAndMapTheCity)
{
    sql("update user set zhangjie=1, guanka=2");
    FightScene* b = decided(1, 2, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(findNode("btn_result_next"), nullptr); // the win opened 1-3
    ASSERT_TRUE(tapNode("btn_result_next"));
    stepFrames(2);
    ASSERT_NE(battle(), nullptr);
    EXPECT_FALSE(battle()->get_clocks_running());
    EXPECT_NE(findLoadout(), nullptr);
    EXPECT_EQ(FightScene::guanka, 3);

    b = decided(1, 2, 0); // a replay of an old level: 1-3 is open too
    ASSERT_TRUE(tapNode("btn_result_map"));
    stepFrames(2);
    EXPECT_NE(dynamic_cast<MainCityScreen*>(director().getRunningScene()->getChildren().front().get()), nullptr);
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);
}

TEST_F(ResultLayer, WinningTheLastLevelOffersNoNextLevel)
{
    // Winning 7-14 takes the row to 8-1, for which no level is offered, so the next button is left
    // out while the map button still leads away.
    sql("update user set zhangjie=7, guanka=14");
    FightScene* b = decided(7, 14, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(intColumn("zhangjie"), 8); // the frontier moves past the last level, as after every chapter
    EXPECT_EQ(findNode("btn_result_next"), nullptr);
    EXPECT_NE(findNode("btn_result_map"), nullptr);
}

} // namespace
} // namespace battle_testing
