/*
 * Places the target from t alone once the start point has been read, so a position that others set
 * meanwhile is overwritten at the next update.
 */
#include "engine/core/actions/BezierTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <cmath>

namespace eng {

RefPtr<BezierTo> BezierTo::create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end)
{
    return makeInitialized<BezierTo>(duration, control1, control2, end);
}

bool BezierTo::init(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end)
{
    // One NaN or infinite coordinate would spread through the weighted sum into the target's
    // position.
    for (const Vec2& p : {control1, control2, end}) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            log("action: BezierTo needs finite points");
            return false;
        }
    }
    control1_ = control1;
    control2_ = control2;
    end_ = end;
    return initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getPosition();
    }
}

void BezierTo::update(float t)
{
    if (!target_) {
        return;
    }
    // Sets the exact end point, free of rounding from the sum below.
    if (t >= 1) {
        target_->setPosition(end_);
        return;
    }
    // The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float u = 1 - t;
    target_->setPosition(start_ * (u * u * u) + control1_ * (3 * u * u * t) + control2_ * (3 * u * t * t) +
                         end_ * (t * t * t));
}

} // namespace eng
