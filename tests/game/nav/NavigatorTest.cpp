/*
 * Checks that Navigator's static calls either put the scene built by a route on screen or leave
 * the screen alone and log why. The routes form one table behind those static calls, so a test
 * must install its own with set_routes before it travels. A frame is then stepped to let a scene
 * change take effect, and the running scene is compared with the expected one.
 */
#include "game/nav/Navigator.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "game/app/ScreenRoutes.h"
#include "tests/support/HeadlessTest.h"

#include <functional>
#include <string>

namespace {

class NavigatorTest : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        start = eng::Scene::create();
        runScene(start);
    }
    void TearDown() override
    {
        ScreenRoutes::install(); // the game's own routes for the tests after this one
        HeadlessTest::TearDown();
    }
    [[nodiscard]] eng::Scene* running() const { return director().getRunningScene(); }

    // The scene on screen before any trip; a failed trip must leave exactly this one running.
    eng::RefPtr<eng::Scene> start;
};

// Every way of travelling, with the route table it would use.
struct Trip {
    // Also the wording expected in the log: "city" is looked for as "no route to the city" and
    // "the city cannot be built".
    const char* destination;
    // With builds false the route is there but returns null, a different failure from having no
    // route.
    std::function<void(Navigator::Routes&, bool builds)> route;
    std::function<bool()> travel; // true when it yielded a node
};

const Trip trips[] = {
    {"city",
     [](Navigator::Routes& r, bool builds) {
         r.city = [builds](int) { return builds ? eng::Scene::create() : nullptr; };
     },
     [] {
         // The go_ call exercises the screen change and the second call tells whether a node came
         // back.
         Navigator::go_city(1);
         return static_cast<bool>(Navigator::city(1));
     }},
    {"battle",
     [](Navigator::Routes& r, bool builds) { r.battle = [builds] { return builds ? eng::Scene::create() : nullptr; }; },
     [] {
         Navigator::go_battle();
         return static_cast<bool>(Navigator::battle());
     }},
    {"login",
     [](Navigator::Routes& r, bool builds) {
         r.login_again = [builds] { return builds ? eng::Scene::create() : nullptr; };
     },
     [] {
         Navigator::go_login_again();
         return static_cast<bool>(Navigator::login_again());
     }},
    {"campaign map",
     [](Navigator::Routes& r, bool builds) {
         // The map and the loadout are layers, not scenes, so their trips only ask for the node.
         r.campaign_map = [builds](int) { return builds ? eng::Layer::create() : nullptr; };
     },
     [] { return static_cast<bool>(Navigator::campaign_map(0)); }},
    {"loadout",
     [](Navigator::Routes& r, bool builds) {
         r.loadout = [builds] { return builds ? eng::Layer::create() : nullptr; };
     },
     [] { return static_cast<bool>(Navigator::loadout()); }},
};

TEST_F(NavigatorTest, ADestinationWithoutARouteOrThatCannotBeBuiltLeavesTheScreenAndSaysWhich)
{
    for (const Trip& trip : trips) {
        SCOPED_TRACE(trip.destination);
        Navigator::set_routes({});
        EXPECT_FALSE(trip.travel());
        // Gives a wrongly requested scene change its frame to show up before the comparison.
        stepFrames(1);
        EXPECT_EQ(running(), start.get());
        EXPECT_TRUE(logged(std::string("Navigator: no route to the ") + trip.destination));

        Navigator::Routes failing;
        trip.route(failing, false);
        Navigator::set_routes(failing);
        EXPECT_FALSE(trip.travel());
        stepFrames(1);
        EXPECT_EQ(running(), start.get());
        EXPECT_TRUE(logged(std::string("Navigator: the ") + trip.destination + " cannot be built"));
    }
    // The battle's own steps, unrouted, do nothing but say so.
    Navigator::set_routes({});
    Navigator::choose_level(2, 5);
    Navigator::start_battle(start.get());
    EXPECT_TRUE(logged("Navigator: no route to choose level 2-5"));
    EXPECT_TRUE(logged("Navigator: no route to start the battle"));
}

TEST_F(NavigatorTest, TravelReplacesTheScreenWithWhatTheRouteBuiltAndHandsOnItsArguments)
{
    // Kept here so that the running scene can be compared by pointer.
    auto city = eng::Scene::create();
    // The starting values differ from every argument passed below, so a route that was not called
    // is noticed.
    int city_mode = -1;
    int map_mode = -1;
    std::pair<int, int> level{0, 0};
    eng::Node* started = nullptr;
    Navigator::Routes routes;
    // These routes refer to locals of the test and stay installed until TearDown replaces them, so
    // nothing may travel once the body has returned.
    routes.city = [&](int mode) {
        city_mode = mode;
        return city;
    };
    routes.campaign_map = [&](int mode) {
        map_mode = mode;
        return eng::Layer::create();
    };
    routes.choose_level = [&](int chapter, int n) { level = {chapter, n}; };
    routes.start_battle = [&](eng::Node* battle) { started = battle; };
    Navigator::set_routes(routes);

    Navigator::go_city(1);
    stepFrames(1);
    EXPECT_EQ(running(), city.get());
    EXPECT_EQ(city_mode, 1);
    EXPECT_TRUE(Navigator::campaign_map(1));
    EXPECT_EQ(map_mode, 1);
    Navigator::choose_level(3, 7);
    EXPECT_EQ(level, std::make_pair(3, 7));
    Navigator::start_battle(start.get());
    EXPECT_EQ(started, start.get());
}

} // namespace
