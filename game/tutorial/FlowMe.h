/*
 * Holds the data of one tutorial step and decides nothing itself. LayerFlowMe::read_flowMe_json
 * fills each step from its script entry, and the layer then reads the getters while it shows,
 * times and ends the step. Setters store what they get, except that is_haveClick_a and
 * is_paser_game are narrowed to two values. The reader sets every field and passes 0 or an empty
 * text for a missing key, so the initial values count only for a step built in another way.
 */
#pragma once

#include "engine/base/Ref.h"

#include <string>

// One step of a tutorial script: what the guide shows (assistant, speech box,
// text, pointing animation), where the player may touch, and how the step
// begins and ends.
class FlowMe : public eng::Ref {
public:
    static eng::RefPtr<FlowMe> create();
    bool init() { return true; }

    // clang-format off
    void set_id(int v) { id = v; }
    [[nodiscard]] int get_id() const { return id; }
    void set_xiaoZhuShou_id(int v) { xiaoZhuShou_id = v; }
    [[nodiscard]] int get_xiaoZhuShou_id() const { return xiaoZhuShou_id; }
    void set_tiShiKuang_id(int v) { tiShiKuang_id = v; }
    [[nodiscard]] int get_tiShiKuang_id() const { return tiShiKuang_id; }
    void set_index(int v) { index = v; }
    [[nodiscard]] int get_index() const { return index; }
    void set_xiaoZhuShou_scalex(int v) { xiaoZhuShou_scalex = v; }
    [[nodiscard]] int get_xiaoZhuShou_scalex() const { return xiaoZhuShou_scalex; }
    void set_txt(const std::string& v) { txt = v; }
    [[nodiscard]] std::string get_txt() const { return txt; }
    void set_xiaoZhuShou_x(int v) { xiaoZhuShou_x = v; }
    [[nodiscard]] int get_xiaoZhuShou_x() const { return xiaoZhuShou_x; }
    void set_xiaoZhuShou_y(int v) { xiaoZhuShou_y = v; }
    [[nodiscard]] int get_xiaoZhuShou_y() const { return xiaoZhuShou_y; }
    void set_tiShiKuang_x(int v) { tiShiKuang_x = v; }
    [[nodiscard]] int get_tiShiKuang_x() const { return tiShiKuang_x; }
    void set_tiShiKuang_y(int v) { tiShiKuang_y = v; }
    [[nodiscard]] int get_tiShiKuang_y() const { return tiShiKuang_y; }
    void set_txt_x(int v) { txt_x = v; }
    [[nodiscard]] int get_txt_x() const { return txt_x; }
    void set_txt_y(int v) { txt_y = v; }
    [[nodiscard]] int get_txt_y() const { return txt_y; }
    void set_is_haveClick_a(int v) { is_haveClick_a = v != 0; }
    [[nodiscard]] bool get_is_haveClick_a() const { return is_haveClick_a; }
    void set_click_x(int v) { click_x = v; }
    [[nodiscard]] int get_click_x() const { return click_x; }
    void set_click_y(int v) { click_y = v; }
    [[nodiscard]] int get_click_y() const { return click_y; }
    void set_radius_x(int v) { radius_x = v; }
    [[nodiscard]] int get_radius_x() const { return radius_x; }
    void set_radius_y(int v) { radius_y = v; }
    [[nodiscard]] int get_radius_y() const { return radius_y; }
    void set_donhua_id(int v) { donhua_id = v; }
    [[nodiscard]] int get_donhua_id() const { return donhua_id; }
    void set_donhua_pianyi_x(int v) { donhua_pianyi_x = v; }
    [[nodiscard]] int get_donhua_pianyi_x() const { return donhua_pianyi_x; }
    void set_donhua_pianyi_y(int v) { donhua_pianyi_y = v; }
    [[nodiscard]] int get_donhua_pianyi_y() const { return donhua_pianyi_y; }
    // Only 0 and 1 are taken; anything else keeps the step pausing.
    void set_is_paser_game(int v) { is_paser_game = v == 0 ? 0 : 1; }
    [[nodiscard]] int get_is_paser_game() const { return is_paser_game; }
    void set_is_through(int v) { is_through = v; }
    [[nodiscard]] int get_is_through() const { return is_through; }
    void set_is_chubing_in(int v) { is_chubing_in = v; }
    [[nodiscard]] int get_is_chubing_in() const;
    void set_is_chubing_out(int v) { is_chubing_out = v; }
    [[nodiscard]] int get_is_chubing_out() const { return is_chubing_out; }
    void set_the_type(int v) { the_type = v; }
    [[nodiscard]] int get_the_type() const { return the_type; }
    void set_the_time(int v) { the_time = v; }
    [[nodiscard]] int get_the_time() const { return the_time; }
    void set_hidden_type(int v) { hidden_type = v; }
    [[nodiscard]] int get_hidden_type() const { return hidden_type; }
    void set_in_next_type(int v) { in_next_type = v; }
    [[nodiscard]] int get_in_next_type() const { return in_next_type; }
    void set_in_next_time(int v) { in_next_time = v; }
    [[nodiscard]] int get_in_next_time() const { return in_next_time; }
    // clang-format on

private:
    int id = 0;
    int xiaoZhuShou_id = 0;
    int tiShiKuang_id = 0;
    int index = 0;
    // 0 stands for no scaling and is shown as 1; -1 mirrors the character.
    int xiaoZhuShou_scalex = 0;
    std::string txt;
    int xiaoZhuShou_x = 0;
    int xiaoZhuShou_y = 0;
    int tiShiKuang_x = 0;
    int tiShiKuang_y = 0;
    int txt_x = 0;
    int txt_y = 0;
    bool is_haveClick_a = false;
    // Centre of the rectangle in which the step takes a tap.
    int click_x = 0;
    int click_y = 0;
    // Full width of the tap rectangle, not half: click_x 100 with radius_x 40 covers 80 to 120.
    int radius_x = 0;
    int radius_y = 0;
    // -1 hides the pointing hand; another number n plays the animation named "use" followed by n.
    int donhua_id = 0;
    int donhua_pianyi_x = 0;
    int donhua_pianyi_y = 0;
    int is_paser_game = 1;
    // 1 keeps touches inside the rectangle from the game; other values let them through.
    int is_through = 0;
    // Becomes the layer's chubing value when the step is drawn; is_chubing_out replaces it when
    // the step is left.
    int is_chubing_in = 0;
    int is_chubing_out = 0;
    // 0 draws the step as soon as it is triggered, 1 after the_time seconds.
    int the_type = 0;
    int the_time = 0;
    int hidden_type = -1;
    // 0 ends the step after in_next_time seconds, 1 at a tap in the rectangle; at -1 such a tap
    // completes the lesson.
    int in_next_type = 0;
    int in_next_time = 0;
};
