/*
 * Shows one centred picture and, as soon as its own enter transition is over, replaces itself with
 * the login scene.
 */
#include "game/app/SenceWXTS.h"

#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/SceneLogin.h"

eng::RefPtr<eng::Scene> SenceWXTS::createWXTSScene()
{
    auto scene = eng::Scene::create();
    if (auto layer = eng::makeInitialized<SenceWXTS>()) {
        scene->addChild(layer);
    }
    return scene;
}

bool SenceWXTS::init()
{
    if (!Layer::init()) {
        return false;
    }
    // If the picture cannot be loaded the screen stays empty, but the restart goes on all the
    // same.
    if (auto card = eng::Sprite::create("ui/wxts.png")) {
        const eng::Size visible = eng::Director::getInstance().getVisibleSize();
        card->setPosition(visible.width / 2, visible.height / 2);
        addChild(card);
    }
    return true;
}

void SenceWXTS::onEnterTransitionDidFinish()
{
    Layer::onEnterTransitionDidFinish();
    // The login scene is built right here, before the 1.6 second fade begins.
    eng::Director::getInstance().replaceScene(eng::TransitionFade::create(1.6f, SceneLogin::createLoginScene()));
}
