#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "game/data/Player.h"
#include "game/net/FromServerMsg.h"
#include "game/widgets/ModalDialog.h"

#include <string>
#include <vector>

// The player's profile: name (changed and paid through the server, with random
// proposals from it), avatar picture, and the music and effect switches.
class LayerTouXiang : public ModalDialog {
public:
    // Longest name in bytes; the server keeps the same limit.
    static constexpr size_t kMaxNameBytes = 24;
    static constexpr int kEmptyNameText = 121;
    static constexpr int kLongNameText = 122;

    static eng::RefPtr<LayerTouXiang> create();
    ~LayerTouXiang() override;
    bool init() override;

    void get_msg();
    void get_date_from_main();
    void init_music_state();
    void chuli_data_from_MainCityScreen(Player* payload);
    void create_ui();
    void read_touXiang_pth();
    void show_radom_name();
    // Shows picture k in the profile's avatar.
    void show_touxiang(int k);
    // Shows the record's name, premium balance and avatar on the city (what: 0 name and balance, 1 avatar).
    void change_name_rmb_touxiang(int what);
    void chuli_ResultFromServer(const std::string& text);
    void close_ui();
    void tishi(int n);

    // The text of why a name cannot be sent, 0 when it can: empty, too long,
    // or holding bytes that are not UTF-8, control characters, "," or "|".
    static int name_problem(const std::string& name);

    [[nodiscard]] int get_proposal_index() const { return proposal_index; }
    [[nodiscard]] const std::vector<std::string>& get_proposals() const { return proposals; }
    [[nodiscard]] int get_chosen_picture() const { return chosen_picture; }
    [[nodiscard]] const std::string& get_shown_name() const { return shown_name; }
    [[nodiscard]] int get_music_switch() const { return music_switch; }
    [[nodiscard]] int get_effect_switch() const { return effect_switch; }
    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }
    [[nodiscard]] const std::vector<std::string>& get_picture_paths() const { return picture_paths; }

    // Random-name requests of the run, sent with each one.
    static int random_name_requests;

private:
    void bind(const char* name, void (LayerTouXiang::*handler)());
    void modify_name();
    void modify_touxiang();
    void ok_name();
    void radom_name();
    void ok_touxiang();
    void music_on();
    void music_off();
    void effects_on();
    void effects_off();
    void request_names();
    void switch_buttons(const char* hide, const char* show);

    int proposal_index = 0;
    int chosen_picture = 0;
    std::vector<std::string> proposals;
    std::vector<std::string> picture_paths;
    eng::ScrollView* picture_grid = nullptr;
    eng::ImageView* avatar_image = nullptr;
    eng::RefPtr<Player> player;
    std::string requested_name;
    std::string shown_name;
    int music_switch = 0;
    int effect_switch = 0;
    eng::Widget* name_panel = nullptr;
    eng::Widget* picture_panel = nullptr;
    eng::TextField* name_field = nullptr;
    eng::RefPtr<eng::Widget> layout_root;
    FromServerMsg reply;
    bool waiting = false;
};
