/*
 * Plays one whole battle on layouts that lack their widgets, from the city screen through the
 * loadout to a win. The screen handlers are called directly with a null sender, so nothing here
 * depends on a button being found, and the database row shows the outcome at the end.
 */
#include "game/app/MainCityScreen.h"
#include "game/battle/WinLoseLayer.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "game/prepare/LayerBuyTouFW.h"
#include "game/prepare/XuanGuanLayer.h"
#include "tests/game/battle/BattleFixture.h"

namespace {

// Layouts whose widgets are all missing: every screen must still come up and the battle still run.
class BareLayouts : public battle_testing::BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // Replaces the list the base SetUp has just set, so it must come after it. battle_bare
        // stands first and its files win; what it lacks is taken from the normal battle fixtures.
        director().getFileUtils().setSearchPaths(
            {fixturesDir() + "/battle_bare", fixturesDir() + "/battle", assetsDir(), writableDir()});
    }
};

TEST_F(BareLayouts, EveryScreenComesUpAndTheBattleIsStillFoughtToItsEnd)
{
    runScene(MainCityScreen::createSceneMain(1));
    ASSERT_NE(findNode("xuan_guan_ui"), nullptr);

    FightScene* scene = openBattle(1, 2);
    ASSERT_NE(scene, nullptr);
    FightPeiZhiLayer* peizhi = findLoadout();
    ASSERT_NE(peizhi, nullptr);
    peizhi->listen_lockButton(nullptr, eng::Widget::TouchEventType::Ended);
    stepFrames(2);
    peizhi->listen_select_sold(0);
    peizhi->listen_select_sold(1);
    peizhi->ListenFight(nullptr, eng::Widget::TouchEventType::Ended);
    stepFrames(1);
    ASSERT_TRUE(scene->get_clocks_running());

    ASSERT_TRUE(scene->CreateSoldMove(nullptr, 1, 350, 0));
    scene->modify_player_golds(1, 10, 2);
    ASSERT_TRUE(stepUntil([scene] { return scene->get_is_win_lose(); }, 60));
    stepFrames(2);
    // guanka now names the level after the one fought, 2 + 1, which a win writes and a loss does
    // not.
    EXPECT_EQ(intColumn("guanka"), 3);
}

} // namespace
