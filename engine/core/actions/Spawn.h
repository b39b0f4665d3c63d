#pragma once

#include "engine/core/actions/Action.h"

#include <vector>

namespace eng {

// Runs actions side by side, all starting together; its duration is the longest
// of theirs. Each child finishes at its own end value when its time is up.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... Actions> static RefPtr<Spawn> create(const RefPtr<Actions>&... actions)
    {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    bool init(std::vector<RefPtr<FiniteTimeAction>> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> running_; // started and not finished yet, per child
};

} // namespace eng
