#pragma once

#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/data/Player.h"
#include "game/net/FromServerMsg.h"
#include "game/widgets/ModalDialog.h"

#include <string>

// The hero contract dialog: days and currency for one hero, hired through the
// server (type 3). A confirmed contract is kept in the player's record and row
// and the hero tower is told to show it.
class LayerSecondOne : public ModalDialog {
public:
    static constexpr int kMaxDays = 30;

    static eng::RefPtr<LayerSecondOne> create();
    ~LayerSecondOne() override;
    bool init() override;

    void get_msg();
    void get_data_from();
    void show_txt();
    void send_msg_toserver();
    void chuli_ResultFromServer(const std::string& text);
    // Posts "secondOne_to_heroTa" with the player record.
    void send_data_to();
    void close_secondOne();
    void tishi(int n);

    // Sets the days (kept within 1..max_days) and the slider to match.
    void set_days(int value);
    void set_currency(int value);

    void check_box_listener(eng::CheckBox* box, int box_currency, eng::CheckBox::EventType type);
    void slider_listener(eng::Ref* sender, eng::Slider::EventType type);
    void jian_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void jia_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void oneday_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void maxday_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void ok_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void cancel_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);

    [[nodiscard]] int get_days() const { return days; }
    [[nodiscard]] int get_currency() const { return currency; }
    [[nodiscard]] int get_hero_index() const { return hero_index; }
    [[nodiscard]] bool is_waiting() const { return waiting; }
    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }

private:
    void slider_to_days();

    eng::RefPtr<Player> player;
    int hero_index = 0;
    int currency = 0;
    int days = 1;
    int max_days = kMaxDays;
    int rmb_pre_day = 0;
    int golds_pre_day = 0;
    std::string format_text;
    std::string gold_name;
    std::string rmb_name;
    FromServerMsg reply;
    eng::RefPtr<eng::Widget> layout_root;
    eng::CheckBox* golds_box = nullptr;
    eng::CheckBox* rmb_box = nullptr;
    eng::Slider* slider = nullptr;
    eng::Text* txt_label = nullptr;
    bool waiting = false;
};
