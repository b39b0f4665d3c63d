/*
 * Supplies the widget names, data keys and request numbers that turn the shared purchase layer
 * into the stamina shop, and creates that shop.
 */
#include "game/city/LayerBuyHuoli.h"

// The fields must stay in the order Keys declares them, as designated initialisers require. The
// base constructor is given this table, so it has to be initialised before a shop is created.
const LayerBuyWithRmb::Keys LayerBuyHuoli::kKeys{.opening = "main_to_buyHuoli",
                                                 .layout = "ui/BuyHuoli.json",
                                                 .plus = "Button_jia60",
                                                 .minus = "Button_jian60",
                                                 .slider = "Slider_huoli",
                                                 .price_key = "rmbPreOneHuoli",
                                                 .unit_key = "oneHuoli",
                                                 .format_text = 52,
                                                 .request_type = 19,
                                                 .over_limit_text = 53,
                                                 .counter = "nub_huol",
                                                 .column = "huoli",
                                                 .log_percent = false};

eng::RefPtr<LayerBuyHuoli> LayerBuyHuoli::create()
{
    return eng::makeInitialized<LayerBuyHuoli>();
}
