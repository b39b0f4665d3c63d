/*
 * Computes the scale and bars that fit a design area into a frame, and converts points both ways,
 * flipping y between the two origins.
 */
#include "engine/base/Letterbox.h"

#include <algorithm>

namespace eng {

Letterbox Letterbox::fit(Size design, Size frame)
{
    Letterbox box;
    box.design = design;
    // Without a usable area the scale stays 1, so toDesign() has no zero to divide by.
    if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0) {
        return box;
    }
    // The smaller ratio fits both axes: 1280x800 in 1920x1080 takes 1.35, not 1.5, leaving left =
    // 96 and top = 0.
    box.scale = std::min(frame.width / design.width, frame.height / design.height);
    box.left = (frame.width - design.width * box.scale) / 2;
    box.top = (frame.height - design.height * box.scale) / 2;
    return box;
}

Vec2 Letterbox::toFrame(Vec2 p) const
{
    return {left + p.x * scale, top + (design.height - p.y) * scale};
}

Vec2 Letterbox::toDesign(Vec2 p) const
{
    return {(p.x - left) / scale, design.height - (p.y - top) / scale};
}

} // namespace eng
