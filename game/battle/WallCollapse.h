#pragma once

class FightScene;

// A city wall that falls shows it: the field turns to it, the wall shakes,
// sinks and darkens, and the fall rumbles.
class WallCollapse {
public:
    static constexpr float kSeconds = 1.6f;
    // side: 0 the player's wall, 1 the enemy's.
    static void play(FightScene& battle, int side);
};
