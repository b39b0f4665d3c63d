/*
 * Builds tutorial steps and logs each call that reads is_chubing_in.
 */
#include "game/tutorial/FlowMe.h"

#include "engine/base/Log.h"

eng::RefPtr<FlowMe> FlowMe::create()
{
    return eng::makeInitialized<FlowMe>();
}

int FlowMe::get_is_chubing_in() const
{
    eng::log("in get_is_chubing_in");
    return is_chubing_in;
}
