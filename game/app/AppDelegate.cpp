#include "game/app/AppDelegate.h"

#include "engine/core/Director.h"
#include "engine/platform/View.h"
#include "game/app/ShowcaseScene.h"

namespace game {

bool AppDelegate::applicationDidFinishLaunching()
{
    auto& director = eng::Director::getInstance();
    if (!director.getView()) {
        auto view = eng::View::create("my game", eng::Size(1280, 800));
        if (!view) {
            return false;
        }
        director.setView(std::move(view));
    }
    director.getView()->setDesignResolutionSize(eng::Size(1280, 800), eng::ResolutionPolicy::ExactFit);

    // Shipped files come first; written copies are found last.
    auto& files = director.getFileUtils();
    auto paths = files.searchPaths();
    paths.push_back(files.writablePath());
    files.setSearchPaths(paths);

    director.runWithScene(ShowcaseScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    eng::Director::getInstance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    eng::Director::getInstance().startAnimation();
}

} // namespace game
