/*
 * Fades a node from the colour it has when the action starts to a fixed end colour, moving each
 * channel in a straight line.
 */
#include "engine/core/actions/TintTo.h"

#include "engine/core/Node.h"

#include <cmath>
#include <cstdint>

namespace eng {

namespace {
std::uint8_t mixChannel(std::uint8_t from, std::uint8_t to, float t)
{
    // The difference is signed, so fading down works: 200 to 100 at 0.25 gives 175.
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}
} // namespace

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color)
{
    return makeInitialized<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color)
{
    end_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getColor();
    }
}

void TintTo::update(float t)
{
    if (!target_) {
        return;
    }
    // Sets the end colour exactly; a t above 1 would overshoot it.
    if (t >= 1) {
        target_->setColor(end_);
        return;
    }
    target_->setColor(
        {mixChannel(start_.r, end_.r, t), mixChannel(start_.g, end_.g, t), mixChannel(start_.b, end_.b, t)});
}

} // namespace eng
