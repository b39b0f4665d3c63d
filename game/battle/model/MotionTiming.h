#pragma once

#include <string>
#include <vector>

// When a unit's movement fires its frame events and ends, as the armature file times
// it: the attack's "hurt" frame is where a strike lands, the end of a movement says
// what the unit does next.
struct MotionTiming {
    struct Event {
        int frame = 0;
        std::string name;
    };
    std::string name;
    int duration = 1; // frames
    float frame_rate = 24;
    bool loop = false;         // what the file says, for a play that does not choose
    std::vector<Event> events; // by frame
};

// Every movement of one armature, in the file's order.
using MotionSet = std::vector<MotionTiming>;
