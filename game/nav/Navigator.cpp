/*
 * Forwards each request to travel to a function held in one process-wide route table. Building
 * calls go through one helper that logs a missing route or an empty result, and the go_ calls hand
 * what was built to the Director, or do nothing when it is empty. The table starts with no routes,
 * so set_routes has to run before the first travel.
 */
#include "game/nav/Navigator.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"

#include <utility>

namespace {

// Builds through a route, saying which one when it is missing or yields nothing.
template <typename Result, typename Route, typename... Args>
Result build(const Route& route, const char* destination, Args... args)
{
    // Calling an empty std::function would throw, so a missing route becomes a log line and an
    // empty pointer.
    if (!route) {
        eng::log("Navigator: no route to the %s", destination);
        return Result();
    }
    Result built = route(args...);
    if (!built) {
        eng::log("Navigator: the %s cannot be built", destination);
    }
    return built;
}

void replace_with(const eng::RefPtr<eng::Scene>& scene)
{
    if (scene) {
        eng::Director::getInstance().replaceScene(scene);
    }
}

} // namespace

Navigator::Routes& Navigator::routes()
{
    // Created on first use, so it is ready however early set_routes is called.
    static Routes table;
    return table;
}

void Navigator::set_routes(Routes table)
{
    // Replaces the whole table: a route left out of the new one is gone, even if it was set
    // before.
    routes() = std::move(table);
}

eng::RefPtr<eng::Scene> Navigator::city(int mode)
{
    return build<eng::RefPtr<eng::Scene>>(routes().city, "city", mode);
}

eng::RefPtr<eng::Layer> Navigator::campaign_map(int entry_mode)
{
    return build<eng::RefPtr<eng::Layer>>(routes().campaign_map, "campaign map", entry_mode);
}

eng::RefPtr<eng::Layer> Navigator::loadout()
{
    return build<eng::RefPtr<eng::Layer>>(routes().loadout, "loadout");
}

eng::RefPtr<eng::Scene> Navigator::battle()
{
    return build<eng::RefPtr<eng::Scene>>(routes().battle, "battle");
}

eng::RefPtr<eng::Scene> Navigator::login_again()
{
    return build<eng::RefPtr<eng::Scene>>(routes().login_again, "login");
}

void Navigator::go_city(int mode)
{
    replace_with(city(mode));
}

void Navigator::go_battle()
{
    replace_with(battle());
}

void Navigator::go_login_again()
{
    replace_with(login_again());
}

void Navigator::choose_level(int chapter, int level)
{
    // This route returns nothing for build to test, so only its presence is checked here.
    if (!routes().choose_level) {
        eng::log("Navigator: no route to choose level %d-%d", chapter, level);
        return;
    }
    routes().choose_level(chapter, level);
}

void Navigator::start_battle(eng::Node* battle)
{
    if (!routes().start_battle) {
        eng::log("Navigator: no route to start the battle");
        return;
    }
    routes().start_battle(battle);
}
