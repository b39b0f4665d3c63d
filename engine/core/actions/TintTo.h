#pragma once

#include "engine/base/Color.h"
#include "engine/core/actions/Action.h"

namespace eng {

// Changes the target's colour to another one.
class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B start_;
    Color3B end_;
};

} // namespace eng
