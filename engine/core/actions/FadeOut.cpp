/*
 * A FadeTo with its end opacity fixed at 0; FadeTo reads the start.
 */
#include "engine/core/actions/FadeOut.h"

namespace eng {

RefPtr<FadeOut> FadeOut::create(float duration)
{
    return makeInitialized<FadeOut>(duration);
}

bool FadeOut::init(float duration)
{
    return FadeTo::init(duration, 0);
}

} // namespace eng
