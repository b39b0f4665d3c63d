/*
 * Fills the navigator's table with functions that build the screens, so that the navigator can
 * open them without knowing their types. The static object at the end calls install() while the
 * program's static objects are being constructed.
 */
#include "game/app/ScreenRoutes.h"

#include "engine/core/Scene.h"
#include "game/app/MainCityScreen.h"
#include "game/app/SenceWXTS.h"
#include "game/battle/BattleLauncher.h"
#include "game/battle/FightScene.h"
#include "game/nav/Navigator.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "game/prepare/XuanGuanLayer.h"

void ScreenRoutes::install()
{
    Navigator::Routes routes;
    routes.city = [](int mode) { return MainCityScreen::createSceneMain(mode); };
    routes.campaign_map = [](int entry_mode) -> eng::RefPtr<eng::Layer> {
        auto map = XuanGuanLayer::create();
        // The entry mode is handed over before the navigator gets the map; a map that could not be
        // created goes back as null.
        if (map) {
            map->get_data_from(entry_mode);
        }
        return map;
    };
    routes.loadout = []() -> eng::RefPtr<eng::Layer> { return FightPeiZhiLayer::create(); };
    routes.battle = [] { return FightScene::createScene(); };
    routes.login_again = [] { return SenceWXTS::createWXTSScene(); };
    routes.choose_level = [](int chapter, int level) { BattleLauncher::choose_level(chapter, level); };
    routes.start_battle = [](eng::Node* battle) {
        // The navigator hands over a plain node; one that is not a FightScene is ignored.
        if (auto* fight = dynamic_cast<FightScene*>(battle)) {
            fight->start_clocks();
        }
    };
    Navigator::set_routes(std::move(routes));
}

namespace {

// Built as an object of its own and linked into everything that links the
// game, so this runs even where nothing names the routes.
const struct Installer {
    Installer() { ScreenRoutes::install(); }
} installer;

} // namespace
