/*
 * Tracks where a touch began, where it was and where it is. All three points start out equal, so
 * the delta is zero until the first moveTo().
 */
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// One finger (or the mouse) in design coordinates.
class Touch : public Ref {
public:
    Touch(int id, Vec2 start) : id_(id), start_(start), previous_(start), location_(start) {}

    [[nodiscard]] int getId() const { return id_; }
    [[nodiscard]] Vec2 getLocation() const { return location_; }
    [[nodiscard]] Vec2 getPreviousLocation() const { return previous_; }
    [[nodiscard]] Vec2 getStartLocation() const { return start_; }
    [[nodiscard]] Vec2 getDelta() const { return location_ - previous_; }

    void moveTo(Vec2 point)
    {
        // The old location must be saved before it is overwritten. Moving from (15, 10) to (18,
        // 12) gives a delta of (3, 2).
        previous_ = location_;
        location_ = point;
    }

private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 location_;
};

} // namespace eng
