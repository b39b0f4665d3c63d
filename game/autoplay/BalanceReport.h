#pragma once

#include <cstdio>
#include <memory>
#include <string>

class FightScene;

namespace game {

// The balance report: one CSV row per battle the scripted player fights, written
// as each battle ends so that a run cut short keeps what it played.
class BalanceReport {
public:
    static constexpr const char* kHeader = "level,chapter,guanka,position,attempt,result,fight_seconds,wall_hp_left,"
                                           "wall_hp_limit,wave_enemies,commander_enemies,provisions_spent,hero_skills";

    // Opens (and empties) the file; false when it cannot be written.
    bool open(const std::string& path);
    [[nodiscard]] bool is_open() const { return file != nullptr; }
    // One row for a decided battle; `attempt` counts the tries at this level in a row (1, 2, ...).
    void add(const FightScene& battle, int attempt);

    // The row text for a decided battle, without the line end.
    static std::string row(const FightScene& battle, int attempt);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file;
};

} // namespace game
