#pragma once

#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"

// The loading scene: shows a bar while every unit, hero, building and effect
// animation loads in the background, then moves on to the main city.
class SceneLogin : public eng::Layer {
public:
    static eng::RefPtr<eng::Scene> createLoginScene();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void loading();
    void load_armature();
    void load_bar_jishiqi(float dt);
    void go_main_city_jishisqi(float dt);

    [[nodiscard]] int get_total_files() const { return total_files; }
    [[nodiscard]] eng::LoadingBar* get_progress_bar() const { return progress_bar; }

    // The version check runs beside the loading; the city comes when both are
    // over (and a first sign-up offer is answered).
    void start_version_check();
    void chuli_update_ver(eng::Ref* payload);
    void offer_registration();
    void chuli_registered(eng::Ref* payload);
    [[nodiscard]] bool is_version_checked() const { return version_checked; }

    // Completed loads of the current run, shared by every loading scene.
    static int loaded_files;

    // The 67 animation files, in request order.
    static std::vector<std::string> armature_files();

private:
    int background_variant = 1;
    eng::RefPtr<eng::Layer> root_layer;
    eng::RefPtr<eng::Widget> layout_root;
    eng::LoadingBar* progress_bar = nullptr;
    int total_files = 50;

    void go_on_when_ready();
    bool armatures_loaded = false;
    bool version_checked = false;
    bool registering = false;
    bool going = false;
    bool welcome_shown = false;
};
