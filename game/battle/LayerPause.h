#pragma once

#include "engine/base/Ref.h"
#include "engine/ui/Widget.h"
#include "game/widgets/ModalDialog.h"

// The pause dialog over a battle. The engine stands still while it is open;
// only the dialog takes touches. It resumes the battle, switches the sound
// off or on, or abandons the battle for the city without a result.
class LayerPause : public ModalDialog {
public:
    static eng::RefPtr<LayerPause> create();
    // False (logged) when the layout cannot be loaded or has neither the
    // continue nor the home button: the battle would stay frozen for good.
    bool init() override;

    void listen_continue_button(eng::Ref* sender, eng::Widget::TouchEventType type);
    void listen_goHome_button(eng::Ref* sender, eng::Widget::TouchEventType type);
    void listen_sound_ok_button(eng::Ref* sender, eng::Widget::TouchEventType type);
    void listen_sound_no_button(eng::Ref* sender, eng::Widget::TouchEventType type);
};
