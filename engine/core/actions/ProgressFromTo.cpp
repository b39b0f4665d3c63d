/*
 * Looks up the target's percentage interface at the start and drives it between two fixed values
 * until stopped.
 */
#include "engine/core/actions/ProgressFromTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/actions/PercentageTarget.h"

#include <algorithm>
#include <cmath>

namespace eng {

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float from, float to)
{
    return makeInitialized<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to)
{
    // std::clamp lets NaN through, so this check has to come first.
    if (!std::isfinite(from) || !std::isfinite(to)) {
        log("action: ProgressFromTo needs finite percentages");
        return false;
    }
    from_ = std::clamp(from, 0.0f, 100.0f);
    to_ = std::clamp(to, 0.0f, 100.0f);
    return initWithDuration(duration);
}

void ProgressFromTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Null for a null target or a node of another kind; update() then does nothing.
    progress_ = dynamic_cast<PercentageTarget*>(target);
}

void ProgressFromTo::stop()
{
    // Dropped along with target_, because the node may not outlive the stop.
    progress_ = nullptr;
    ActionInterval::stop();
}

void ProgressFromTo::update(float t)
{
    if (progress_) {
        progress_->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
    }
}

} // namespace eng
