#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/data/Player.h"
#include "game/net/FromServerMsg.h"
#include "game/widgets/ModalDialog.h"

#include <string>

// What the gold and the stamina shop share: the server says how much
// premium currency the player has (type 9), the player picks a number of lots
// with a slider or the plus and minus buttons, and the server makes the
// exchange (type 10 for gold, 19 for stamina). Only the keys differ.
class LayerBuyWithRmb : public ModalDialog {
public:
    // What tells one shop from the other.
    struct Keys {
        const char* opening;   // notification carrying the player record
        const char* layout;    // layout file
        const char* plus;      // plus button
        const char* minus;     // minus button
        const char* slider;    // slider
        const char* price_key; // premium per lot, "data/gameinit.json"
        const char* unit_key;  // amount per lot, "data/gameinit.json"
        int format_text;       // price line, three %d: amount, price, lots
        int request_type;      // the purchase request
        int over_limit_text;   // hint of status 2
        const char* counter;   // the city counter of what is bought
        const char* column;    // the player row's column of what is bought
        bool log_percent;      // the gold shop logs "now_percent%d"
    };

    explicit LayerBuyWithRmb(const Keys& keys);
    ~LayerBuyWithRmb() override;
    bool init() override;

    void get_data_from();
    void chuli_data_from_MainCityScreen(Player* payload);
    void get_msg();
    // Type 9: how much premium currency the player has.
    void send_msg_toServer();
    // The purchase of how_many lots (type 10 or 19), overlay on the parent.
    void send_purchase();
    void set_max_how_many(int amount);
    void create_ui();
    void show_txt();
    void plus_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void minus_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void slider_listener(eng::Ref* sender, eng::Slider::EventType type);
    void ok_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    // Refreshes the city's counters: what was bought when it rose, premium when it fell.
    void change_counters();
    void tishi(int n);
    void close_ui();
    void chuli_ResultFromServer(const std::string& text);

    [[nodiscard]] int get_how_many() const { return how_many; }
    [[nodiscard]] int get_max_how_many() const { return max_how_many; }
    [[nodiscard]] int get_one_amount() const { return one_amount; }
    [[nodiscard]] int get_rmb_pre_one() const { return rmb_pre_one; }
    [[nodiscard]] bool is_waiting() const { return waiting; }
    [[nodiscard]] eng::Slider* get_slider() const { return slider; }
    [[nodiscard]] eng::Text* get_txt_label() const { return txt_label; }
    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }
    [[nodiscard]] const Keys& get_keys() const { return keys; }

    // Texts the shops show when a reply cannot be used or kept.
    static constexpr int kUnreadableReply = 123;
    static constexpr int kNotSaved = 124;

protected:
    // Shows a hint over the city and closes: the shop cannot be used now.
    void give_up(int text);
    void apply_purchase(int bought, int rmb);

private:
    Keys keys;
    eng::RefPtr<Player> player;
    FromServerMsg reply;
    eng::Text* txt_label = nullptr;
    eng::Slider* slider = nullptr;
    eng::RefPtr<eng::Widget> layout_root;
    std::string format_text;
    int rmb_pre_one = 0;
    int one_amount = 0;
    int how_many = 1;
    int max_how_many = 0;
    bool waiting = false; // a request is out; the buttons wait for its reply
    bool built = false;
};
