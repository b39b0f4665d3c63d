#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

// A named keyframe timeline stored in a layout file: for each track, the keys
// of one widget (found by name in the tree). A key sets any of the properties;
// each property is interpolated linearly between the keys that set it, except
// visibility, which holds from its key to the next. Before its first key a
// property is left as it is; after its last key it keeps the last key's value.
struct LayoutAction {
    struct Key {
        float time = 0;
        std::optional<Vec2> position;
        std::optional<Vec2> scale;
        std::optional<float> rotation;
        std::optional<float> opacity;
        std::optional<bool> visible;
    };
    struct Track {
        std::string widget;
        std::vector<Key> keys; // in time order
    };

    std::string name;
    float duration = 0;
    bool loop = false;
    std::vector<Track> tracks;
};

} // namespace eng
