#include "game/net/LayerLoginAgain.h"

#include "engine/base/Log.h"
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/data/ReadStaticJson.h"
#include "game/nav/Navigator.h"
#include "game/widgets/LayerZheZhao.h"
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
    auto* ok = eng::findWidget<eng::Button>(layout.get(), "Button_ok");
    if (!ok) {
        eng::log("%s: no Button_ok", kLayoutFile);
        return false;
    }
    if (auto* label = eng::findWidget<eng::Text>(layout.get(), "Label_txt")) {
        label->setFontName("ui/fonts/msyh.ttf");
        label->setFontSize(30);
        label->setString(ReadStaticJson("txt.json").select_x_from_Json("txt", 1, 1, "Txt", kMessageText));
    } else {
        eng::log("%s: no Label_txt", kLayoutFile);
    }
    ok->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { ok_button_listener(sender, type); });
    if (auto mask = LayerZheZhao::create()) {
        mask->setName("z_zhao");
        addChild(mask);
    }
    addChild(layout);
    // The dialog's one way on is its button; Back takes it too.
    eng::Director::getInstance().getBackHandlers().add(
        this, [this] { ok_button_listener(nullptr, eng::Widget::TouchEventType::Ended); });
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
