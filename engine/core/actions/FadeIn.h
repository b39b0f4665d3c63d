#pragma once

#include "engine/core/actions/FadeTo.h"

namespace eng {

// Fades the target in to full opacity, from its opacity when the action starts.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    bool init(float duration);
};

} // namespace eng
