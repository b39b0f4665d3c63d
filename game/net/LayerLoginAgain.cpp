/*
 * Builds a modal dialog whose button and Back action share one handler, which restarts the game
 * through Navigator. init gives up before attaching anything if the layout or button is missing,
 * and the restarting flag lets the handler act once.
 */
#include "game/net/LayerLoginAgain.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "game/nav/Navigator.h"
#include "game/widgets/MusicManger.h"

eng::RefPtr<LayerLoginAgain> LayerLoginAgain::create()
{
    return eng::makeInitialized<LayerLoginAgain>();
}

bool LayerLoginAgain::init()
{
    if (!Layer::init()) {
        return false;
    }
    auto layout = eng::LayoutReader::load(kLayoutFile);
    if (!layout) {
        return false;
    }
    // The layout owns the button; this pointer only borrows it until the layout becomes a child
    // below.
    auto* ok = eng::findWidget<eng::Button>(layout.get(), "Button_ok");
    if (!ok) {
        eng::log("%s: no Button_ok", kLayoutFile);
        return false;
    }
    show_message(layout.get(), kLayoutFile, kMessageText);
    ok->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { ok_button_listener(sender, type); });
    add_mask();
    addChild(layout);
    // The dialog's one way on is its button; Back takes it too.
    on_back([this] { ok_button_listener(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void LayerLoginAgain::ok_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended || restarting) {
        return;
    }
    restarting = true; // a second tap before the scene changes must not start a second restart
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    Navigator::go_login_again();
}
