#pragma once

#include "game/battle/BattleReplay.h"

#include <functional>
#include <string>

// Plays a saved battle again: once the city is up it starts the replay's level
// with its loadout, feeds the recorded draws, puts every recorded touch in
// before the battle step it came before, and at the end prints the result
// line with whether it is the recorded one; then it ends the game. A replay
// of other content says so and is not played.
class ReplayPlayer {
public:
    explicit ReplayPlayer(std::string path, std::function<void(const std::string&)> report = {});
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Reads the file; false (reported) when it is no replay.
    bool start();
    // Whether the battle ended as recorded; valid once the game has ended.
    [[nodiscard]] bool matched() const { return same; }
    [[nodiscard]] bool finished() const { return done; }

private:
    void update();
    void launch();
    void feed(bool paused);
    void finish(const std::string& line, bool as_recorded);
    void say(const std::string& line);

    std::string path;
    std::function<void(const std::string&)> report;
    BattleReplay replay;
    size_t next_event = 0;
    size_t next_draw = 0;
    long long steps = 0;
    bool launched = false;
    bool done = false;
    bool same = false;
    bool started = false;
};
