/*
 * A FadeTo with its end opacity fixed at 255, fully opaque.
 */
#include "engine/core/actions/FadeIn.h"

namespace eng {

RefPtr<FadeIn> FadeIn::create(float duration)
{
    return makeInitialized<FadeIn>(duration);
}

bool FadeIn::init(float duration)
{
    return FadeTo::init(duration, 255);
}

} // namespace eng
