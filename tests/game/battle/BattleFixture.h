/*
 * Gives the battle tests a headless engine, a fresh player database and a short way into a running
 * battle. openBattle sets the level in FightScene's statics, loads the player row, runs the scene
 * and leaves the loadout on top; startBattle goes on from there, picks units and confirms. The
 * scene is looked up again from the director rather than kept, so the helpers also work after a
 * scene change. Database helpers open and close their own connection on each call, so a test can
 * change the row before a battle and read it after.
 */
#pragma once

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "game/battle/FightScene.h"
#include "game/data/Player.h"
#include "game/data/SqliteData.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "tests/game/TutorialTestSupport.h"
#include "tests/support/HeadlessTest.h"

#include <sqlite3.h>
#include <string>

namespace battle_testing {

// A headless engine with the small battle fixtures first on the search path,
// a fresh player database and helpers to start a battle and read the row.
class BattleTest : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        eng::Director::getInstance().getFileUtils().setSearchPaths(
            {fixturesDir() + "/battle", assetsDir(), writableDir()});
        // Comes after the search paths are set and before the lessons are completed, since those
        // are recorded for a player who has to exist first.
        SqliteData().check_db();
        tutorial_testing::complete_lessons();
        clearLog(); // what the set-up wrote is no test's business
        // These counters are static and outlive a scene, so a count left by one test would carry
        // over into the next.
        FightScene::added_sold_body = 0;
        FightScene::added_neijian_body = 0;
    }

    void TearDown() override
    {
        // player_sqlite is global too. It is released while the engine is still up, before the
        // base class takes the engine down.
        player_sqlite.reset();
        HeadlessTest::TearDown();
    }

    std::string dbPath() const { return writableDir() + SqliteData::db_name; }

    void sql(const std::string& statement) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SqliteData::open_db(dbPath(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error);
        // The message is null on success. It is copied here because sqlite3_free releases the
        // buffer on the next line.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        // Checked last because a failed ASSERT returns at once, which would skip the free and the
        // close above.
        ASSERT_EQ(rc, SQLITE_OK) << statement << ": " << message;
    }

    std::string column(const std::string& name) const { return SqliteData().select_x(name, 1, "user"); }
    // atoi turns text that is no number into 0, so an expected 0 does not tell an empty column
    // from a stored zero.
    int intColumn(const std::string& name) const { return std::atoi(column(name).c_str()); }

    void loadPlayer() const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SqliteData::open_db(dbPath(), &db), SQLITE_OK);
        // The row reaches the game through the callback, which fills player_sqlite; with no row of
        // id 1 the callback does not run.
        sqlite3_exec(db, "select * from user where id=1", result_palyer_db, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_TRUE(player_sqlite);
    }

    // Builds the battle of a level with the loadout over it, as the campaign map does.
    FightScene* openBattle(int chapter, int level)
    {
        // createScene takes no arguments, so chapter, level and file path have to be in the
        // statics before it is called. Chapter 2, level 1 gives guanka/levelSold2-1.json.
        FightScene::zhangjie = chapter;
        FightScene::guanka = level;
        FightScene::guanka_path = "guanka/levelSold" + std::to_string(chapter) + "-" + std::to_string(level) + ".json";
        loadPlayer();
        runScene(FightScene::createScene());
        eng::Director::getInstance().getNotificationCenter().postNotification("xuanguan_to_peizhi",
                                                                              player_sqlite.get());
        stepFrames(1);
        return battle();
    }

    FightScene* battle() const
    {
        eng::Scene* scene = eng::Director::getInstance().getRunningScene();
        if (!scene || scene->getChildren().empty()) {
            return nullptr;
        }
        // The battle is expected as the first child of the running scene. Any other screen fails
        // the cast and gives null, which tests use to see that the battle has been left.
        return dynamic_cast<FightScene*>(scene->getChildren().front().get());
    }

    FightPeiZhiLayer* loadout() const { return dynamic_cast<FightPeiZhiLayer*>(findNode("")); }

    // Opens the battle and confirms a loadout picked from the owned list by list position.
    FightScene* startBattle(int chapter, int level, std::initializer_list<int> picks)
    {
        FightScene* scene = openBattle(chapter, level);
        if (!scene) {
            return nullptr;
        }
        FightPeiZhiLayer* peizhi = findLoadout();
        if (!peizhi) {
            return nullptr;
        }
        for (int pick : picks) {
            peizhi->listen_select_sold(pick);
        }
        peizhi->ListenFight(nullptr, eng::Widget::TouchEventType::Ended);
        stepFrames(1);
        return battle();
    }

    FightPeiZhiLayer* findLoadout() const
    {
        FightScene* scene = battle();
        if (!scene) {
            return nullptr;
        }
        eng::Node* container = scene->getChildByName("Fight_fb_layer");
        if (!container) {
            return nullptr;
        }
        for (const auto& child : container->getChildren()) {
            if (auto* layer = dynamic_cast<FightPeiZhiLayer*>(child.get())) {
                return layer;
            }
        }
        return nullptr;
    }

    int countUnits(int side, int kind = -1) const
    {
        int n = 0;
        for (const auto& unit : battle()->get_fight_sold_vector()) {
            // Type 3, the walls, is left out whatever the kind asked for. A negative kind counts
            // the others together. Fallen units still in the vector are counted, as the death flag
            // is not looked at.
            if (unit->get_type() == side && unit->get_sold_type() != 3 && (kind < 0 || unit->get_sold_type() == kind)) {
                ++n;
            }
        }
        return n;
    }
};

} // namespace battle_testing

namespace battle_testing {

// Where a deploy card's portrait sits on the fixture HUD (card i of the loadout).
inline eng::Vec2 cardPoint(int i)
{
    // Card 0 is at (80, 50) and card 1 at (180, 50).
    return {80.0f + 100.0f * static_cast<float>(i), 50.0f};
}

} // namespace battle_testing
