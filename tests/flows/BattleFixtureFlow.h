#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/MainCityScreen.h"
#include "game/app/SceneLogin.h"
#include "tests/game/TutorialTestSupport.h"
#include "tests/support/HeadlessTest.h"

namespace flows {

// The whole game from its start, lessons done, with the small battle fixtures
// in front of the shipped assets.
class BattleFixtureFlow : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        director().getFileUtils().setSearchPaths({fixturesDir() + "/battle", assetsDir()});
        tutorial_testing::complete_lessons();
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

    // The running scene's first layer: the screen on show.
    eng::Node* root() const
    {
        eng::Scene* scene = director().getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front().get() : nullptr;
    }

    game::AppDelegate app;
};

} // namespace flows
