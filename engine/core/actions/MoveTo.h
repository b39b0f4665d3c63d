#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/actions/Action.h"

namespace eng {

// Moves the target to a position, from wherever it is when the action starts.
class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    [[nodiscard]] const Vec2& getEndPosition() const { return end_; }

private:
    Vec2 start_;
    Vec2 end_;
};

} // namespace eng
