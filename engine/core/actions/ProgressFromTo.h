#pragma once

#include "engine/core/actions/Action.h"

namespace eng {

class PercentageTarget;

// Drives the percentage of a PercentageTarget (0 to 100) from one value to another.
// On other nodes it does nothing.
class ProgressFromTo : public ActionInterval {
public:
    // Percentages outside 0..100 are clamped.
    static RefPtr<ProgressFromTo> create(float duration, float from, float to);
    bool init(float duration, float from, float to);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    PercentageTarget* progress_ = nullptr;
    float from_ = 0;
    float to_ = 0;
};

} // namespace eng
