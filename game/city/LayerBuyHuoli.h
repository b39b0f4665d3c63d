/*
 * Binds the shared purchase layer to stamina: the constructor passes kKeys to the base, and the
 * stamina-named methods only forward to the base's general ones, so a change of behaviour there
 * reaches this shop as well.
 */
#pragma once

#include "game/city/LayerBuyWithRmb.h"

// The stamina shop: premium currency for stamina, opened by "main_to_buyHuoli".
class LayerBuyHuoli : public LayerBuyWithRmb {
public:
    static const Keys kKeys;

    static eng::RefPtr<LayerBuyHuoli> create();
    LayerBuyHuoli() : LayerBuyWithRmb(kKeys) {}

    void jia60_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type)
    {
        plus_button_listener(sender, type);
    }
    void jian60_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type)
    {
        minus_button_listener(sender, type);
    }
    void huoli_slider_listener(eng::Ref* sender, eng::Slider::EventType type) { slider_listener(sender, type); }
    void send_msg_toServer_msg19() { send_purchase(); }
    void change_huoli_rmb() { change_counters(); }
};
