#pragma once

#include "engine/core/actions/Action.h"

namespace eng {

// Runs an action again and again until it is stopped; it is never done. Time left
// over at the end of a round carries into the next one, so a long frame keeps the
// rhythm. The repeated action must take some time.
class RepeatForever : public Action {
public:
    // Rounds finished in one step at most; beyond that, whole rounds are skipped
    // so that a very long frame cannot stall the game.
    static constexpr int kMaxRoundsPerStep = 1000;

    static RefPtr<RepeatForever> create(const RefPtr<ActionInterval>& action);
    bool init(const RefPtr<ActionInterval>& action);

    void startWithTarget(Node* target) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override { return false; }
    void step(float dt) override;

    [[nodiscard]] ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
    float roundTime_ = 0; // time into the current round
    bool firstTick_ = true;
    bool innerRunning_ = false;
};

} // namespace eng
