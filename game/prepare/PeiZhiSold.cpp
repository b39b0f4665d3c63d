/*
 * Creates loadout entries and builds their unit definitions; kind 2 takes the stored skill level,
 * others level 1.
 */
#include "game/prepare/PeiZhiSold.h"

eng::RefPtr<PeiZhiSold> PeiZhiSold::create(int pos_xia)
{
    eng::RefPtr<PeiZhiSold> entry(new PeiZhiSold());
    entry->pos_xia = pos_xia;
    return entry;
}

void PeiZhiSold::set_the_sold(int kind, int id)
{
    the_sold = Sold::create(kind, kind == 2 ? sold_skill_start_level : 1);
    the_sold->create_sold(id);
}
