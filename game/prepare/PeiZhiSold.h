/*
 * Holds what the loadout shows and remembers about one unit: its definition, texts, picture names
 * and positions. The fields are plain storage set one by one from outside, and no setter updates
 * another field. Only set_the_sold does more: it builds a new Sold and reads the stored skill
 * level for a hero.
 */
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/units/Sold.h"

#include <string>

// One entry of the loadout's lists, or one of its slots.
class PeiZhiSold : public eng::Ref {
public:
    static eng::RefPtr<PeiZhiSold> create(int pos_xia);

    // clang-format off
    [[nodiscard]] Sold* get_the_sold() const { return the_sold.get(); }
    // A new definition of that kind (0 soldier, 2 hero, 5 building), filled from the catalogue.
    void set_the_sold(int kind, int id);
    [[nodiscard]] int get_sold_id() const { return sold_id; }
    // Stores the number alone; the definition changes only through set_the_sold, so both calls are
    // needed to keep the two in step.
    void set_sold_id(int v) { sold_id = v; }
    [[nodiscard]] int get_sold_skill_start_level() const { return sold_skill_start_level; }
    // Call this before set_the_sold with kind 2: the level is read while the definition is built,
    // and a later change does not reach it.
    void set_sold_skill_start_level(int v) { sold_skill_start_level = v; }
    [[nodiscard]] std::string get_danwei_name() const { return danwei_name; }
    void set_danwei_name(const std::string& v) { danwei_name = v; }
    [[nodiscard]] std::string get_describe() const { return describe; }
    void set_describe(const std::string& v) { describe = v; }
    [[nodiscard]] std::string get_sold_peizhi_tubiao() const { return sold_peizhi_tubiao; }
    void set_sold_peizhi_tubiao(const std::string& v) { sold_peizhi_tubiao = v; }
    [[nodiscard]] std::string get_sold_peizhi_tubiao_two() const { return sold_peizhi_tubiao_two; }
    void set_sold_peizhi_tubiao_two(const std::string& v) { sold_peizhi_tubiao_two = v; }
    [[nodiscard]] std::string get_sold_touxiang() const { return sold_touxiang; }
    void set_sold_touxiang(const std::string& v) { sold_touxiang = v; }
    [[nodiscard]] std::string get_hero_skill_tubiao() const { return hero_skill_tubiao; }
    void set_hero_skill_tubiao(const std::string& v) { hero_skill_tubiao = v; }
    [[nodiscard]] int get_pos_xia() const { return pos_xia; }
    void set_pos_xia(int v) { pos_xia = v; }
    [[nodiscard]] int get_pos_shang() const { return pos_shang; }
    void set_pos_shang(int v) { pos_shang = v; }
    [[nodiscard]] eng::Rect get_touFang_rect() const { return touFang_rect; }
    void set_touFang_rect(const eng::Rect& v) { touFang_rect = v; }
    [[nodiscard]] std::string get_yuan_jin() const { return yuan_jin; }
    void set_yuan_jin(const std::string& v) { yuan_jin = v; }
    [[nodiscard]] std::string get_gongfangfu() const { return gongfangfu; }
    void set_gongfangfu(const std::string& v) { gongfangfu = v; }
    // clang-format on

private:
    // Null until set_the_sold runs. Each further call replaces it, so a pointer from get_the_sold
    // should not be kept across one.
    eng::RefPtr<Sold> the_sold;
    int sold_id = -1;
    int sold_skill_start_level = 1;
    std::string danwei_name;
    std::string describe;
    std::string sold_peizhi_tubiao;
    std::string sold_peizhi_tubiao_two;
    std::string sold_touxiang;
    std::string hero_skill_tubiao;
    int pos_xia = -1;
    // Unlike pos_xia, which create fills, this stays -1 until its setter is called.
    int pos_shang = -1;
    eng::Rect touFang_rect;
    std::string yuan_jin;
    std::string gongfangfu;
};
