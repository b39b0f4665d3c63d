#pragma once

#include "engine/base/Ref.h"
#include "game/units/Sold.h"

#include <string>
#include <vector>

// The enemy commander's settings for one battle: its thresholds (used up by
// writing "-1" into an entry), the lane weight tables and the unit types it
// may send at this point of the campaign. The thresholds are fresh for every
// battle because every battle scene reads its own copy.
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

    // clang-format off
    [[nodiscard]] int get_nextChubingTime() const { return nextChubingTime; }
    void set_nextChubingTime(int v) { nextChubingTime = v; }
    [[nodiscard]] int get_chubingSepTime() const { return chubingSepTime; }
    [[nodiscard]] int get_firstChubingTime() const { return firstChubingTime; }
    void set_firstChubingTime(int v) { firstChubingTime = v; }
    [[nodiscard]] int get_enemySoldNum() const { return enemySoldNum; }
    void set_enemySoldNum(int v) { enemySoldNum = v; }

    [[nodiscard]] std::vector<std::string> get_liangcaoMachineNum() const { return liangcaoMachineNum; }
    void set_liaocaoMachineNum(const std::string& text, int index) { set_entry(liangcaoMachineNum, text, index); }
    [[nodiscard]] std::vector<std::string> get_liaogcaoNum() const { return liaogcaoNum; }
    void set_liaocaoNum(const std::string& text, int index) { set_entry(liaogcaoNum, text, index); }
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line_one() const { return fangyutaHP_line_one; }
    void set_fangyutaHp_line_one(const std::string& text, int index) { set_entry(fangyutaHP_line_one, text, index); }
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line_two() const { return fangyutaHP_line_two; }
    void set_fangyutaHp_line_two(const std::string& text, int index) { set_entry(fangyutaHP_line_two, text, index); }
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line_three() const { return fangyutaHP_line_three; }
    void set_fangyutaHp_line_three(const std::string& text, int index) { set_entry(fangyutaHP_line_three, text, index); }
    [[nodiscard]] std::vector<std::string> get_fangyutaHP_line_four() const { return fangyutaHP_line_four; }
    void set_fangyutaHp_line_four(const std::string& text, int index) { set_entry(fangyutaHP_line_four, text, index); }
    [[nodiscard]] std::vector<std::string> get_playerCityHp() const { return playerCityHp; }
    [[nodiscard]] std::vector<std::string> get_enemyCityHp() const { return enemyCityHp; }
    void set_enemyCityHp(const std::string& text, int index) { set_entry(enemyCityHp, text, index); }
    [[nodiscard]] std::vector<std::string> get_xLinePlayerSoldNum() const { return xLinePlayerSoldNum; }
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
    void set_entry(std::vector<std::string>& list, const std::string& text, int index);
    // The weights of a lane table, or empty when the table cannot be used as one.
    [[nodiscard]] static std::vector<int> lane_weights(const std::vector<std::string>& table);

    std::string json_path;
    int nextChubingTime = 10;
    int chubingSepTime = 40;
    int firstChubingTime = 0;
    std::vector<std::string> liangcaoMachineNum;
    std::vector<std::string> liaogcaoNum;
    std::vector<std::string> fangyutaHP_line_one;
    std::vector<std::string> fangyutaHP_line_two;
    std::vector<std::string> fangyutaHP_line_three;
    std::vector<std::string> fangyutaHP_line_four;
    std::vector<std::string> playerCityHp;
    std::vector<std::string> enemyCityHp;
    std::vector<std::string> xLinePlayerSoldNum;
    int enemySoldNum = 0;
    std::vector<std::string> fightTime;
    std::vector<std::string> difficultOneJl;
    std::vector<std::string> difficultTwoJl;
    std::vector<std::string> difficultThreeJl;
    std::vector<std::string> guankaDuiYingSold;
    std::vector<std::string> SoldDuiYingGuanka;
    std::vector<eng::RefPtr<Sold>> emery_sold_zn_vector;
};
