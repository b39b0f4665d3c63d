/*
 * Creates a deploy card and hands it over in a RefPtr.
 */
#include "game/battle/XSold.h"

eng::RefPtr<XSold> XSold::create(int kind, int level)
{
    return eng::RefPtr<XSold>(new XSold(kind, level));
}
