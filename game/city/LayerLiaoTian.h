/*
 * Declares the chat dialog together with the state its two tabs share. The open tab, the addressee
 * and the record a talk was started from are kept as plain numbers that the handlers have to
 * change together. Messages themselves are not held here, so they outlast the dialog. The
 * constants name the notifications that bring in the player's id, pushed records and send results.
 */
#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "game/net/FromServerMsg.h"
#include "game/net/LiaoTian.h"
#include "game/widgets/ModalDialog.h"

#include <string>

// The chat: the public channel and private talks, fed by the server's type-7
// pushes. Opened by the city, which then posts the player's id with
// "main_city_to_LayerLiaoTian".
class LayerLiaoTian : public ModalDialog {
public:
    static constexpr const char* kLayoutFile = "ui/Liaot_1.json";
    static constexpr const char* kOpenNotification = "main_city_to_LayerLiaoTian";
    static constexpr const char* kPushNotification = "to_LayerLiaoTian";
    static constexpr const char* kReplyNotification = "LayerResultFromServer_to_next";
    static constexpr const char* kTabSelected = "ui/lt_tab_s.png";
    static constexpr const char* kTabNormal = "ui/lt_tab_n.png";
    static constexpr size_t kMaxBytes = 60;
    // The server's answer when the player's chat allowance is used up, and its hint.
    static constexpr int kTooFastStatus = 5;
    static constexpr int kTooFastText = 164;

    // Static, so it can be asked when no dialog exists.
    static bool is_open;

    static eng::RefPtr<LayerLiaoTian> create();
    bool init() override;
    ~LayerLiaoTian() override;

    void get_msg();
    void chuli_main_city_toLayerLiaoTian(eng::Ref* payload);
    void send_msg_toserver();
    // 0 empty, 2 longer than 60 bytes, 3 may be sent.
    static int check_lt_s(const std::string& text);
    void chuli_ResultFromServer(eng::Ref* payload);
    void chuli_msg(eng::Ref* payload);
    void show_lt_list(const LiaoTian& record, int index);
    void show_lt_si_list(const LiaoTian& record, int index);
    void change_visible(int tab);
    void change_si_liao_to_who(int index);
    void lt_muen_all_Listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void lt_muen_si_Listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void si_Liao_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void ltsend_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void touxiang_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void tishi(int n);
    void the_layer_Listener(eng::Node* node);

    [[nodiscard]] int get_lt_type() const { return lt_type; }
    [[nodiscard]] int get_to_who() const { return to_who; }
    [[nodiscard]] const std::string& get_my_id() const { return my_id; }
    [[nodiscard]] eng::ListView* get_public_list() const { return list_all; }
    [[nodiscard]] eng::ListView* get_private_list() const { return list_si; }

private:
    // The index must be the record's place in the shared store, as the row's buttons look it up by
    // that number.
    eng::RefPtr<eng::Widget> make_row(const LiaoTian& record, int index, bool private_row);
    void redraw(int tab);

    // Compared as text with a record's author id to tell own messages from others.
    std::string my_id;
    // 0 is the public tab, 1 the private one.
    int lt_type = 0;
    // Shared by the reply and push handlers; each parse replaces the former result, so read it
    // before handling another.
    FromServerMsg reply;
    std::string lt_s;
    // Addressee of the next message; -1 means the public channel, or no partner yet on the private
    // tab.
    int to_who = -1;
    int last_to_who = -1;
    // Store index of the record the partner was picked from; meaningful only once to_who is set.
    int si_index = 0;
    // Keeps the widget tree alive; the raw pointers below point into it and own nothing.
    eng::RefPtr<eng::Widget> layout;
    eng::TextField* field_all = nullptr;
    eng::TextField* field_si = nullptr;
    eng::ListView* list_all = nullptr;
    eng::ListView* list_si = nullptr;
    eng::ImageView* tab_all = nullptr;
    eng::ImageView* tab_si = nullptr;
    eng::Text* to_who_label = nullptr;
    eng::Widget* back_all = nullptr;
    eng::Widget* back_si = nullptr;
    // Set once on closing and not reset; it also tells the destructor that is_open was dealt with.
    bool closed = false;
};
