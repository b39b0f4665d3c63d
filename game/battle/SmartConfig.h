#pragma once

#include "engine/base/Ref.h"
#include "game/battle/model/Commander.h"
#include "game/units/Sold.h"

#include <string>
#include <vector>

// The enemy commander's settings for one battle, read from its file, and the
// commander that runs on them: its thresholds (used up by writing "-1" into an
// entry), the lane weight tables and the unit types it may send at this point of
// the campaign. The thresholds are fresh for every battle because every battle
// scene reads its own copy.
class SmartConfig {
public:
    explicit SmartConfig(const std::string& path);

    // The pool: every type unlocked before the level (chapter, level) plus the
    // first type that unlocks there or later.
    void create_emery_sold_zn_vector(int zhangjie, int guanka);
    // A unit id of the pool, uniformly; -1 when the pool is empty.
    int create_which_zn_sold();
    // A lane 1..4 from one of the three weight tables, the table drawn uniformly.
    int create_which_diffichult();

    [[nodiscard]] Commander& commander() { return commander_; }

    // clang-format off
    [[nodiscard]] int get_nextChubingTime() const { return commander_.settings.next_reinforcement; }
    void set_nextChubingTime(int v) { commander_.settings.next_reinforcement = v; }
    [[nodiscard]] int get_chubingSepTime() const { return commander_.settings.reinforcement_period; }
    [[nodiscard]] int get_firstChubingTime() const { return commander_.settings.first_deployment_after; }
    void set_firstChubingTime(int v) { commander_.settings.first_deployment_after = v; }
    [[nodiscard]] int get_enemySoldNum() const { return commander_.settings.enemy_soldier_cap; }
    void set_enemySoldNum(int v) { commander_.settings.enemy_soldier_cap = v; }

    [[nodiscard]] std::vector<std::string> get_liangcaoMachineNum() const { return texts(commander_.settings.machine_counts); }
    void set_liaocaoMachineNum(const std::string& text, int index) { set_entry(commander_.settings.machine_counts, text, index); }
    [[nodiscard]] std::vector<std::string> get_liaogcaoNum() const { return liaogcaoNum; }
    void set_liaocaoNum(const std::string& text, int index) { set_entry(liaogcaoNum, text, index); }
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line_one() const { return get_fangyutaHP_line(1); }
    void set_fangyutaHp_line_one(const std::string& text, int index) { set_fangyutaHp_line(1, text, index); }
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line_two() const { return get_fangyutaHP_line(2); }
    void set_fangyutaHp_line_two(const std::string& text, int index) { set_fangyutaHp_line(2, text, index); }
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line_three() const { return get_fangyutaHP_line(3); }
    void set_fangyutaHp_line_three(const std::string& text, int index) { set_fangyutaHp_line(3, text, index); }
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line_four() const { return get_fangyutaHP_line(4); }
    void set_fangyutaHp_line_four(const std::string& text, int index) { set_fangyutaHp_line(4, text, index); }
    [[nodiscard]] std::vector<std::string> get_playerCityHp() const { return playerCityHp; }
    [[nodiscard]] std::vector<std::string> get_enemyCityHp() const { return texts(commander_.settings.enemy_city_thresholds); }
    void set_enemyCityHp(const std::string& text, int index) { set_entry(commander_.settings.enemy_city_thresholds, text, index); }
    [[nodiscard]] std::vector<std::string> get_xLinePlayerSoldNum() const { return texts(commander_.settings.crowding_thresholds); }
    [[nodiscard]] std::vector<std::string> get_fightTime() const { return fightTime; }
    [[nodiscard]] std::vector<std::string> get_difficultOneJl() const { return difficultOneJl; }
    [[nodiscard]] std::vector<std::string> get_difficultTwoJl() const { return difficultTwoJl; }
    [[nodiscard]] std::vector<std::string> get_difficultThreeJl() const { return difficultThreeJl; }
    [[nodiscard]] std::vector<std::string> get_guankaDuiYingSold() const { return guankaDuiYingSold; }
    [[nodiscard]] std::vector<std::string> get_SoldDuiYingGuanka() const { return SoldDuiYingGuanka; }
    [[nodiscard]] std::vector<eng::RefPtr<Sold>> get_emery_sold_zn_vector() const { return emery_sold_zn_vector; }
    // clang-format on

    // The tower thresholds of lane 1..4; nothing for another lane.
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line(int lane) const;
    void set_fangyutaHp_line(int lane, const std::string& text, int index);

private:
    [[nodiscard]] static std::vector<std::string> texts(const std::vector<int>& numbers);
    static void set_entry(std::vector<int>& list, const std::string& text, int index);
    static void set_entry(std::vector<std::string>& list, const std::string& text, int index);

    std::string json_path;
    std::vector<std::string> liaogcaoNum;
    std::vector<std::string> playerCityHp;
    std::vector<std::string> fightTime;
    std::vector<std::string> difficultOneJl;
    std::vector<std::string> difficultTwoJl;
    std::vector<std::string> difficultThreeJl;
    std::vector<std::string> guankaDuiYingSold;
    std::vector<std::string> SoldDuiYingGuanka;
    std::vector<eng::RefPtr<Sold>> emery_sold_zn_vector;
    Commander commander_;
};
