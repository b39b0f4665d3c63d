/*
 * Hands out each new level army already held by a reference-counted pointer.
 */
#include "game/battle/GuanKa.h"

eng::RefPtr<GuanKa> GuanKa::create()
{
    return eng::RefPtr<GuanKa>(new GuanKa());
}
