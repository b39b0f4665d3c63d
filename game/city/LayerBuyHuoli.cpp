#include "game/city/LayerBuyHuoli.h"

const LayerBuyWithRmb::Keys LayerBuyHuoli::kKeys{
    "main_to_buyHuoli", "ui/BuyHuoli.json", "Button_jia60", "Button_jian60", "Slider_huoli", "rmbPreOneHuoli",
    "oneHuoli",         52,                 19,             53,              "nub_huol",     "huoli",
    false};

eng::RefPtr<LayerBuyHuoli> LayerBuyHuoli::create()
{
    return eng::makeInitialized<LayerBuyHuoli>();
}
