#pragma once

#include "engine/core/actions/FadeTo.h"

namespace eng {

// Fades the target out to full transparency, from its opacity when the action starts.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    bool init(float duration);
};

} // namespace eng
