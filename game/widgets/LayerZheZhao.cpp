/*
 * Builds a mask from two parts: a black LayerColor of alpha 100 and 1280 by 800, and a one-by-one
 * touch listener bound to the layer itself, so its priority follows the layer's place in the
 * scene.
 */
#include "game/widgets/LayerZheZhao.h"

#include "engine/core/Director.h"
#include "engine/core/EventListener.h"

eng::RefPtr<LayerZheZhao> LayerZheZhao::create()
{
    return eng::makeInitialized<LayerZheZhao>();
}

bool LayerZheZhao::init()
{
    if (!Layer::init()) {
        return false;
    }
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 100), 1280, 800), 2);
    the_layer_Listener(this);
    return true;
}

void LayerZheZhao::the_layer_Listener(eng::Node* node)
{
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, which is what makes swallowing take effect.
    listener->onTouchBegan = [](eng::Touch*) { return true; };
    listener->onTouchMoved = [](eng::Touch*) {};
    listener->onTouchEnded = [](eng::Touch*) {};
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}
