#include "game/battle/model/Movement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

float distance(float ax, float ay, float bx, float by)
{
    return std::hypot(ax - bx, ay - by);
}

} // namespace

bool Movement::start(ModelUnit& unit, int u, float goal_x, float goal_y, float duration, float rate)
{
    if (!std::isfinite(duration) || duration < 0 || !std::isfinite(goal_x) || !std::isfinite(goal_y)) {
        return false;
    }
    Walk& w = walk_at(u);
    w.from_x = unit.x;
    w.from_y = unit.y;
    w.goal_x = goal_x;
    w.goal_y = goal_y;
    // A walk of no time still takes a step to arrive, and dividing by it must stay defined.
    w.duration = duration <= 0 ? std::numeric_limits<float>::epsilon() : duration;
    w.elapsed = 0;
    w.rate = std::isfinite(rate) && rate > 0 ? rate : 0;
    w.set_out = false;
    w.on = true;
    return true;
}

void Movement::change_speed(ModelUnit& unit, int u, int old_speed, int new_speed)
{
    const Walk w = walk(u);
    if (old_speed == new_speed) {
        return;
    }
    if (old_speed > 0) {
        if (!w.on) {
            return; // it has arrived, or its walk was taken away
        }
        const float left = w.duration - w.elapsed;
        if (left <= 0) {
            return;
        }
        start(unit, u, w.goal_x, w.goal_y, left,
              w.rate * static_cast<float>(new_speed) / static_cast<float>(old_speed));
        return;
    }
    // It stood still, so there is no rate to scale: it walks on towards its goal at the new speed.
    if (!w.on && !arrived(w)) {
        return;
    }
    const float way = distance(unit.x, unit.y, w.goal_x, w.goal_y);
    if (way <= 0) {
        return;
    }
    start(unit, u, w.goal_x, w.goal_y, way / static_cast<float>(new_speed), 1);
}

void Movement::knock_back(ModelUnit& unit, int u, int distance_px, int speed)
{
    const Walk w = walk(u);
    const float to_x =
        unit.side == 0 ? unit.x - static_cast<float>(distance_px) : unit.x + static_cast<float>(distance_px);
    if (!w.on && !arrived(w)) {
        unit.x = to_x;
        return;
    }
    // The walk goes on from the new place at the pace it had: a move runs from where it started.
    const float left = w.duration - w.elapsed;
    const float ahead = distance(unit.x, unit.y, w.goal_x, w.goal_y);
    const float pace = left > 0 && ahead > 0 ? ahead / left : static_cast<float>(speed);
    unit.x = to_x;
    const float way = distance(unit.x, unit.y, w.goal_x, w.goal_y);
    if (pace > 0 && way > 0) {
        start(unit, u, w.goal_x, w.goal_y, way / pace, w.rate);
    }
}

const std::vector<int>& Movement::step(std::vector<ModelUnit>& units, float dt)
{
    placed_.clear();
    for (std::size_t u = 0; u < walks_.size(); ++u) {
        Walk& w = walks_[u];
        if (!w.on || stopped_[u] != 0 || w.rate <= 0) {
            continue;
        }
        if (!w.set_out) {
            w.set_out = true;
        } else {
            w.elapsed += dt * w.rate;
        }
        // The same arithmetic as a move between two points: from + (goal - from) * t.
        const float t = std::clamp(w.elapsed / w.duration, 0.0f, 1.0f);
        ModelUnit& unit = units[u];
        if (t >= 1) {
            unit.x = w.goal_x;
            unit.y = w.goal_y;
        } else {
            unit.x = w.from_x + (w.goal_x - w.from_x) * t;
            unit.y = w.from_y + (w.goal_y - w.from_y) * t;
        }
        if (arrived(w)) {
            w.on = false;
        }
        placed_.push_back(static_cast<int>(u));
    }
    return placed_;
}
