/*
 * Takes the player into a battle or its loadout screen by replacing the running scene. The level
 * is passed through FightScene's statics, so choose_level comes before start_with or open_loadout.
 * After the scene is replaced, the loadout or the player record reaches it as notifications.
 * next_open_level compares the following level with the progress stored in the save.
 */
#include "game/battle/BattleLauncher.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "game/battle/FightScene.h"
#include "game/data/CampaignShape.h"
#include "game/data/MySelfFunction.h"
#include "game/data/Player.h"
#include "game/data/SqliteData.h"
#include "game/nav/Navigator.h"
#include "game/widgets/MusicManger.h"

#include <sqlite3.h>

void BattleLauncher::choose_level(int chapter, int level)
{
    FightScene::zhangjie = chapter;
    FightScene::guanka = level;
    FightScene::guanka_path = "guanka/levelSold" + std::to_string(chapter) + "-" + std::to_string(level) + ".json";
}

void BattleLauncher::start_with(const Loadout& loadout)
{
    auto scene = FightScene::createScene();
    // The battle is expected as the scene's first child. When it is not there, the function
    // returns before replaceScene, so the running scene stays.
    auto* battle = scene && !scene->getChildren().empty()
                       ? dynamic_cast<FightScene*>(scene->getChildren().front().get())
                       : nullptr;
    if (!battle) {
        eng::log("BattleLauncher: the battle of level %d-%d cannot be built", FightScene::zhangjie, FightScene::guanka);
        return;
    }
    eng::Director::getInstance().replaceScene(scene);
    // The four notifications of the loadout's fight button, in its order.
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    for (const auto& [name, text] : {std::pair{"peizhi_send_selected_start_skill_level_to_FightScene", loadout.levels},
                                     std::pair{"peizhi_send_selected_sold_to_FightScene", loadout.units},
                                     std::pair{"peizhi_send_gold_to_Fight_Scene", loadout.gold},
                                     std::pair{"peizhi_send_hero_which_selected_to_FightScene", loadout.hero}}) {
        // The local reference keeps the text alive while its notification is posted.
        auto payload = eng::RefString::create(text);
        centre.postNotification(name, payload.get());
    }
    if (eng::Node* container = battle->getChildByName("Fight_fb_layer")) {
        if (eng::Node* peizhi = container->getChildByName(FightScene::kLoadoutName)) {
            // The loadout layer is unregistered from the notification centre before it leaves the
            // tree, so no later notification goes to it.
            centre.removeAllObservers(peizhi);
            peizhi->removeFromParent();
        }
    }
    MusicManger::getinstance()->playMusic(1, "music/fight.mp3");
    if (eng::Layer* hud = battle->get_ui1_layer()) {
        hud->setVisible(true);
    }
    battle->start_clocks();
    MusicManger::getinstance()->playMusic(0, "music/bg.mp3");
}

void BattleLauncher::open_loadout()
{
    sqlite3* db = nullptr;
    const std::string path = eng::Director::getInstance().getFileUtils().writablePath() + SqliteData::db_name;
    if (SqliteData::open_db(path, &db) == SQLITE_OK) {
        char* error = nullptr;
        if (sqlite3_exec(db, "select * from user where id=1", result_palyer_db, nullptr, &error) != SQLITE_OK) {
            eng::log("read player fail:%s", error ? error : "");
        }
        sqlite3_free(error);
    }
    // Runs after a failed open too, because SQLite can hand back a handle that still needs
    // closing; closing null does nothing.
    sqlite3_close(db);
    // Read only after the query has run. If the open or the query failed, the loadout still opens,
    // with whatever record player_sqlite holds by then.
    eng::RefPtr<Player> player = player_sqlite;
    eng::Director::getInstance().replaceScene(FightScene::createScene());
    eng::Director::getInstance().getNotificationCenter().postNotification("xuanguan_to_peizhi", player.get());
}

// Both outputs are written even when the answer is false. The end of the campaign is tested before
// the save is read.
bool BattleLauncher::next_open_level(int chapter, int level, int& next_chapter, int& next_level)
{
    next_chapter = level >= 14 ? chapter + 1 : chapter;
    next_level = level >= 14 ? 1 : level + 1;
    if (next_chapter > CampaignShape::kChapters) {
        return false; // the last level: the campaign ends there
    }
    SqliteData data;
    MySelfFunction helper;
    const int stored_chapter = helper.stringToNum(data.select_x("zhangjie", 1, "user"));
    const int stored_level = helper.stringToNum(data.select_x("guanka", 1, "user"));
    // Levels are numbered through the whole campaign at 14 a chapter, so one comparison covers
    // both parts. After 1-14 comes 2-1, number (2 - 1) * 14 + 1 = 15: a save at 2-1 has reached 15
    // and opens it, a save at 1-14 has reached 14 and does not.
    const int reached = (stored_chapter - 1) * 14 + stored_level;
    return (next_chapter - 1) * 14 + next_level <= reached;
}
