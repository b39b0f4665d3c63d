#pragma once

#include "game/battle/model/ModelUnit.h"

#include <cstddef>
#include <vector>

// How units walk: each walk is a straight move from where the unit set out to a
// goal over a duration, run at a rate (a slowed or hastened walk runs the same
// move slower or faster). A stopped unit keeps its walk and goes on with it from
// where it stands when it is let go. Walk i belongs to unit i of the model.
class Movement {
public:
    struct Walk {
        float from_x = 0;
        float from_y = 0;
        float goal_x = 0;
        float goal_y = 0;
        float duration = 0; // seconds at rate 1
        float elapsed = 0;  // seconds walked, the rate counted in
        float rate = 1;
        bool set_out = false; // the first step after it starts only holds the unit where it set out
        bool on = false;      // not arrived and not taken away
    };

    void add_unit()
    {
        walks_.emplace_back();
        stopped_.push_back(0);
    }

    // Sets the unit walking from where it stands; false (and no walk) for a duration or
    // goal that is not a finite number, as a walk that would never end is no walk.
    bool start(ModelUnit& unit, int u, float goal_x, float goal_y, float duration, float rate = 1);
    // The walk stops for good: the unit stays where it is.
    void take_away(int u) { walk_at(u).on = false; }
    // Held or let go: a held unit does not advance, though its walk goes on existing.
    void stop(int u) { stopped_[index(u)] = 1; }
    void resume(int u) { stopped_[index(u)] = 0; }
    [[nodiscard]] bool stopped(int u) const { return stopped_[index(u)] != 0; }

    // The walk runs at its pace times new_speed / old_speed from where the unit is, or,
    // from a standstill (old_speed 0), anew towards its goal at new_speed.
    void change_speed(ModelUnit& unit, int u, int old_speed, int new_speed);
    // Pushed back by distance from its enemy: its walk goes on from there at the pace it had
    // (speed when the walk had no time left).
    void knock_back(ModelUnit& unit, int u, int distance, int speed);

    // Advances every walking unit by dt; returns the units that were placed.
    const std::vector<int>& step(std::vector<ModelUnit>& units, float dt);

    [[nodiscard]] const Walk& walk(int u) const { return walks_[index(u)]; }
    [[nodiscard]] bool walking(int u) const { return walk(u).on; }
    [[nodiscard]] std::size_t size() const { return walks_.size(); }

    // It ran its whole time: it stands at its goal (or was taken away after it got there).
    [[nodiscard]] static bool arrived(const Walk& w) { return w.set_out && w.elapsed >= w.duration; }

private:
    static std::size_t index(int u) { return static_cast<std::size_t>(u); }
    Walk& walk_at(int u) { return walks_[index(u)]; }

    std::vector<Walk> walks_;
    std::vector<unsigned char> stopped_;
    std::vector<int> placed_;
};
