#include "game/city/LayerBuyGold.h"

const LayerBuyWithRmb::Keys LayerBuyGold::kKeys{
    "main_to_buyGold", "ui/BuyGold.json", "Button_jiaYiWan", "Button_jianYiWan", "Slider_golds", "rmbPreOneGolds",
    "oneGolds",        26,                10,                51,                 "nub_jinb",     "gold",
    true};

eng::RefPtr<LayerBuyGold> LayerBuyGold::create()
{
    return eng::makeInitialized<LayerBuyGold>();
}
