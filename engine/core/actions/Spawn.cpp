/*
 * Starts the children together and gives each its own progress, worked out from the shared time.
 * running_ marks those with a start still to be matched by a stop; update() clears the mark when a
 * child's time is up, and stop() ends the rest.
 */
#include "engine/core/actions/Spawn.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace eng {

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions)
{
    return makeInitialized<Spawn>(std::move(actions));
}

bool Spawn::init(std::vector<RefPtr<FiniteTimeAction>> actions)
{
    if (actions.empty()) {
        log("action: Spawn needs at least one action");
        return false;
    }
    float longest = 0;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            log("action: Spawn given an empty action");
            return false;
        }
        // One object cannot run twice at the same time.
        if (std::find(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(i), actions[i]) !=
            actions.begin() + static_cast<std::ptrdiff_t>(i)) {
            log("action: Spawn given the same action twice");
            return false;
        }
        longest = std::max(longest, actions[i]->getDuration());
    }
    actions_ = std::move(actions);
    running_.assign(actions_.size(), 0);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->startWithTarget(target);
        running_[i] = 1;
    }
}

void Spawn::stop()
{
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (running_[i]) {
            // Cleared before the call, so a nested stop() skips this child.
            running_[i] = 0;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    const float time = t * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        // A finished child no longer writes its end value over later changes to the target.
        if (!running_[i]) {
            continue;
        }
        FiniteTimeAction& child = *actions_[i];
        const float duration = child.getDuration();
        // With children of 1 s and 4 s, t = 0.5 is 2 s: the first gets 1 and stops, the second
        // gets 0.5. A child without length counts as finished at time 0, which keeps zero out of
        // the division.
        const bool finished = t >= 1 || time >= duration;
        child.update(finished ? 1 : time / duration);
        if (!target_) {
            // The child removed or destroyed the target, which stopped this spawn.
            return;
        }
        if (finished) {
            running_[i] = 0;
            child.stop();
        }
    }
}

} // namespace eng
