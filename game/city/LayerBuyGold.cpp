/*
 * Supplies the widget names, data keys and request numbers that turn the shared purchase layer
 * into the gold shop, and creates that shop.
 */
#include "game/city/LayerBuyGold.h"

// Designated initialisers must follow the order in which Keys declares its fields. The constructor
// hands this table to the base, so it must be initialised before a shop is created.
const LayerBuyWithRmb::Keys LayerBuyGold::kKeys{.opening = "main_to_buyGold",
                                                .layout = "ui/BuyGold.json",
                                                .plus = "Button_jiaYiWan",
                                                .minus = "Button_jianYiWan",
                                                .slider = "Slider_golds",
                                                .price_key = "rmbPreOneGolds",
                                                .unit_key = "oneGolds",
                                                .format_text = 26,
                                                .request_type = 10,
                                                .over_limit_text = 51,
                                                .counter = "nub_jinb",
                                                .column = "gold",
                                                .log_percent = true};

eng::RefPtr<LayerBuyGold> LayerBuyGold::create()
{
    return eng::makeInitialized<LayerBuyGold>();
}
