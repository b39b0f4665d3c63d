/*
 * Wraps a function in an instant action, which calls it from update().
 */
#include "engine/core/actions/CallFunc.h"

#include "engine/base/Log.h"

namespace eng {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function)
{
    return makeInitialized<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function)
{
    // Calling an empty std::function throws, so update() relies on this check.
    if (!function) {
        log("action: CallFunc needs a function");
        return false;
    }
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float t)
{
    function_();
}

} // namespace eng
