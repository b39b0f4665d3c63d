#pragma once

#include "engine/core/actions/Action.h"

namespace eng {

// Removes the target from its parent, with clean-up. The clean-up stops every
// action of the target, this one and its Sequence included, and may destroy the
// target; the actions involved only notice that they were stopped.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();
    bool init() { return true; }

    void update(float t) override;
};

} // namespace eng
