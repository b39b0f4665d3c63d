#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/actions/Action.h"

namespace eng {

// Moves the target along a cubic Bezier curve that starts where the target is,
// bends towards two control points and ends at `end` (all in the parent's space).
class BezierTo : public ActionInterval {
public:
    static RefPtr<BezierTo> create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    bool init(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 control1_;
    Vec2 control2_;
    Vec2 end_;
};

} // namespace eng
