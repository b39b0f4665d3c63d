/*
 * Holds the game on a loading screen until three waits are over: the armature files, the version
 * check and a sign-up dialog if one is offered. init() builds the layout, and the work starts once
 * the enter transition has finished. Each wait keeps its own flag and calls go_on_when_ready()
 * when it ends, so whichever is last brings on the city. loaded_files is static and goes back to
 * zero after a full run, ready for the next login.
 */
#include "game/app/SceneLogin.h"

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/app/LayerGameOut.h"
#include "game/app/MainCityScreen.h"
#include "game/data/GameText.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/LayerRegistered.h"
#include "game/net/LayerUpdateVer.h"
#include "game/net/ServerConnector.h"
#include "game/widgets/MusicManger.h"

int SceneLogin::loaded_files = 0;

eng::RefPtr<eng::Scene> SceneLogin::createLoginScene()
{
    auto scene = eng::Scene::create();
    eng::RefPtr<SceneLogin> layer(new SceneLogin());
    // A layer that fails to initialize is dropped, and the caller gets an empty scene instead of
    // null.
    if (layer->init()) {
        scene->addChild(layer);
    }
    return scene;
}

bool SceneLogin::init()
{
    if (!Layer::init()) {
        return false;
    }
    eng::log("in login");
    MusicManger::getinstance()->playMusic(0, "music/login.mp3");

    root_layer = eng::Layer::create();
    layout_root = eng::LayoutReader::load("ui/Login.json");
    if (layout_root) {
        if (auto* background = eng::findWidget<eng::ImageView>(layout_root.get(), "Image_3")) {
            // Other values keep the picture named in the layout.
            if (background_variant == 1) {
                background->loadTexture("ui/login_1.png");
            } else if (background_variant == 2) {
                background->loadTexture("ui/login_2.png");
            }
        }
        root_layer->addChild(layout_root);
    }
    addChild(root_layer);

    // Back asks to quit when nothing is open above; the open dialog's own Back closes it again.
    eng::Director::getInstance().getBackHandlers().add(this, [this] {
        if (auto dialog = LayerGameOut::create()) {
            addChild(dialog);
        }
    });
    return true;
}

void SceneLogin::onEnterTransitionDidFinish()
{
    Layer::onEnterTransitionDidFinish();
    // Comes before load_armature(), because it looks up the bar that the load callbacks move.
    loading();
    load_armature();
    MusicManger::getinstance()->loadMusic();
    start_version_check();
}

void SceneLogin::start_version_check()
{
    // The observers are registered before the request goes out, so an answer that comes at once
    // still finds them.
    auto& notifications = eng::Director::getInstance().getNotificationCenter();
    notifications.addObserver(this, LayerUpdateVer::kNotification, [this](eng::Ref* p) { chuli_update_ver(p); });
    notifications.addObserver(this, LayerRegistered::kNotification, [this](eng::Ref* p) { chuli_registered(p); });
    auto check = LayerUpdateVer::create();
    // Without a check there is nothing to wait for; the wait counts as over and the armature loads
    // bring on the city.
    if (!check) {
        version_checked = true;
        return;
    }
    addChild(check, 10);
    check->send_msg_toserver();
}

void SceneLogin::chuli_update_ver(eng::Ref*)
{
    // A repeated notice must not offer the sign-up or move on a second time.
    if (version_checked) {
        return;
    }
    version_checked = true;
    // Has to come before go_on_when_ready(): it may set registering, which holds the city back
    // until the dialog closes.
    offer_registration();
    go_on_when_ready();
}

void SceneLogin::offer_registration()
{
    // Once, on a first start with the server there; the dialog's close button skips it.
    if (!ServerConnector::is_online() || !LayerRegistered::stored_name().empty() ||
        ReadStaticJson(LayerRegistered::kNameFile).select_x_from_Json("offered", 0) != "0") {
        return;
    }
    // Written before the dialog exists, so the offer is not repeated when the dialog cannot be
    // built or the game is quit while it is open.
    ReadStaticJson(LayerRegistered::kNameFile).update_x_to_Json("offered", 0, "1");
    auto dialog = LayerRegistered::create();
    if (!dialog) {
        return;
    }
    registering = true;
    dialog->set_on_closed([this] {
        registering = false;
        go_on_when_ready();
    });
    addChild(dialog, 10);
}

