/*
 * Builds the pause dialog from its layout, ties four named buttons to their handlers and makes
 * Back act as the continue button. Nothing here pauses the director; the two ways out only resume
 * it, after which the dialog is removed or the battle is left. The two sound buttons keep the
 * dialog open and the battle paused.
 */
#include "game/battle/LayerPause.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "game/battle/FightScene.h"
#include "game/nav/Navigator.h"
#include "game/widgets/MusicManger.h"

namespace {

constexpr const char* kLayout = "ui/pause.json";
constexpr const char* kClick = "music/UI_Click_Down.mp3";

void click()
{
    MusicManger::getinstance()->playMusic(1, kClick);
}

} // namespace

eng::RefPtr<LayerPause> LayerPause::create()
{
    return eng::makeInitialized<LayerPause>();
}

bool LayerPause::init()
{
    if (!Layer::init()) {
        return false;
    }
    // The layout is loaded and checked before the mask or any child is added, so a refused dialog
    // has put nothing over the battle.
    auto layout = eng::LayoutReader::load(kLayout);
    if (!layout) {
        eng::log("LayerPause: %s cannot be loaded; the battle is not paused", kLayout);
        return false;
    }
    // Without continue or home the battle would stay frozen for good.
    if (!eng::findWidget<eng::Button>(layout.get(), "Button_continue") &&
        !eng::findWidget<eng::Button>(layout.get(), "Button_goHome")) {
        eng::log("LayerPause: %s has no way back to the battle or the city; the battle is not paused", kLayout);
        return false;
    }
    using Handler = void (LayerPause::*)(eng::Ref*, eng::Widget::TouchEventType);
    // One table lets a single loop wire the buttons. A name the layout lacks is just logged,
    // because the check above has already made sure that one way out exists.
    const struct {
        const char* name;
        Handler handler;
    } buttons[] = {
        {"Button_continue", &LayerPause::listen_continue_button},
        {"Button_goHome", &LayerPause::listen_goHome_button},
        {"Button_sound_ok", &LayerPause::listen_sound_ok_button},
        {"Button_sound_no", &LayerPause::listen_sound_no_button},
    };
    // Nothing of the battle beneath takes a touch while the dialog is open.
    add_mask();
    for (const auto& b : buttons) {
        if (auto* button = eng::findWidget<eng::Button>(layout.get(), b.name)) {
            // The handler is copied into the listener, since the table it comes from is gone once
            // init returns.
            button->addTouchEventListener(
                [this, handler = b.handler](eng::Ref* sender, eng::Widget::TouchEventType type) {
                    (this->*handler)(sender, type);
                });
        } else {
            eng::log("LayerPause: %s has no %s", kLayout, b.name);
        }
    }
    addChild(layout);
    // Back goes on with the battle, as the continue button does.
    on_back([this] { listen_continue_button(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void LayerPause::listen_continue_button(eng::Ref*, eng::Widget::TouchEventType type)
{
    // A touch reports several phases; acting on Ended alone keeps one press from running the
    // handler more than once.
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    click();
    eng::Director::getInstance().resume();
    // This comes last because the removal may release the last reference to the dialog, so no
    // member may be used after it.
    removeFromParentAndCleanup(true);
}

void LayerPause::listen_goHome_button(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    click();
    auto& director = eng::Director::getInstance();
    // The pause holds for the whole engine and not just for this battle, so it is lifted before
    // either exit below is taken.
    director.resume();
    eng::Node* battle = getParent();
    if (auto* fight = dynamic_cast<FightScene*>(battle)) {
        // Stops the clocks, drops the observers and lets the gold writes already
        // posted land before the city reads the row; no result, nothing more written.
        fight->leave_to_city();
        return;
    }
    // A parent that is not a FightScene has no exit of its own to call, so its update, timers and
    // observers are stopped by hand before the city opens. Without a parent there is nothing to
    // stop.
    if (battle) {
        battle->unscheduleUpdate();
        battle->unscheduleAllCallbacks();
        director.getNotificationCenter().removeAllObservers(battle);
    }
    Navigator::go_city(1);
}

void LayerPause::listen_sound_ok_button(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    click();
    auto& audio = eng::Director::getInstance().getAudioEngine();
    // Takes up again what the sound-off button paused, both the music and the effects.
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
}

void LayerPause::listen_sound_no_button(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    click();
    auto& audio = eng::Director::getInstance().getAudioEngine();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
}
