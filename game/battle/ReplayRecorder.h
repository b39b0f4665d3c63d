#pragma once

#include "game/battle/BattleReplay.h"

#include <optional>
#include <string>

class FightScene;

// Records every battle from its fight button to its end: the loadout, the
// draws, and each touch and Back release with the battle step it came before.
// The last decided battle's replay can be saved from the result layer.
class ReplayRecorder {
public:
    // The battle's clocks have started: recording begins (unless a replay is playing).
    static void begin(const FightScene& battle);
    // The battle is decided: its replay is finished and kept as the last one.
    static void end(const FightScene& battle);
    // The battle goes without a result (left through the pause dialog): nothing is kept of it.
    static void abandon(const FightScene& battle);
    // While a replay plays nothing is recorded.
    static void set_enabled(bool enabled);

    [[nodiscard]] static const BattleReplay* last();
    // Writes the last replay to the writable directory's "replays" folder; its path, or none.
    static std::optional<std::string> save_last();
    // --seed of the run, kept in the replays (-1: the clock).
    static void set_seed(long long seed);
};
