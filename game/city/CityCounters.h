#pragma once

#include "engine/core/Node.h"

#include <string>

// The city's counters as the screens opened on the city layer see them: the
// widgets of "Panel_20" ("nub_jinb" gold, "nub_yangb" premium, "nub_huol"
// stamina, "lbl_name", "Image_touxiang").
class CityCounters {
public:
    // The widget `name` inside "Panel_20" among the children of city_layer; null when there is none.
    static eng::Node* find(eng::Node* city_layer, const std::string& name);
    // The number a counter shows; 0 when it is missing or shows no number.
    static long long shown(eng::Node* city_layer, const std::string& name);
    // Shows value on the counter and, when pulse is set, scales it to 1.2 over
    // 1 s and back to 1.0 over 1 s.
    static void show(eng::Node* city_layer, const std::string& name, long long value, bool pulse);
    // The pulse alone.
    static void pulse(eng::Node* node);

    static constexpr int kPulseTag = 0x5055; // the pulse's action tag
};
