/*
 * Applies an offset in proportion to t, measured from a start point that shifts with outside
 * movement.
 */
#include "engine/core/actions/MoveBy.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <cmath>

namespace eng {

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta)
{
    return makeInitialized<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta)
{
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) {
        log("action: MoveBy needs a finite offset");
        return false;
    }
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = previous_ = target->getPosition();
    }
}

void MoveBy::update(float t)
{
    if (!target_) {
        return;
    }
    // With start 0, offset 100 and last position 20, finding the target at 25 makes the start 5,
    // so t = 0.5 then gives 55.
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

} // namespace eng
