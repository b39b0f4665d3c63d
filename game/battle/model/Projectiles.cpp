/*
 * Flies shots from start to end over a fixed time and reports those that arrive. launch copies a
 * shot into a slot whose index is its id, advance moves the clocks and frees the slots of landed
 * shots, and order_ keeps the launch order that slot reuse would lose.
 */
#include "game/battle/model/Projectiles.h"

#include <algorithm>

float Projectile::progress() const
{
    return std::clamp(elapsed / kFlightTime, 0.0f, 1.0f);
}

void Projectile::position(float& x, float& y) const
{
    const float t = progress();
    // Ends exactly on the target, free of rounding.
    if (t >= 1) {
        x = end_x;
        y = end_y;
        return;
    }
    if (path == Path::Straight) {
        x = start_x + (end_x - start_x) * t;
        y = start_y + (end_y - start_y) * t;
        return;
    }
    // The arc is drawn with the same arithmetic as the engine's Bezier move, term for term.
    const float control_x = start_x + (end_x - start_x) / 2;
    // Both control points coincide, so a flight between two points at height 0 peaks at 150, not
    // 200.
    const float control_y = end_y + kArcHeight;
    const float u = 1 - t;
    x = start_x * (u * u * u) + control_x * (3 * u * u * t) + control_x * (3 * u * t * t) + end_x * (t * t * t);
    y = start_y * (u * u * u) + control_y * (3 * u * u * t) + control_y * (3 * u * t * t) + end_y * (t * t * t);
}

int Projectiles::launch(const Projectile& projectile)
{
    int id = 0;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Projectile& slot = slots_[static_cast<std::size_t>(id)];
    slot = projectile;
    slot.elapsed = 0;
    slot.first_frame = true;
    order_.push_back(id);
    return id;
}

std::vector<Projectiles::Landing> Projectiles::advance(float dt)
{
    std::vector<Landing> landed;
    for (const int id : order_) {
        Projectile& p = slots_[static_cast<std::size_t>(id)];
        // With dt 0.1 the first call adds nothing and the third one lands the shot.
        if (p.first_frame) {
            p.first_frame = false;
        } else {
            p.elapsed += dt;
        }
        if (p.progress() >= 1) {
            // The landing holds a copy, since the next launch may overwrite the slot.
            landed.push_back({id, p});
        }
    }
    if (!landed.empty()) {
        std::erase_if(order_, [this](int id) { return slots_[static_cast<std::size_t>(id)].progress() >= 1; });
        for (const Landing& l : landed) {
            free_.push_back(l.id);
        }
    }
    return landed;
}

void Projectiles::clear()
{
    slots_.clear();
    free_.clear();
    order_.clear();
}
