#pragma once

#include "engine/ui/Widget.h"
#include "game/widgets/ModalDialog.h"

#include <functional>
#include <string>

// Shown when the server keeps failing to answer: offers the web page of the
// server's news (the "web_page_url" setting) and ends the game either way.
class LayerServerStoped : public ModalDialog {
public:
    static constexpr const char* kLayoutFile = "ui/serverStop.json";
    static constexpr int kMessageText = 29;

    using WebPageOpener = std::function<bool(const std::string& url)>;

    static eng::RefPtr<LayerServerStoped> create();
    // False when the layout or one of its buttons is missing.
    bool init() override;

    void go_url_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_game_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);

    // How the page is opened (default: the desktop's browser, started without
    // a shell); an empty function restores the default.
    static void set_web_page_opener(WebPageOpener opener);

private:
    static WebPageOpener web_page_opener;
};
