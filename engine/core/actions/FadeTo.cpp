/*
 * Sets the opacity from t and the value read at the start, overwriting changes that others make
 * meanwhile.
 */
#include "engine/core/actions/FadeTo.h"

#include "engine/core/Node.h"

#include <cmath>

namespace eng {

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity)
{
    return makeInitialized<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity)
{
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getOpacity();
    }
}

void FadeTo::update(float t)
{
    if (!target_) {
        return;
    }
    // The subtraction is done in int, so fading down works: from 200 to 100, t = 0.25 gives 175.
    const float value = t >= 1 ? end_ : start_ + (end_ - start_) * t;
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

} // namespace eng
