/*
 * Fills the dialog from a layout file and routes two buttons and Back to their handlers.
 * Confirming sends its message before the Director is ended; cancelling goes through close_ui,
 * which gives up the socket, the observers and then the layer itself. Back is registered before
 * the layout is loaded, so it closes the dialog even when init returns early without buttons.
 */
#include "game/app/LayerGameOut.h"

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "game/net/CSManger.h"
#include "game/net/Msg.h"
#include "game/widgets/MusicManger.h"

eng::RefPtr<LayerGameOut> LayerGameOut::create()
{
    return eng::makeInitialized<LayerGameOut>();
}

bool LayerGameOut::init()
{
    if (!Layer::init()) {
        return false;
    }
    // A second Back closes the dialog, as its cancel button does.
    on_back([this] {
        MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
        quxiao_button_listen();
    });
    // A modal dialog: nothing beneath it takes touches while it is open.
    add_mask();
    auto layout = eng::LayoutReader::load("ui/gameout.json");
    if (!layout) {
        return true;
    }
    // The touch callback outlives this call, so it copies the handler and the sound pointer; the
    // sounds are string literals and stay valid. A button the layout lacks is skipped.
    auto wire = [&](const char* name, void (LayerGameOut::*handler)(), const char* sound) {
        if (auto* button = eng::findWidget<eng::Button>(layout.get(), name)) {
            button->addTouchEventListener([this, handler, sound](eng::Ref*, eng::Widget::TouchEventType type) {
                if (type == eng::Widget::TouchEventType::Ended) {
                    MusicManger::getinstance()->playMusic(1, sound);
                    (this->*handler)();
                }
            });
        }
    };
    wire("Button_quxiao", &LayerGameOut::quxiao_button_listen, "music/UI_Click_Up.mp3");
    wire("Button_close", &LayerGameOut::close_button_listen, "music/UI_Click_Down.mp3");
    addChild(layout);
    return true;
}

void LayerGameOut::close_button_listen()
{
    send_msg_to_server();
    eng::Director::getInstance().end();
}

void LayerGameOut::send_msg_to_server()
{
    Msg msg(99, -1, -1, "", "");
    CSManger::getIstance()->sendmsg(msg.createMsg());
}

void LayerGameOut::quxiao_button_listen()
{
    close_ui();
}

void LayerGameOut::close_ui()
{
    CSManger::getIstance()->closeSocket();
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    // Comes last because leaving the parent can release the final reference to the layer; no
    // member may be used after it.
    removeFromParentAndCleanup(true);
}
