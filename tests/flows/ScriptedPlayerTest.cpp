/*
 * Puts the scripted player into awkward moments and checks that it still acts or reports: a battle
 * decided during a drag, a city that cannot be shown, a crowded hero and a worn-down one. The
 * tests start the player, launch the game, step to the moment in question, change the scene
 * directly and then wait for a reported line or a log message.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/LayerGameOut.h"
#include "game/app/SceneLogin.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/battle/FightScene.h"
#include "tests/flows/BattleFixtureFlow.h"
#include "tests/game/TutorialTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The scripted player from the start of the game, on the small battle fixtures.
class ScriptedPlayer : public flows::BattleFixtureFlow {
protected:
    // Looks the battle up anew on each call and gives null while another screen is shown, so the
    // waiting predicates can use it across scene changes.
    static FightScene* battle()
    {
        eng::Scene* scene = eng::Director::getInstance().getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<FightScene*>(scene->getChildren().front().get())
                                                      : nullptr;
    }

    // Starts the game with the player and steps until its hero is on the field.
    FightSold* untilTheHeroFights(game::AutoPlayer& player)
    {
        // The caller owns the player and has to keep it alive while frames are stepped. The hero
        // returned belongs to the battle; null means that none took the field in time.
        player.start();
        if (!launch(app) || !stepUntil([] { return battle() && battle()->living_hero(); }, 120)) {
            return nullptr;
        }
        return battle()->living_hero();
    }

    std::vector<std::string> lines;
};

TEST_F(ScriptedPlayer, ABattleDecidedInTheMiddleOfADragIsStillReported)
{
    game::AutoPlayer player(1, [this](const std::string& line) { lines.push_back(line); });
    player.start();
    ASSERT_TRUE(launch(app));
    // The moment a card is picked up, the rest of its drag is still to come.
    ASSERT_TRUE(stepUntil([] { return battle() && FightScene::added_sold_body == 1; }, 120));
    // Decides the battle as a win from outside, between two steps of the drag that the player has
    // under way.
    battle()->set_is_lose(0);
    battle()->over();
    ASSERT_TRUE(stepUntil([this] { return !lines.empty(); }, 10)) << "the result was never read";
    EXPECT_EQ(lines[0].rfind("autoplay: level 1-1 win fight_second ", 0), 0u) << lines[0];
    EXPECT_TRUE(stepUntil([] { return eng::Director::getInstance().hasEnded(); }, 10));
}

TEST_F(ScriptedPlayer, ACityWithoutItsLayoutOffersTheWayOutAndTheRunEndsAsFailed)
{
    const std::string broken = writableDir() + "broken-assets/";
    std::filesystem::create_directories(broken + "ui");
    // The JSON breaks off after "root", so the file is found but cannot be read.
    std::ofstream(broken + "ui/MainCity.json") << "{\"version\": 1, \"root\": ";
    // The folder has to be searched ahead of the fixture's assets, or the intact layout would be
    // found first.
    director().getFileUtils().addSearchPath(broken, true);
    game::AutoPlayer player(1, [this](const std::string& line) { lines.push_back(line); });
    player.start();
    ASSERT_TRUE(launch(app));
    ASSERT_TRUE(stepUntil([this] { return logged("the city cannot be shown"); }, 60));
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    ASSERT_TRUE(scene && !scene->getChildren().empty());
    bool dialog = false;
    for (const auto& child : scene->getChildren().front()->getChildren()) {
        dialog = dialog || dynamic_cast<LayerGameOut*>(child.get()) != nullptr;
    }
    EXPECT_TRUE(dialog) << "the way out is offered";
    ASSERT_TRUE(stepUntil([] { return eng::Director::getInstance().hasEnded(); }, 200));
    // The run ends by giving up, and the single line still tells how many battles were played.
    EXPECT_TRUE(player.gave_up());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "autoplay: cannot go on from the city after 0 of 1 battles");
}

TEST_F(ScriptedPlayer, ItCastsTheHerosSkillWhenEnemiesCrowdItsArea)
{
    game::AutoPlayer player(3, [this](const std::string& line) { lines.push_back(line); });
    FightSold* hero = untilTheHeroFights(player);
    ASSERT_NE(hero, nullptr);
    FightScene& scene = *battle();
    const float x = hero->get_fight_sold()->getPositionX();
    // Two enemies go into the hero's own line, 30 and 60 to its right: with the hero at 400 they
    // stand at 430 and 460.
    for (float dx : {30.0f, 60.0f}) {
        ASSERT_TRUE(scene.spawn_enemy(*scene.get_enemy_sold_types().front(), hero->get_line()));
        // The enemy just spawned is the last in the vector, so its index is the size less one; the
        // spawn has to come first.
        scene.place_unit(static_cast<int>(scene.get_fight_sold_vector().size() - 1), x + dx);
    }
    // Messages from before the crowd are dropped, so that only a skill cast from here on counts.
    clearLog();
    EXPECT_TRUE(stepUntil([this] { return logged("hero skill"); }, 3));
}

TEST_F(ScriptedPlayer, ItCallsAWornDownHeroHome)
{
    game::AutoPlayer player(3, [this](const std::string& line) { lines.push_back(line); });
    FightSold* hero = untilTheHeroFights(player);
    ASSERT_NE(hero, nullptr);
    // A fifth of the limit is left, so a hero with 500 goes on with 100, which has to be low
    // enough for the player to call it back.
    hero->set_hp(hero->get_hp_limit() / 5);
    EXPECT_TRUE(stepUntil([this] { return logged("goes home"); }, 5));
}

} // namespace
