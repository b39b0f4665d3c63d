/*
 * Holds one player's values in memory: plain numbers and a name, plus lists that arrive as comma
 * text and are kept as numbers. Setters store what they are given without range checks, and no
 * setter adjusts another field. Saving is a separate step, so a caller that changes a value here
 * must also write its column for the change to last.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <string>

// The player's row 1 of table user, in memory. Setters change only this
// object; the database is written separately through SqliteData.
class Player : public eng::Ref {
public:
    // Until the setters have run, the numbers are 0 and the name and lists are empty.
    static eng::RefPtr<Player> create();
    bool init();
    ~Player() override;

    // Only the in-memory id; PlayerRowWriter updates the row with id 1 whatever this holds.
    [[nodiscard]] int get_id() const { return id; }
    void set_id(int value) { id = value; }
    [[nodiscard]] std::string get_name() const { return name; }
    void set_name(const std::string& value) { name = value; }
    [[nodiscard]] int get_lev() const { return lev; }
    void set_lev(int value) { lev = value; }
    [[nodiscard]] int get_exp() const { return exp; }
    void set_exp(int value) { exp = value; }
    [[nodiscard]] int get_gold() const { return gold; }
    void set_gold(int value) { gold = value; }
    [[nodiscard]] int get_rmb() const { return rmb; }
    void set_rmb(int value) { rmb = value; }
    [[nodiscard]] int get_stone() const { return stone; }
    void set_stone(int value) { stone = value; }
    [[nodiscard]] int get_tfwnum() const { return tfwnum; }
    void set_tfwnum(int value) { tfwnum = value; }
    [[nodiscard]] int get_vip() const { return vip; }
    void set_vip(int value) { vip = value; }
    [[nodiscard]] int get_zhangjie_num() const { return zhangjie_num; }
    void set_zhangjie_num(int value) { zhangjie_num = value; }
    [[nodiscard]] int get_guanka_num() const { return guanka_num; }
    void set_guanka_num(int value) { guanka_num = value; }
    [[nodiscard]] int get_huoli() const { return huoli; }
    void set_huoli(int value) { huoli = value; }
    [[nodiscard]] int get_touxiang_id() const { return touxiang_id; }
    void set_touxiang_id(int value) { touxiang_id = value; }

    // The list setters take a column's comma text; the getters return copies.
    void set_haved_sold(const std::string& text);
    // Since this is a copy, changing the result leaves the player as it was. Take it into a local
    // before iterating, because begin and end from two calls would belong to different vectors. To
    // change one element, build the text with MySelfFunction::valueVector_to_string and its
    // replace_index, then pass that to the setter.
    [[nodiscard]] eng::ValueVector get_haved_sold() const { return haved_sold; }
    void set_haved_hero(const std::string& text);
    [[nodiscard]] eng::ValueVector get_haved_hero() const { return haved_hero; }
    void set_ishave_hero(const std::string& text);
    [[nodiscard]] eng::ValueVector get_ishave_hero() const { return ishave_hero; }
    void set_hero_stop_time(const std::string& text);
    [[nodiscard]] eng::ValueVector get_hero_stop_time() const { return hero_stop_time; }
    void set_hero_skill_id(const std::string& text);
    [[nodiscard]] eng::ValueVector get_hero_skill_id() const { return hero_skill_id; }
    void set_hero_skill_start_level(const std::string& text);
    [[nodiscard]] eng::ValueVector get_hero_skill_start_level() const { return hero_skill_start_level; }
    void set_currentEnergy(const std::string& text);
    [[nodiscard]] eng::ValueVector get_currentEnergy() const { return currentEnergy; }
    void set_heroday(const std::string& text);
    [[nodiscard]] eng::ValueVector get_heroday() const { return heroday; }

private:
    int id = 0;
    std::string name;
    int lev = 0;
    int exp = 0;
    int gold = 0;
    int rmb = 0;
    int stone = 0;
    int tfwnum = 0;
    int vip = 0;
    int zhangjie_num = 0;
    int guanka_num = 0;
    int huoli = 0;
    int touxiang_id = 0;
    // The lists hold whole numbers stored as doubles. A list has no elements before its setter
    // first runs and at least one afterwards, so a size of 1 may just mean the column was empty.
    // No code here keeps the lists at equal lengths; check an index against the list it is used
    // on.
    eng::ValueVector haved_sold;
    eng::ValueVector haved_hero;
    eng::ValueVector ishave_hero;
    eng::ValueVector hero_stop_time;
    eng::ValueVector hero_skill_id;
    eng::ValueVector hero_skill_start_level;
    eng::ValueVector currentEnergy;
    eng::ValueVector heroday;
};

// The current player record: replaced each time row 1 is loaded, handed to
// every screen the main city opens. Main thread only.
extern eng::RefPtr<Player> player_sqlite;
