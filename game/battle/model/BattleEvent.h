#pragma once

// What a step of the rules found, for the scene to show and act on.
struct BattleEvent {
    enum class Kind {
        Met,         // unit has an enemy unit (other) within reach
        WallReached, // unit stands at the enemy's wall (other is the wall's unit)
    };
    Kind kind = Kind::Met;
    int unit = -1;
    int other = -1;

    bool operator==(const BattleEvent&) const = default;
};
