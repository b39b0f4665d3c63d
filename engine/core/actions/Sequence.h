#pragma once

#include "engine/core/actions/Action.h"

#include <cstddef>
#include <vector>

namespace eng {

// Runs actions one after the other; its duration is the sum of theirs. Each child
// starts when the one before it ends, so it reads the target as that one left it.
// A frame that jumps over several children finishes each of them at its end value
// and fires the instant ones among them in order, each exactly once.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... Actions> static RefPtr<Sequence> create(const RefPtr<Actions>&... actions)
    {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    bool init(std::vector<RefPtr<FiniteTimeAction>> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> ends_; // when each child ends, from the start of the sequence
    size_t current_ = 0;      // the first child that has not finished
    bool currentStarted_ = false;
};

} // namespace eng
