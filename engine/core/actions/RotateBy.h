#pragma once

#include "engine/core/actions/Action.h"

namespace eng {

// Turns the target by an angle in degrees (clockwise when positive). Like MoveBy,
// it keeps the turning that others give the target meanwhile.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0;
    float start_ = 0;
    float previous_ = 0;
};

} // namespace eng
