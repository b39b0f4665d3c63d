#include "engine/core/actions/Speed.h"

#include "engine/base/Log.h"

#include <cmath>

namespace eng {

bool Speed::init(const RefPtr<Action>& action, float speed)
{
    if (!dynamic_cast<ActionInterval*>(action.get()) && !dynamic_cast<RepeatForever*>(action.get())) {
        log("action: Speed needs an interval or a RepeatForever");
        return false;
    }
    inner_ = action;
    setSpeed(speed);
    return true;
}

void Speed::setSpeed(float speed)
{
    speed_ = std::isfinite(speed) && speed > 0 ? speed : 0;
}

void Speed::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void Speed::stop()
{
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

void Speed::step(float dt)
{
    // At rate 0 the inner action is not stepped at all, so it does not even
    // re-apply its current value over changes the game makes meanwhile.
    if (innerRunning_ && speed_ > 0) {
        inner_->step(dt * speed_);
    }
}

} // namespace eng
