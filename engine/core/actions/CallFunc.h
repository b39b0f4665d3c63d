#pragma once

#include "engine/core/actions/Action.h"

#include <functional>

namespace eng {

// Calls a function once. The function may stop this action, remove the target or
// destroy it: nothing here touches the target afterwards.
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    bool init(std::function<void()> function);

    void update(float t) override;

private:
    // Kept until the action itself goes: stop() may come from inside the call.
    std::function<void()> function_;
};

} // namespace eng
