/*
 * A new scene takes its content size from the Director's visible area, once, in init().
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

RefPtr<Scene> Scene::create()
{
    return makeInitialized<Scene>();
}

bool Scene::init()
{
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

} // namespace eng
