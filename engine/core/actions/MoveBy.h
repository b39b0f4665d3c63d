#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/actions/Action.h"

namespace eng {

// Moves the target by an offset. Movement that others give the target meanwhile
// (another MoveBy in a Spawn, the game itself) is kept, not overwritten.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_; // where this action last put the target
};

} // namespace eng
