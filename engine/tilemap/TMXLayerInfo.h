#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {

// A tile layer as read from the file: stored gids row by row, row 0 at the top.
struct TMXLayerInfo {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> tiles; // width * height stored gids, flip flags included
    bool visible = true;
    float opacity = 1.0f;
    Vec2 offset; // pixels, y down as in the file
    std::map<std::string, std::string> properties;
};

} // namespace eng
