/*
 * Builds a modal dialog whose two buttons both end the game, one of them after opening a web page.
 * The page opener is static, so a replacement applies to each later press in any instance until it
 * is set again.
 */
#include "game/net/LayerServerStoped.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "game/net/ServerSettings.h"
#include "game/net/WebPage.h"
#include "game/widgets/MusicManger.h"

LayerServerStoped::WebPageOpener LayerServerStoped::web_page_opener;

eng::RefPtr<LayerServerStoped> LayerServerStoped::create()
{
    return eng::makeInitialized<LayerServerStoped>();
}

void LayerServerStoped::set_web_page_opener(WebPageOpener opener)
{
    web_page_opener = std::move(opener);
}

bool LayerServerStoped::init()
{
    if (!Layer::init()) {
        return false;
    }
    auto layout = eng::LayoutReader::load(kLayoutFile);
    if (!layout) {
        return false;
    }
    auto* go = eng::findWidget<eng::Button>(layout.get(), "Button_ok");
    auto* quit = eng::findWidget<eng::Button>(layout.get(), "Button_cancel");
    // Back does nothing in this dialog, so the buttons are the only way on and neither may be
    // missing.
    if (!go || !quit) {
        eng::log("%s: needs Button_ok and Button_cancel", kLayoutFile);
        return false;
    }
    show_message(layout.get(), kLayoutFile, kMessageText);
    go->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { go_url_button_listener(sender, type); });
    quit->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { close_game_button_listener(sender, type); });
    add_mask();
    addChild(layout);
    // The player chooses with the buttons; Back is held here so that nothing beneath acts.
    on_back([] {});
    return true;
}

void LayerServerStoped::go_url_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    // A press reports several touch phases; acting on Ended alone makes it count once, on release.
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    const std::string& url = ServerSettings::current().web_page_url;
    // An empty std::function tests false here; calling it would throw, so the default opener takes
    // over.
    if (web_page_opener) {
        web_page_opener(url);
    } else {
        WebPage::open(url);
    }
    // Runs after the page was requested, and whatever the opener returned: the game ends even if
    // no page came up.
    eng::Director::getInstance().end();
}

void LayerServerStoped::close_game_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    eng::Director::getInstance().end();
}
