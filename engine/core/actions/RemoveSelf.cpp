/*
 * Detaches the target as the last thing update() does, and only if it has a parent.
 */
#include "engine/core/actions/RemoveSelf.h"

#include "engine/core/Node.h"

namespace eng {

RefPtr<RemoveSelf> RemoveSelf::create()
{
    return makeInitialized<RemoveSelf>();
}

void RemoveSelf::update(float t)
{
    if (target_ && target_->getParent()) {
        target_->removeFromParentAndCleanup(true);
    }
}

} // namespace eng
