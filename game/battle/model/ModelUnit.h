#pragma once

// What the battle's rules know of one unit on the field: where it stands, its
// lane and side, its reach, and the flags that decide whether it looks for a fight.
// The box is the body's extent relative to its position, taken from the armature
// data when the unit is placed (the reach is that box stretched towards the enemy).
struct ModelUnit {
    static constexpr int kWall = 3;
    static constexpr int kHero = 2;

    int side = 0; // 0 player, 1 enemy
    int lane = 0; // 1..4; a city wall stands on lane 100
    int kind = 0; // the unit kind: 0/1 soldiers, 2 hero, 3 city wall, 5 building
    int soldid = 0;
    int range = 0;
    float x = 0;
    float y = 0;
    float box_dx = 0;
    float box_dy = 0;
    float box_w = 0;
    float box_h = 0;
    bool has_body = false;
    bool dead = false;
    bool in_air = false;
    bool engaged = false;
    bool at_wall = false;
    // What the effect clock's triggers look at.
    bool arrived = false; // past the middle of the map
    int hit_times = 0;
    int xiangyu_cishu = 0;

    // Where the unit counts as standing when an enemy looks for it: the wide heroes'
    // bodies reach behind their anchor.
    [[nodiscard]] float meeting_x() const
    {
        if (soldid == 401) {
            return x - 100;
        }
        if (soldid == 405) {
            return x - 200;
        }
        return x;
    }
};
