#pragma once

#include <cstddef>
#include <vector>

// A projectile of a ranged strike: it flies from the attacker to where the target
// stood for a fixed time and lands there, on the frame a timed move of that length
// would end (the frame it is loosed counts no time, each later frame its dt).
struct Projectile {
    enum class Path {
        Straight,
        Arc, // a cubic Bezier whose two control points rise over the middle of the way
    };
    static constexpr float kFlightTime = 0.2f;
    static constexpr float kArcHeight = 200;

    int pairing = -1;
    int attacker = -1;
    float start_x = 0;
    float start_y = 0;
    float end_x = 0;
    float end_y = 0;
    Path path = Path::Straight;
    float elapsed = 0;
    bool first_frame = true;

    // How much of the way is behind it, 0 to 1.
    [[nodiscard]] float progress() const;
    // Where it is now along its path.
    void position(float& x, float& y) const;
};

// The projectiles in flight, each under an id that stays its own until it lands.
class Projectiles {
public:
    struct Landing {
        int id = -1;
        Projectile projectile;
    };

    int launch(const Projectile& projectile);
    // One frame: every projectile flies on; those that landed, in the order they were
    // loosed. A landed id is free for the next launch.
    std::vector<Landing> advance(float dt);
    [[nodiscard]] const Projectile& at(int id) const { return slots_[static_cast<std::size_t>(id)]; }
    // The ids in flight, in the order they were loosed.
    [[nodiscard]] const std::vector<int>& in_flight() const { return order_; }
    // The battle is over: nothing lands any more.
    void clear();

private:
    std::vector<Projectile> slots_;
    std::vector<int> free_;
    std::vector<int> order_;
};
