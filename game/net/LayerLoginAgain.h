#pragma once

#include "engine/ui/Widget.h"
#include "game/widgets/ModalDialog.h"

// Shown when a request timed out: tells the player the connection is lost and
// restarts the game from the warm-tips scene with its only button.
class LayerLoginAgain : public ModalDialog {
public:
    static constexpr const char* kLayoutFile = "ui/loginagain.json";
    static constexpr int kMessageText = 30;

    static eng::RefPtr<LayerLoginAgain> create();
    // False when the layout or its button is missing: a dialog without its
    // way on would leave the player stuck.
    bool init() override;

    void ok_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);

private:
    bool restarting = false;
};
