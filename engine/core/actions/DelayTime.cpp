/*
 * Builds a pause; initWithDuration() decides whether its length is accepted.
 */
#include "engine/core/actions/DelayTime.h"

namespace eng {

RefPtr<DelayTime> DelayTime::create(float duration)
{
    return makeInitialized<DelayTime>(duration);
}

} // namespace eng
