#pragma once

#include "game/battle/BattleLauncher.h"

#include <string>
#include <vector>

// One battle as it was played: the level, the loadout, the draws and every
// touch with the battle step it came before, so that it can be played again
// to the same end. Steps are the battle's fixed 1/60 s steps from the fight
// button on. Saved as a small JSON file.
struct BattleReplay {
    static constexpr int kFormat = 1;
    // More draws than a battle of many hours makes: a file claiming more is refused.
    static constexpr size_t kMaxDraws = 10'000'000;

    enum class Kind { Down = 0, Move = 1, Up = 2, Cancel = 3, Back = 4 };
    struct Event {
        long long step = 0; // steps of the battle run before it
        Kind kind = Kind::Down;
        int id = 0;
        float x = 0;
        float y = 0;
    };

    std::string content; // what the battle's documents were: content_version()
    int chapter = 1;
    int level = 1;
    BattleLauncher::Loadout loadout;
    long long seed = -1;          // --seed of the run, -1 when the draws followed the clock
    std::vector<long long> draws; // the seed of every draw, in order
    std::vector<Event> events;
    // The tutorial's lessons the player had completed: the battle's guide depends on them.
    std::vector<int> lessons_done;
    // How it ended.
    bool decided = false;
    bool won = false;
    int fight_second = 0;
    long long steps = 0;

    // "replay: level 1-2 win fight_second 126"
    [[nodiscard]] std::string result_line() const;

    [[nodiscard]] std::string to_json() const;
    // False (with the reason) for a file that is not a replay of this format.
    static bool from_json(const std::string& text, BattleReplay& out, std::string& error);
    bool save(const std::string& path) const;
    static bool load(const std::string& path, BattleReplay& out, std::string& error);

    // A fingerprint of the documents that decide how a battle of (chapter, level) goes:
    // a replay made with other ones would play another battle.
    static std::string content_version(int chapter, int level);
};
