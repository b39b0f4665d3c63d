#pragma once

#include "engine/core/Application.h"

namespace game {

// The game's start hook and its background and foreground hooks.
class AppDelegate : public eng::Application {
public:
    // Opens the engine showcase instead of the loading scene.
    void set_show_gallery(bool show) { show_gallery = show; }

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The first music and the tutorial's animations, before the loading scene.
    void preload_login_music();

private:
    bool show_gallery = false;
};

} // namespace game
