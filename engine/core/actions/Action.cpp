/*
 * Turns step time into progress for update(): an interval reports a fraction from 0 to 1, an
 * instant goes straight to 1. Starting resets that state, so an action can be run again.
 */
#include "engine/core/actions/Action.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

bool ActionInterval::initWithDuration(float duration)
{
    // NaN would pass the sign test alone, hence the finite check.
    if (!std::isfinite(duration) || duration < 0) {
        log("action: invalid duration %g", static_cast<double>(duration));
        return false;
    }
    // A zero duration would divide by zero; it behaves as the shortest interval.
    duration_ = duration <= 0 ? std::numeric_limits<float>::epsilon() : duration;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt)
{
    // The first step reports 0 whatever dt is. With duration 2 and steps of 0.5, update() receives
    // 0, 0.25, 0.5.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    update(std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
}

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt)
{
    done_ = true;
    update(1);
}

} // namespace eng
