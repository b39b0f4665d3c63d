#pragma once

#include "engine/base/Geometry.h"

namespace eng {

// Where the design area sits in a frame of another shape: scaled by the same
// factor in x and y, as large as fits, centred, with bars on the two sides
// that are left over. Frame pixels have a top-left origin, design points a
// bottom-left one.
struct Letterbox {
    float scale = 1;
    float left = 0; // frame pixels left of the picture
    float top = 0;  // frame pixels above it
    Size design{1280, 800};

    static Letterbox fit(Size design, Size frame);
    [[nodiscard]] Vec2 toFrame(Vec2 designPoint) const;
    [[nodiscard]] Vec2 toDesign(Vec2 framePoint) const;
};

} // namespace eng
