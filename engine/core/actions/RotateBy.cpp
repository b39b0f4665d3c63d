/*
 * Turns the target in proportion to t, from a start angle that absorbs turning by others.
 */
#include "engine/core/actions/RotateBy.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <cmath>

namespace eng {

RefPtr<RotateBy> RotateBy::create(float duration, float degrees)
{
    return makeInitialized<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees)
{
    if (!std::isfinite(degrees)) {
        log("action: RotateBy needs a finite angle");
        return false;
    }
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = previous_ = target->getRotation();
    }
}

void RotateBy::update(float t)
{
    if (!target_) {
        return;
    }
    // With start 0, delta_ 90 and last angle 30, finding the target at 40 makes the start 10, so t
    // = 0.5 then gives 55.
    start_ += target_->getRotation() - previous_;
    previous_ = start_ + delta_ * t;
    target_->setRotation(previous_);
}

} // namespace eng
