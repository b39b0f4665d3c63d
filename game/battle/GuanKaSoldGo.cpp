/*
 * Fills a wave's lane and unit lists from comma-separated text, both through the same splitter.
 */
#include "game/battle/GuanKaSoldGo.h"

#include "game/data/MySelfFunction.h"

eng::RefPtr<GuanKaSoldGo> GuanKaSoldGo::create()
{
    return eng::RefPtr<GuanKaSoldGo>(new GuanKaSoldGo());
}

eng::ValueVector GuanKaSoldGo::split_ints(const std::string& text)
{
    MySelfFunction helper;
    eng::ValueVector values;
    std::string field;
    // The added comma closes the last field: "3,1" is walked as "3,1,", so the 1 is stored too
    // instead of being left behind in field.
    const std::string walked = text + ",";
    for (char c : walked) {
        if (c == ',') {
            values.emplace_back(helper.stringToNum(field));
            field.clear();
        } else {
            field += c;
        }
    }
    return values;
}

void GuanKaSoldGo::set_line(const std::string& text)
{
    line = split_ints(text);
}

void GuanKaSoldGo::set_sold(const std::string& text)
{
    sold = split_ints(text);
}
