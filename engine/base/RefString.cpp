/*
 * Moves the text through init(), which accepts any string, so create() returns an object even for
 * empty text.
 */
#include "engine/base/RefString.h"

namespace eng {

RefPtr<RefString> RefString::create(std::string text)
{
    return makeInitialized<RefString>(std::move(text));
}

bool RefString::init(std::string text)
{
    text_ = std::move(text);
    return true;
}

} // namespace eng
