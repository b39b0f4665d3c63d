/*
 * Sets up the view and file search order at launch, then starts either the gallery or the login
 * scene. The background and foreground hooks stop and restart the Director's animation.
 */
#include "game/app/AppDelegate.h"

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "game/app/GalleryScene.h"
#include "game/app/SceneLogin.h"
#include "game/widgets/MusicManger.h"

namespace game {

bool AppDelegate::applicationDidFinishLaunching()
{
    auto& director = eng::Director::getInstance();
    // A view that is already set is kept; one is created only when there is none. Returning false
    // reports that no view could be made, before any scene runs.
    if (!director.getView()) {
        auto view = eng::View::create("my game", eng::Size(1280, 800));
        if (!view) {
            return false;
        }
        director.setView(std::move(view));
    }
    director.getView()->setDesignResolutionSize(eng::Size(1280, 800), eng::ResolutionPolicy::ShowAll);

    // Written copies come first, so files an update brought win over the shipped ones.
    auto& files = director.getFileUtils();
    auto paths = files.searchPaths();
    paths.insert(paths.begin(), files.writablePath());
    files.setSearchPaths(paths);

    // The gallery leaves early, so it skips the login music and armature loading.
    if (show_gallery) {
        director.runWithScene(GalleryScene::createScene());
        return true;
    }
    preload_login_music();
    director.runWithScene(SceneLogin::createLoginScene());
    return true;
}

// Needs the search paths set by applicationDidFinishLaunching, since they decide which copy of
// each file is found.
void AppDelegate::preload_login_music()
{
    MusicManger::getinstance()->preLoadMusic(0, "music/login.mp3");
    MusicManger::getinstance()->preLoadMusic(1, "music/fight.mp3");
    auto& armatures = eng::Director::getInstance().getArmatureDataManager();
    armatures.addArmatureFileInfo("teacher/YinDXK.ExportJson");
    armatures.addArmatureFileInfo("teacher/TouFYD.ExportJson");
}

void AppDelegate::applicationDidEnterBackground()
{
    // Paired with startAnimation in applicationWillEnterForeground.
    eng::Director::getInstance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    eng::Director::getInstance().startAnimation();
}

} // namespace game
