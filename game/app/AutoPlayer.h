#pragma once

#include "engine/base/Geometry.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>

class FightScene;
class MainCityScreen;

namespace game {

// A scripted player for the whole loop: from the city it opens the campaign
// map, chooses the frontier level, fills the loadout, presses fight, drags
// cards onto lanes and, after the result, touches to return. It acts through
// touches only, injected into the event dispatcher once a frame, and reads
// the screens just to decide where to touch. After each battle it prints one
// line; after the last one it ends the game.
class AutoPlayer {
public:
    // A battle still undecided after this many battle seconds ends the run.
    static constexpr int kStalledSeconds = 1200;

    explicit AutoPlayer(int battles, std::function<void(const std::string&)> report = {});
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Starts following the frames.
    void start();
    void update(float dt);

    [[nodiscard]] int battles_played() const { return played; }
    [[nodiscard]] int battles_won() const { return won; }

private:
    enum class Step { City, Map, Loadout, Battle, Result, Done };
    struct Touch {
        enum class Kind { Down, Move, Up } kind;
        eng::Vec2 point;
    };

    void tap(eng::Vec2 point);
    void drag(eng::Vec2 from, eng::Vec2 to);
    void play_city(MainCityScreen& city);
    void play_map();
    void play_loadout();
    void play_battle(FightScene& battle);
    void finish_battle(FightScene& battle);
    void say(const std::string& line);
    [[nodiscard]] static int busiest_lane(const FightScene& battle);

    int wanted;
    int played = 0;
    int won = 0;
    Step step = Step::City;
    std::deque<Touch> touches;
    int wait_frames = 0;
    int idle_frames = 0;
    int machines = 0;
    int lane_turn = 0;
    int result_tries = 0;
    int chapter = 0;
    int level = 0;
    std::chrono::steady_clock::time_point battle_started;
    std::function<void(const std::string&)> report;
    bool started = false;
};

} // namespace game
