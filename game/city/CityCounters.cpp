#include "game/city/CityCounters.h"

#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/net/ServerRequest.h"

eng::Node* CityCounters::find(eng::Node* city_layer, const std::string& name)
{
    if (!city_layer) {
        return nullptr;
    }
    eng::Node* panel = city_layer->getChildByName("Panel_20");
    return panel ? eng::Widget::seekWidgetByName(panel, name) : nullptr;
}

long long CityCounters::shown(eng::Node* city_layer, const std::string& name)
{
    eng::Node* node = find(city_layer, name);
    std::string text;
    if (auto* atlas = dynamic_cast<eng::TextAtlas*>(node)) {
        text = atlas->getString();
    } else if (auto* label = dynamic_cast<eng::Text*>(node)) {
        text = label->getString();
    }
    int value = 0;
    return ServerRequest::read_int(text, value) ? value : 0;
}

void CityCounters::show(eng::Node* city_layer, const std::string& name, long long value, bool pulse_it)
{
    eng::Node* node = find(city_layer, name);
    if (auto* atlas = dynamic_cast<eng::TextAtlas*>(node)) {
        atlas->setString(std::to_string(value));
    } else if (auto* label = dynamic_cast<eng::Text*>(node)) {
        label->setString(std::to_string(value));
    } else {
        return;
    }
    if (pulse_it) {
        pulse(node);
    }
}

void CityCounters::pulse(eng::Node* node)
{
    // The counters carry a scale of their own in the layout: the pulse grows
    // them by a fifth of it and gives it back. While one pulse runs a second
    // one is not started, so the scale it returns to is always the layout's.
    if (!node || node->getActionByTag(kPulseTag)) {
        return;
    }
    const float x = node->getScaleX();
    const float y = node->getScaleY();
    auto pulse =
        eng::Sequence::create(eng::ScaleTo::create(1.0f, x * 1.2f, y * 1.2f), eng::ScaleTo::create(1.0f, x, y));
    pulse->setTag(kPulseTag);
    node->runAction(pulse);
}
