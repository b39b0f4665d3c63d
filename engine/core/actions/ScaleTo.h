#pragma once

#include "engine/core/actions/Action.h"

namespace eng {

// Scales the target to a uniform scale or to separate x and y scales.
class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1;
    float startY_ = 1;
    float endX_ = 1;
    float endY_ = 1;
};

} // namespace eng
