#pragma once

#include "engine/core/Node.h"
#include "engine/core/actions/Action.h"

namespace eng::testing {

// Moves its target along x by `distance` over its duration; enough of an action
// to see whether actions are stepped.
class Drift : public ActionInterval {
public:
    static RefPtr<Drift> create(float duration, float distance) { return makeInitialized<Drift>(duration, distance); }
    bool init(float duration, float distance)
    {
        distance_ = distance;
        return initWithDuration(duration);
    }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        startX_ = target->getPositionX();
    }
    void update(float t) override
    {
        if (target_) {
            target_->setPositionX(startX_ + distance_ * t);
        }
    }

private:
    float distance_ = 0;
    float startX_ = 0;
};

} // namespace eng::testing
