#pragma once

#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/city/buy_list_struct.h"
#include "game/data/Player.h"
#include "game/net/FromServerMsg.h"
#include "game/widgets/ModalDialog.h"

#include <string>
#include <vector>

// The premium shop: the server's list of top-up offers (type 12). A buy button
// asks for the offer (type 13); the server's type-16 push tells how much was
// credited, or why nothing was.
class LayerBuyRmb : public ModalDialog {
public:
    static eng::RefPtr<LayerBuyRmb> create();
    ~LayerBuyRmb() override;
    bool init() override;

    void get_data_from();
    void get_msg();
    // 0: the offer list (type 12, route 5); 1: the top-up of offer which_rmb (type 13).
    void send_msg_toserver(int kind);
    void show_buy_list();
    void buy_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void set_which_rmb(int index) { which_rmb = index; }
    [[nodiscard]] int get_which_rmb() const { return which_rmb; }
    void change_gold_rmb();
    void tishi(int n);
    void close_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_ui();
    // The offer list.
    void chuli_ResultFromServer(const std::string& text);
    // A top-up result pushed by the server.
    void chuli_ResultFromServer_2(const std::string& text);

    // Groups of four payload fields, a trailing incomplete group dropped.
    static std::vector<buy_list_struct> offers_from(const std::vector<std::string>& fields);

    [[nodiscard]] const std::vector<buy_list_struct>& get_buy_list() const { return buy_list; }
    [[nodiscard]] eng::ScrollView* get_scroll_view() const { return scroll_view; }
    [[nodiscard]] Player* get_player() const { return player.get(); }

    // The mask over the shop while a top-up is out.
    static constexpr const char* kWaitingMask = "z_zhao_layer";

private:
    eng::RefPtr<Player> player;
    int which_rmb = 0;
    std::vector<buy_list_struct> buy_list;
    eng::ScrollView* scroll_view = nullptr;
    eng::RefPtr<eng::Widget> layout_root;
    FromServerMsg reply;
    FromServerMsg push;
    int waited_top_up = 0; // request number of the top-up that is out, 0 when none
};
