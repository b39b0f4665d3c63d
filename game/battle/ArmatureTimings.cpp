/*
 * Copies the movements one to one, in the order the data lists them; durations, frame rates and
 * event frames are taken over as they stand, with no conversion between seconds and frames.
 */
#include "game/battle/ArmatureTimings.h"

MotionSet timings_of(const eng::ArmatureData& data)
{
    MotionSet set;
    set.reserve(data.movements().size());
    for (const eng::ArmatureData::Movement& m : data.movements()) {
        MotionTiming timing;
        timing.name = m.name;
        timing.duration = m.duration;
        timing.frame_rate = m.frameRate;
        timing.loop = m.loop;
        timing.events.reserve(m.events.size());
        for (const eng::ArmatureData::FrameEvent& e : m.events) {
            timing.events.push_back({e.frame, e.name});
        }
        set.push_back(std::move(timing));
    }
    return set;
}
