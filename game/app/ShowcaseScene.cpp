/*
 * Draws four roads with a blue and a red block on each and moves the blocks across the screen for
 * as long as the scene runs. init() gives the blocks their names, and march() finds them by those
 * names and reads their direction from them.
 */
#include "game/app/ShowcaseScene.h"

#include <cmath>

namespace game {

namespace {
constexpr float kLaneY[4] = {250, 350, 450, 550};
constexpr float kSpeed = 120;
} // namespace

eng::RefPtr<eng::Scene> ShowcaseScene::createScene()
{
    auto scene = eng::Scene::create();
    if (auto layer = eng::makeInitialized<ShowcaseScene>()) {
        scene->addChild(layer);
    }
    return scene;
}

bool ShowcaseScene::init()
{
    if (!Layer::init()) {
        return false;
    }
    addChild(eng::LayerColor::create(eng::Color4B(58, 112, 64)), -2);
    for (int lane = 0; lane < 4; ++lane) {
        auto road = eng::LayerColor::create(eng::Color4B(150, 126, 86), 1280, 36);
        // Centres the 36 high strip on its lane: lane 0 at 250 covers 232 to 268.
        road->setPosition(0, kLaneY[lane] - 18);
        addChild(road, -1);
        for (int side = 0; side < 2; ++side) {
            auto unit =
                eng::LayerColor::create(side == 0 ? eng::Color4B(40, 110, 220) : eng::Color4B(210, 50, 50), 36, 48);
            unit->setAnchorPoint({0.5f, 0.0f});
            // The starts are staggered by 40 a lane: blue at 120, 160, 200 and 240, red at 1160,
            // 1120, 1080 and 1040.
            unit->setPosition(side == 0 ? 120.0f + lane * 40.0f : 1160.0f - lane * 40.0f, kLaneY[lane] - 10);
            unit->setName(side == 0 ? "blue" : "red");
            unit->setTag(lane);
            addChild(unit);
        }
    }
    schedule([this](float dt) { march(dt); }, 0.0f, "march");
    return true;
}

void ShowcaseScene::march(float dt)
{
    for (const auto& child : getChildren()) {
        // The background and the roads are children too and have to stay where they are.
        if (child->getName() != "blue" && child->getName() != "red") {
            continue;
        }
        const float direction = child->getName() == "blue" ? 1.0f : -1.0f;
        float x = child->getPositionX() + direction * kSpeed * dt;
        // A block that leaves on its far side comes in again at its own: blue past 1180 goes on
        // from 100. At 120 a second, the 1080 between the ends take 9 seconds.
        if (x > 1180 || x < 100) {
            x = direction > 0 ? 100 : 1180;
        }
        child->setPositionX(x);
        // A gentle bob shows the frames advance.
        child->setRotation(std::sin(x / 25.0f) * 6.0f);
    }
}

} // namespace game
