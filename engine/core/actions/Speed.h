#pragma once

#include "engine/core/actions/Action.h"
#include "engine/core/actions/RepeatForever.h"

#include <concepts>

namespace eng {

// Runs an interval or a RepeatForever faster or slower. The rate can change while
// it runs; 0 freezes the inner action where it is, and a negative or non-finite
// rate counts as 0.
class Speed : public Action {
public:
    template <typename A>
    requires std::derived_from<A, ActionInterval> || std::derived_from<A, RepeatForever>
    static RefPtr<Speed> create(const RefPtr<A>& action, float speed)
    {
        return makeInitialized<Speed>(RefPtr<Action>(action), speed);
    }
    bool init(const RefPtr<Action>& action, float speed);

    void setSpeed(float speed);
    [[nodiscard]] float getSpeed() const { return speed_; }
    [[nodiscard]] Action* getInnerAction() const { return inner_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override { return inner_->isDone(); }
    void step(float dt) override;

private:
    RefPtr<Action> inner_;
    float speed_ = 1;
    bool innerRunning_ = false;
};

} // namespace eng
