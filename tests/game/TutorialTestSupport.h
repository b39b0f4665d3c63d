#pragma once

#include "game/tutorial/Teach.h"

namespace tutorial_testing {

// For tests about other things than the tutorial: every lesson of the
// registry the current writable directory sees is already learnt.
inline void complete_lessons()
{
    Teach* teach = Teach::getIstance();
    for (size_t i = 0; i < teach->entry_count(); ++i) {
        teach->modify_is_use_vector(static_cast<int>(i));
    }
}

} // namespace tutorial_testing
