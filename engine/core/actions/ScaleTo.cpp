/*
 * Interpolates x and y scale independently, from the values read at the start to fixed ends. Each
 * update sets absolute scales, so changes by others are overwritten.
 */
#include "engine/core/actions/ScaleTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <cmath>

namespace eng {

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale)
{
    return makeInitialized<ScaleTo>(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return makeInitialized<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY)
{
    // Only finiteness is checked; zero and negative scales are accepted.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY)) {
        log("action: ScaleTo needs finite scales");
        return false;
    }
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t)
{
    if (!target_) {
        return;
    }
    // Sets the exact end scales, without interpolation rounding.
    if (t >= 1) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    // From 1 to 3, t = 0.25 gives 1.5.
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

} // namespace eng
