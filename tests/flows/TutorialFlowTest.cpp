/*
 * Plays the opening of the game twice over the shipped data, once as a new player and once as a
 * player who has learnt the lessons. The first test lets an AutoPlayer act while frames are
 * stepped, and collects its report lines in the fixture until the first battle is over. Both tests
 * use guide() to see whether the lesson layer is on screen, and teach.json holds the flags that
 * decide it.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/MainCityScreen.h"
#include "game/app/SceneLogin.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/data/ReadStaticJson.h"
#include "game/tutorial/LayerFlowMe.h"
#include "tests/support/HeadlessTest.h"

#include <string>
#include <vector>

namespace {

// A new player on the shipped game: the lessons run from the city into the first battle.
class TutorialFlow : public eng::testing::HeadlessTest {
protected:
    void TearDown() override
    {
        SceneLogin::loaded_files = 0;
        HeadlessTest::TearDown();
    }

    // Searches depth first and returns the first lesson layer at any depth. Null is accepted
    // because there may be no running scene yet while the wait is polling.
    static LayerFlowMe* guide(eng::Node* node)
    {
        if (!node) {
            return nullptr;
        }
        if (auto* found = dynamic_cast<LayerFlowMe*>(node)) {
            return found;
        }
        for (const auto& child : node->getChildren()) {
            if (LayerFlowMe* found = guide(child.get())) {
                return found;
            }
        }
        return nullptr;
    }

    game::AppDelegate app;
    std::vector<std::string> lines;
};

TEST_F(TutorialFlow, TheScriptedPlayerFollowsTheLessonsIntoTheFirstBattleAndWinsIt)
{
    game::AutoPlayer player(1, [this](const std::string& line) { lines.push_back(line); });
    // The player is started before launch so that it is in place when the first lesson appears.
    player.start();
    ASSERT_TRUE(launch(app));
    ASSERT_TRUE(stepUntil([] { return guide(eng::Director::getInstance().getRunningScene()) != nullptr; }, 30));
    EXPECT_TRUE(logged("main 301"));
    // A whole battle is played before the first line arrives, hence the much larger limit than for
    // reaching the city.
    ASSERT_TRUE(stepUntil([this] { return !lines.empty(); }, 600));
    EXPECT_EQ(lines[0].rfind("autoplay: level 1-1 win", 0), 0u) << lines[0];
    EXPECT_EQ(ReadStaticJson("teacher/teach.json").select_x_from_Json("is_use", 1), "1,1,1,1");
}

TEST_F(TutorialFlow, ALearntLessonDoesNotComeBackAfterARestart)
{
    ReadStaticJson("teacher/teach.json").update_x_to_Json("is_use", 1, "1,1,1,1");
    ASSERT_TRUE(launch(app));
    // All three conditions are needed together: the loading scene has no lesson layer either, so
    // only the button shows that the city has been reached. The scene is tested first because the
    // later terms use it.
    ASSERT_TRUE(stepUntil(
        [] {
            return eng::Director::getInstance().getRunningScene() &&
                   guide(eng::Director::getInstance().getRunningScene()) == nullptr &&
                   eng::Director::getInstance().getRunningScene()->findDescendantByName("btn_chuzheng");
        },
        30));
    EXPECT_TRUE(logged("main 297"));
}

} // namespace
