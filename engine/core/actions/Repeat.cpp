/*
 * Maps its own progress onto rounds of one inner action. An update first finishes the rounds that
 * are over, each with update(1), stop() and, except after the last, a new start; then it passes
 * the remaining fraction to the round in progress.
 */
#include "engine/core/actions/Repeat.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, int times)
{
    return makeInitialized<Repeat>(action, times);
}

bool Repeat::init(const RefPtr<FiniteTimeAction>& action, int times)
{
    if (!action) {
        log("action: Repeat needs an action");
        return false;
    }
    if (times < 1) {
        log("action: Repeat needs at least one round, not %d", times);
        return false;
    }
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void Repeat::stop()
{
    // Clearing the flag first keeps a nested stop() from stopping the inner action twice.
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    // Rounds that are over by now, and how far into the next one we are.
    const float round = inner_->getDuration();
    // Holds for t = 1 and for rounds without length: all rounds are due.
    int passed = times_;
    float into = 0;
    if (t < 1 && round > 0) {
        // With 3 rounds of 2 s, t = 0.75 is 4.5 s or 2.25 rounds, so passed is 2 and into 0.25.
        const float rounds = t * duration_ / round;
        passed = std::min(times_, static_cast<int>(std::floor(rounds)));
        into = std::clamp(rounds - static_cast<float>(passed), 0.0f, 1.0f);
    }
    while (completed_ < passed && innerRunning_) {
        inner_->update(1);
        if (!target_) {
            // The inner action removed or destroyed the target, which stopped this one.
            return;
        }
        inner_->stop();
        innerRunning_ = false;
        if (++completed_ < times_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
    }
    if (innerRunning_) {
        inner_->update(into);
    }
}

} // namespace eng
