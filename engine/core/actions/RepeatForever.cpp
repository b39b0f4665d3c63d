#include "engine/core/actions/RepeatForever.h"

#include "engine/base/Log.h"

#include <cmath>
#include <limits>

namespace eng {

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<ActionInterval>& action)
{
    return makeInitialized<RepeatForever>(action);
}

bool RepeatForever::init(const RefPtr<ActionInterval>& action)
{
    if (!action) {
        log("action: RepeatForever needs an action");
        return false;
    }
    // A zero duration is stored as the smallest one; repeating that would spin.
    if (action->getDuration() <= std::numeric_limits<float>::epsilon()) {
        log("action: RepeatForever needs an action that takes time");
        return false;
    }
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    roundTime_ = 0;
    firstTick_ = true;
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void RepeatForever::stop()
{
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt)
{
    if (!innerRunning_) {
        return;
    }
    // Like any interval, the first step only starts the clock.
    if (firstTick_) {
        firstTick_ = false;
    } else {
        roundTime_ += dt;
    }
    const float round = inner_->getDuration();
    int rounds = 0;
    while (roundTime_ >= round) {
        inner_->update(1);
        if (!target_) {
            // The inner action removed or destroyed the target, which stopped this one.
            return;
        }
        inner_->stop();
        roundTime_ -= round;
        if (++rounds == kMaxRoundsPerStep) {
            roundTime_ = std::fmod(roundTime_, round);
        }
        inner_->startWithTarget(target_);
    }
    inner_->update(roundTime_ / round);
}

} // namespace eng
