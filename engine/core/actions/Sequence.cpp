/*
 * Turns progress into time and walks the children from current_ on, starting, updating and
 * stopping each in turn. current_ and currentStarted_ carry the place reached from one update to
 * the next, so a finished child is not run again until a new start.
 */
#include "engine/core/actions/Sequence.h"

#include "engine/base/Log.h"

namespace eng {

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions)
{
    return makeInitialized<Sequence>(std::move(actions));
}

bool Sequence::init(std::vector<RefPtr<FiniteTimeAction>> actions)
{
    if (actions.empty()) {
        log("action: Sequence needs at least one action");
        return false;
    }
    float end = 0;
    for (const auto& action : actions) {
        if (!action) {
            log("action: Sequence given an empty action");
            return false;
        }
        end += action->getDuration();
        // Durations 1, 0 and 2 give ends 1, 1 and 3; at t = 0.5 the time is 1.5, so the first two
        // finish and the third gets 0.25.
        ends_.push_back(end);
    }
    actions_ = std::move(actions);
    return initWithDuration(end);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop()
{
    if (currentStarted_ && current_ < actions_.size()) {
        actions_[current_]->stop();
    }
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    const float time = t * duration_;
    for (; current_ < actions_.size(); ++current_) {
        const float start = current_ == 0 ? 0 : ends_[current_ - 1];
        const float end = ends_[current_];
        // Time is compared only while t < 1, so rounding cannot leave a child unfinished at the
        // end.
        if (t < 1 && time < start) {
            return;
        }
        FiniteTimeAction& child = *actions_[current_];
        if (!currentStarted_) {
            if (!target_) {
                return;
            }
            child.startWithTarget(target_);
            currentStarted_ = true;
        }
        if (t < 1 && time < end) {
            // Here start <= time < end, so the divisor is above zero.
            child.update((time - start) / (end - start));
            return;
        }
        child.update(1);
        if (!target_) {
            // The child removed or destroyed the target, which stopped this sequence.
            return;
        }
        child.stop();
        currentStarted_ = false;
    }
}

} // namespace eng
