/*
 * Binds the shared purchase layer to gold: the constructor passes kKeys to the base, and the
 * gold-named methods only forward to the base's general ones, so a change of behaviour there
 * reaches this shop as well.
 */
#pragma once

#include "game/city/LayerBuyWithRmb.h"

// The gold shop: premium currency for gold, opened by "main_to_buyGold".
class LayerBuyGold : public LayerBuyWithRmb {
public:
    static const Keys kKeys;

    static eng::RefPtr<LayerBuyGold> create();
    LayerBuyGold() : LayerBuyWithRmb(kKeys) {}

    void jiaYiWan_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type)
    {
        plus_button_listener(sender, type);
    }
    void jianYiWan_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type)
    {
        minus_button_listener(sender, type);
    }
    void golds_slider_listener(eng::Ref* sender, eng::Slider::EventType type) { slider_listener(sender, type); }
    void send_msg_toServer_msg10() { send_purchase(); }
    void change_gold_rmb() { change_counters(); }
};