void SceneLogin::chuli_registered(eng::Ref* payload)
{
    auto* text = dynamic_cast<eng::RefString*>(payload);
    if (!text) {
        return;
    }
    // The name is the part before the first comma: "abc,12" gives "abc". Without a comma find()
    // returns npos and substr() takes the whole text.
    const std::string name = text->getString().substr(0, text->getString().find(','));
    eng::log("signed up as %s", name.c_str());
    std::string welcome = GameText::get(163);
    // The placeholder is replaced by hand, so a percent sign in the name is plain text. A welcome
    // without a placeholder gets the name at its end.
    if (const size_t at = welcome.find("%s"); at != std::string::npos) {
        welcome.replace(at, 2, name);
    } else {
        welcome += name;
    }
    auto label = eng::Text::create(welcome, "ui/fonts/msyh.ttf", 30);
    label->setTextColor(eng::Color4B{255, 240, 200, 255});
    label->enableOutline(eng::Color4B{40, 24, 8, 255}, 2);
    label->setName("Label_nicai");
    // Read by go_on_when_ready() to choose the longer delay, so it has to be set before the
    // dialog's closing leads there.
    welcome_shown = true;
    label->setPosition(eng::Vec2(640, 230));
    addChild(label, 5);
}

void SceneLogin::go_on_when_ready()
{
    // Called from the last armature load, the version answer and the closing dialog, in whatever
    // order they come. going lets the first call that finds all waits over schedule the change,
    // and later ones do nothing.
    if (going || !armatures_loaded || !version_checked || registering) {
        return;
    }
    going = true;
    // A welcome by name stays long enough to be read.
    scheduleOnce([this](float dt) { go_main_city_jishisqi(dt); }, welcome_shown ? 1.5f : 0.1f, "go_main_city_jishisqi");
}

void SceneLogin::loading()
{
    if (!layout_root) {
        return;
    }
    if (auto* panel = eng::Widget::seekWidgetByName(layout_root.get(), "Panel_29")) {
        panel->setVisible(false);
    }
    if (auto* image = eng::Widget::seekWidgetByName(layout_root.get(), "Image_15")) {
        image->setVisible(true);
    }
    // A plain pointer into the tree that layout_root keeps alive. It stays null when the layout or
    // the bar is not there, and the load callback checks for that.
    progress_bar = eng::findWidget<eng::LoadingBar>(layout_root.get(), "ProgressBar_16");
}

std::vector<std::string> SceneLogin::armature_files()
{
    // Each soldier number stands for two files, so 10 gives sold10 and sold110. That makes 40
    // soldier files, and with 5 heroes, 5 buildings and 17 effects the list has 67.
    static const int soldiers[] = {10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30, 31, 32, 33, 34, 40, 41, 42, 43, 44};
    static const int buildings[] = {1, 7, 8, 9, 10};
    std::vector<std::string> files;
    for (int n : soldiers) {
        files.push_back("action/sold" + std::to_string(n) + ".ExportJson");
        files.push_back("action/sold" + std::to_string(n + 100) + ".ExportJson");
    }
    for (int n = 1; n <= 5; ++n) {
        files.push_back("action/hero" + std::to_string(n) + ".ExportJson");
    }
    for (int n : buildings) {
        files.push_back("action/BuildH" + std::to_string(n) + ".ExportJson");
    }
    for (int n = 1; n <= 17; ++n) {
        files.push_back("ActTx/daji" + std::to_string(n) + ".ExportJson");
    }
    return files;
}

void SceneLogin::load_armature()
{
    // Must equal the length of armature_files(). With a larger number the last callback would not
    // reach it and the city would not come; with a smaller one the city would come before the
    // loads are over.
    total_files = 67;
    auto& armatures = eng::Director::getInstance().getArmatureDataManager();
    for (const auto& file : armature_files()) {
        armatures.addArmatureFileInfoAsync(file, this, [this](float dt) { load_bar_jishiqi(dt); });
    }
}

void SceneLogin::load_bar_jishiqi(float)
{
    ++loaded_files;
    if (progress_bar) {
        // Whole-number arithmetic, multiplied before it is divided: 33 of 67 files give 3300 / 67
        // = 49 percent.
        progress_bar->setPercent(static_cast<float>(loaded_files * 100 / total_files));
    }
    if (loaded_files == total_files) {
        armatures_loaded = true;
        go_on_when_ready();
        // Every request answers exactly once, so nothing else is waited for.
        loaded_files = 0;
    }
}

void SceneLogin::go_main_city_jishisqi(float)
{
    // The observers capture this, so they are taken out before the scene that owns this layer is
    // replaced.
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    eng::Director::getInstance().replaceScene(MainCityScreen::createSceneMain(0));
}
