/*
 * Interpolates between the position read at the start and a fixed end; each update sets an
 * absolute position, so movement by others is overwritten.
 */
#include "engine/core/actions/MoveTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <cmath>

namespace eng {

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position)
{
    return makeInitialized<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        log("action: MoveTo needs a finite position");
        return false;
    }
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getPosition();
    }
}

void MoveTo::update(float t)
{
    if (target_) {
        // From t = 1 on, end_ itself is used, so the target lands on it without rounding error.
        target_->setPosition(t >= 1 ? end_ : Vec2::lerp(start_, end_, t));
    }
}

} // namespace eng
