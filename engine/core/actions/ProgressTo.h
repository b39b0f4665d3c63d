#pragma once

#include "engine/core/actions/Action.h"

namespace eng {

class PercentageTarget;

// Drives the percentage of a PercentageTarget (0 to 100) to a value, from where
// it stands when the action starts. On other nodes it does nothing.
class ProgressTo : public ActionInterval {
public:
    // Percentages outside 0..100 are clamped.
    static RefPtr<ProgressTo> create(float duration, float percentage);
    bool init(float duration, float percentage);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    PercentageTarget* progress_ = nullptr;
    float from_ = 0;
    float to_ = 0;
};

} // namespace eng
