#pragma once

#include "engine/animdata/ArmatureData.h"
#include "game/battle/model/MotionTiming.h"

// What the battle's rules take from an armature file: each movement's length, pace,
// looping and frame events, so that a unit's clock in the model keeps the picture's time.
MotionSet timings_of(const eng::ArmatureData& data);
