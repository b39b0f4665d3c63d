/*
 * Turns the state of a decided battle into one line of text and appends it to a file kept open
 * between battles. Until open has succeeded, add returns at once, so it can be called after a
 * battle whether or not a report is wanted.
 */
#include "game/autoplay/BalanceReport.h"

#include "engine/base/Log.h"
#include "game/battle/FightScene.h"

namespace game {

bool BalanceReport::open(const std::string& path)
{
    file.reset(std::fopen(path.c_str(), "w"));
    if (!file) {
        eng::log("balance report: cannot write %s", path.c_str());
        return false;
    }
    std::fprintf(file.get(), "%s\n", kHeader);
    std::fflush(file.get());
    return true;
}

std::string BalanceReport::row(const FightScene& battle, int attempt)
{
    int wall = 0;
    int wall_limit = 0;
    // The first unit with id 200 supplies both wall figures, and without one both stay 0. A wall
    // marked dead counts as 0 whatever its hit points say.
    for (const auto& unit : battle.get_fight_sold_vector()) {
        if (unit->get_soldid() == 200) {
            wall = unit->get_yes_dead_no() == 1 ? 0 : std::max(unit->get_hp(), 0);
            wall_limit = unit->get_hp_limit();
            break;
        }
    }
    const int c = FightScene::zhangjie;
    const int l = FightScene::guanka;
    // The fields must keep the order of kHeader. Chapter 2, level 3 begins the row with
    // "2-3,2,3,".
    return std::to_string(c) + "-" + std::to_string(l) + "," + std::to_string(c) + "," + std::to_string(l) + "," +
           std::to_string(FightScene::level_number()) + "," + std::to_string(attempt) + "," +
           (battle.get_is_lose() == 0 ? "win" : "lose") + "," + std::to_string(battle.get_fight_second()) + "," +
           std::to_string(wall) + "," + std::to_string(wall_limit) + "," +
           std::to_string(battle.get_wave_enemies_placed()) + "," +
           std::to_string(battle.get_commander_enemies_placed()) + "," + std::to_string(battle.get_liangcao_spent()) +
           "," + std::to_string(battle.get_hero_skills_cast());
}

void BalanceReport::add(const FightScene& battle, int attempt)
{
    if (!file) {
        return;
    }
    std::fprintf(file.get(), "%s\n", row(battle, attempt).c_str());
    std::fflush(file.get());
}

} // namespace game
