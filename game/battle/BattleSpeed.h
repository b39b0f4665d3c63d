#pragma once

// How fast battles run: 1, 2 or 3 steps of battle time per frame. The choice is
// the player's setting "battleSpeed" of "data/gameinit.json" (missing: 1).
class BattleSpeed {
public:
    static constexpr int kSlowest = 1;
    static constexpr int kFastest = 3;

    // A speed in range: anything else reads as 1.
    static int valid(int speed);
    static int stored();
    static void store(int speed);
    // The next speed of the HUD button: 1, 2, 3, then 1 again.
    static int next(int speed) { return valid(speed) % kFastest + 1; }
    // Runs the battle's time at the speed (the Director's steps per frame).
    static void apply(int speed);
    [[nodiscard]] static int applied();
};
