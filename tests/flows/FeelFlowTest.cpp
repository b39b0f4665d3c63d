#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/AutoPlayer.h"
#include "game/app/LayerGameOut.h"
#include "game/app/MainCityScreen.h"
#include "game/app/SceneLogin.h"
#include "game/battle/BattleSpeed.h"
#include "game/battle/FightScene.h"
#include "game/battle/LayerPause.h"
#include "game/data/SqliteData.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "game/prepare/LayerBuyTouFW.h"
#include "tests/support/HeadlessTest.h"

#include <regex>

namespace {

// The whole game with the small battle fixtures in front of the shipped assets.
class FeelFlow : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        director().getFileUtils().setSearchPaths({fixturesDir() + "/battle", assetsDir()});
    }
    void TearDown() override
    {
        SceneLogin::loaded_files = 0;
        HeadlessTest::TearDown();
    }

    bool startToCity()
    {
        return launch(app) && stepUntil([this] { return dynamic_cast<MainCityScreen*>(root()) != nullptr; }, 30);
    }

    eng::Node* root() const
    {
        eng::Scene* scene = director().getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front().get() : nullptr;
    }

    template <typename T> T* first_of() const
    {
        T* found = nullptr;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            for (const auto& child : n->getChildren()) {
                if (!found) {
                    found = dynamic_cast<T*>(child.get());
                }
                walk(child.get());
            }
        };
        if (eng::Scene* scene = director().getRunningScene()) {
            walk(scene);
        }
        return found;
    }

    // Opens the map and the loadout of level k (the button's number).
    FightScene* open_loadout(int k)
    {
        if (!tapNode("btn_chuzheng") || !tapNode("btn_" + std::to_string(k))) {
            return nullptr;
        }
        stepFrames(2);
        return dynamic_cast<FightScene*>(root());
    }

    game::AppDelegate app;
};

TEST_F(FeelFlow, BackClosesWhatIsOnTopScreenByScreen)
{
    ASSERT_TRUE(startToCity());
    SqliteData().update_x("guanka", "3", 0, 2, 1, "user");

    // The campaign map closes first, then the city asks to quit, and a second Back closes the question.
    ASSERT_TRUE(tapNode("btn_chuzheng"));
    ASSERT_NE(findNode("xuan_guan_ui"), nullptr);
    pressBack();
    EXPECT_EQ(findNode("xuan_guan_ui"), nullptr);
    EXPECT_EQ(first_of<LayerGameOut>(), nullptr);
    pressBack();
    EXPECT_NE(first_of<LayerGameOut>(), nullptr);
    pressBack();
    EXPECT_EQ(first_of<LayerGameOut>(), nullptr);

    // The slot purchase closes before the loadout; the loadout goes back to the city with the map open.
    ASSERT_NE(open_loadout(2), nullptr);
    ASSERT_TRUE(tapNode("lock_button5"));
    ASSERT_NE(first_of<LayerBuyTouFW>(), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(first_of<LayerBuyTouFW>(), nullptr);
    ASSERT_NE(first_of<FightPeiZhiLayer>(), nullptr);
    pressBack();
    stepFrames(2);
    ASSERT_NE(dynamic_cast<MainCityScreen*>(root()), nullptr);
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);

    // In battle Back pauses; on the pause dialog it goes on; once decided it leaves for the map.
    pressBack();
    FightScene* battle = open_loadout(2);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(tapNode("sold_button0"));
    ASSERT_TRUE(tapNode("sold_button1"));
    ASSERT_TRUE(tapNode("btn_Fight1"));
    ASSERT_TRUE(battle->get_clocks_running());
    pressBack();
    EXPECT_TRUE(director().isPaused());
    EXPECT_NE(first_of<LayerPause>(), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(first_of<LayerPause>(), nullptr);
    battle->set_is_lose(1);
    battle->over();
    pressBack();
    stepFrames(2);
    ASSERT_NE(dynamic_cast<MainCityScreen*>(root()), nullptr);
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);
    EXPECT_EQ(director().getTimeScale(), 1);
}

TEST_F(FeelFlow, ThreeTimesTheSpeedPlaysTheSameBattlesInAThirdOfTheFrames)
{
    BattleSpeed::store(3);
    std::vector<std::string> lines;
    game::AutoPlayer player(3, [&lines](const std::string& line) {
        lines.push_back(std::regex_replace(line, std::regex(" wall_ms [0-9]+"), ""));
    });
    player.start();
    ASSERT_TRUE(launch(app));
    EXPECT_FALSE(stepUntil([] { return false; }, 300));
    ASSERT_EQ(lines.size(), 3u);
    const auto frames_fast = director().frameCount();
    const std::vector<std::string> fast = lines;
    EXPECT_EQ(BattleSpeed::stored(), 3);
    EXPECT_EQ(director().getTimeScale(), 1); // only battles run fast

    // The same run at normal speed, from a fresh save.
    TearDown();
    SetUp();
    BattleSpeed::store(1);
    lines.clear();
    game::AutoPlayer again(3, [&lines](const std::string& line) {
        lines.push_back(std::regex_replace(line, std::regex(" wall_ms [0-9]+"), ""));
    });
    again.start();
    game::AppDelegate app2;
    ASSERT_TRUE(launch(app2));
    EXPECT_FALSE(stepUntil([] { return false; }, 600));
    EXPECT_EQ(lines, fast);
    EXPECT_LT(frames_fast * 2, director().frameCount());
}

} // namespace
