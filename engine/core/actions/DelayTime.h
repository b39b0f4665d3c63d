#pragma once

#include "engine/core/actions/Action.h"

namespace eng {

// Does nothing for a while; a pause between the steps of a Sequence.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
};

} // namespace eng
