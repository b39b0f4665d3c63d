#pragma once

// What a step of the rules found, for the scene to show and act on.
struct BattleEvent {
    enum class Kind {
        Met,         // unit has an enemy unit (other) within reach
        WallReached, // unit stands at the enemy's wall (other is the wall's unit)
        OnHit,       // unit's strike on other landed and other lives: the attacker's on-hit effects apply
        Struck,      // unit was struck by other and has value health left (may be below 0)
        Died,        // unit fell to a strike of other
        WallHit,     // the wall's unit (unit) was struck by other and has value health left
        Result,      // the wall's unit (unit) fell: the battle is over, value is 1 if the player lost
        Spawned,     // unit joined the field
        EffectOn,    // unit's effect entry (other) of kind value was applied
        EffectOff,   // unit's effect entry (other) of kind value was taken back
    };
    Kind kind = Kind::Met;
    int unit = -1;
    int other = -1;
    int value = 0;

    bool operator==(const BattleEvent&) const = default;
};
