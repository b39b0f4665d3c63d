/*
 * Reads the current percentage at the start and moves it to a fixed value, through an interface
 * pointer held from start to stop.
 */
#include "engine/core/actions/ProgressTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/actions/PercentageTarget.h"

#include <algorithm>
#include <cmath>

namespace eng {

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage)
{
    return makeInitialized<ProgressTo>(duration, percentage);
}

bool ProgressTo::init(float duration, float percentage)
{
    if (!std::isfinite(percentage)) {
        log("action: ProgressTo needs a finite percentage");
        return false;
    }
    to_ = std::clamp(percentage, 0.0f, 100.0f);
    return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    progress_ = dynamic_cast<PercentageTarget*>(target);
    // On other nodes from_ keeps its old value, which update() never uses without progress_.
    if (progress_) {
        from_ = progress_->getPercentage();
    }
}

void ProgressTo::stop()
{
    progress_ = nullptr;
    ActionInterval::stop();
}

void ProgressTo::update(float t)
{
    if (progress_) {
        // From 20 to 80, t = 0.25 gives 35; from t = 1 on, to_ is set exactly.
        progress_->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
    }
}

} // namespace eng
