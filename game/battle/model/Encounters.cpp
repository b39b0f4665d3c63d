/*
 * Turns one frame's unit and wall positions into WallReached and Met events. find() first brings
 * the lane lists up to date through sort_lanes(), then puts at_wall() and first_in_reach() to each
 * unit that is free to look. The lists and known_ last from frame to frame and hold unit indices,
 * so the units vector must keep its order and may grow but not shrink between calls. The returned
 * reference is to events_, which the next call clears.
 */
#include "game/battle/model/Encounters.h"

#include <algorithm>
#include <cstddef>

namespace {

bool free_to_look(const ModelUnit& u)
{
    return u.has_body && !u.dead && !u.in_air && !u.engaged && u.kind != ModelUnit::kWall;
}

// Looser than free_to_look: a unit in the air or already in a fight can still be met, though it
// does not look for an enemy itself.
bool can_be_met(const ModelUnit& u)
{
    return u.has_body && !u.dead && u.kind != ModelUnit::kWall;
}

} // namespace

Encounters::Box Encounters::reach_of(const ModelUnit& u)
{
    float x0 = u.x + u.box_dx;
    float w = u.box_w;
    const auto range = static_cast<float>(u.range);
    if (u.side == 0) {
        if (u.soldid == 401) {
            w += range - 100;
        } else if (u.soldid == 405) {
            w += range - 200;
        } else if (u.kind != ModelUnit::kHero) {
            // A side 0 hero other than 401 and 405 gets no range added, so its reach is its body
            // box alone.
            w += range;
        }
    } else {
        x0 -= range;
        w += range;
    }
    const float y0 = u.y + u.box_dy;
    return {x0, y0, x0 + w, y0 + u.box_h};
}

bool Encounters::at_wall(const ModelUnit& u, const ModelWall& w)
{
    const float quarter = 0.25f * w.content_w;
    const auto range = static_cast<float>(u.range);
    // With w.x 1000, content_w 200 and range 100, the face starts at 1050 and a side 0 unit
    // reaches it from x 950 on.
    const float wx = u.side == 0 ? w.x + quarter : w.x - quarter;
    const float px = u.side == 0 ? u.x + range : u.x - range;
    return px >= wx && px <= wx + w.w && u.y >= w.y && u.y <= w.y + w.h;
}

void Encounters::sort_lanes(const std::vector<ModelUnit>& units)
{
    // Each lane keeps last frame's order: units that died drop out, new ones join at
    // the end, and since the fronts move a little a frame the insertion sort that
    // follows does little more than one pass.
    for (auto& side : standing_) {
        for (auto& lane : side) {
            // The test also refreshes x and y, so the sort below works on this frame's places.
            std::erase_if(lane, [&units](Standing& s) {
                const ModelUnit& u = units[static_cast<std::size_t>(s.unit)];
                s.x = u.meeting_x();
                s.y = u.y;
                return !can_be_met(u);
            });
        }
    }
    // Each index is looked at once, so a unit needs its body, side and lane by the first find()
    // that sees it.
    for (std::size_t i = known_; i < units.size(); ++i) {
        const ModelUnit& u = units[i];
        if (can_be_met(u) && (u.side == 0 || u.side == 1) && u.lane >= 1 && u.lane <= kLanes) {
            standing_[u.side][u.lane - 1].push_back({u.meeting_x(), u.y, static_cast<int>(i)});
        }
    }
    known_ = units.size();
    for (auto& side : standing_) {
        for (auto& lane : side) {
            for (std::size_t k = 1; k < lane.size(); ++k) {
                const Standing moving = lane[k];
                std::size_t at = k;
                for (; at > 0 && lane[at - 1].x > moving.x; --at) {
                    lane[at] = lane[at - 1];
                }
                lane[at] = moving;
            }
        }
    }
}

int Encounters::first_in_reach(const ModelUnit& seeker) const
{
    if (seeker.lane < 1 || seeker.lane > kLanes) {
        return -1;
    }
    const std::vector<Standing>& enemies = standing_[seeker.side == 0 ? 1 : 0][seeker.lane - 1];
    const Box reach = reach_of(seeker);
    auto from =
        std::lower_bound(enemies.begin(), enemies.end(), reach.x0, [](const Standing& s, float x) { return s.x < x; });
    int first = -1;
    for (auto it = from; it != enemies.end() && it->x <= reach.x1; ++it) {
        // The lowest index wins, not the nearest: with unit 7 at x 300 and unit 4 at 350 both
        // inside, 4 is met.
        if (reach.contains(it->x, it->y) && (first < 0 || it->unit < first)) {
            first = it->unit;
        }
    }
    return first;
}

const std::vector<BattleEvent>& Encounters::find(const std::vector<ModelUnit>& units,
                                                 const std::vector<ModelWall>& walls)
{
    events_.clear();
    sort_lanes(units);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const ModelUnit& me = units[i];
        if (!free_to_look(me)) {
            continue;
        }
        const int unit = static_cast<int>(i);
        if (!me.at_wall) {
            const int own_wall = me.side == 0 ? 200 : 201;
            for (const ModelWall& w : walls) {
                if (w.soldid != own_wall && at_wall(me, w)) {
                    events_.push_back({BattleEvent::Kind::WallReached, unit, w.unit});
                    break; // one enemy wall
                }
            }
        }
        // Two free units in each other's reach both push a Met, since nothing here marks them
        // engaged.
        if (const int j = first_in_reach(me); j >= 0) {
            events_.push_back({BattleEvent::Kind::Met, unit, j});
        }
    }
    return events_;
}
