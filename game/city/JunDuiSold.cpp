/*
 * Creates army list units, handing each out in a RefPtr.
 */
#include "game/city/JunDuiSold.h"

eng::RefPtr<JunDuiSold> JunDuiSold::create(int kind, int level)
{
    return eng::RefPtr<JunDuiSold>(new JunDuiSold(kind, level));
}
