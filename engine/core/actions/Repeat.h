#pragma once

#include "engine/core/actions/Action.h"

namespace eng {

// Runs an action a number of times in a row, restarting it each time, so a MoveBy
// moves further with every round. A frame that spans several rounds finishes each
// of them.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, int times);
    bool init(const RefPtr<FiniteTimeAction>& action, int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    [[nodiscard]] FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
    int times_ = 1;
    int completed_ = 0; // rounds finished since the start
    bool innerRunning_ = false;
};

} // namespace eng
