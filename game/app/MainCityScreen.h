#pragma once

#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

// The hub between battles: the player's name, avatar and resources, and the
// buttons that open every other screen on the city layer.
class MainCityScreen : public eng::Layer {
public:
    // entry 1 opens the level selection at once.
    // Hints when a layout cannot be loaded: the city's own, or a screen it opens.
    static constexpr int kTextCityBroken = 100;
    static constexpr int kTextScreenBroken = 101;

    static eng::RefPtr<eng::Scene> createSceneMain(int entry);
    bool init() override;

    void create_ui();
    void check_data_sqlite();
    void read_player_db_sqlite();
    void init_main_city_player_data();
    void send_data_to(int screen);
    void tishi(int n);
    // Opens the level selection above the city.
    void create_xuan_guan_ui();
    void wire_online_buttons();
    // Opens the army above the city.
    void create_jundui_ui();

    // The city's own screens, each opened on the city layer with the player record.
    void create_hero_ui();
    void create_buyYB_ui();
    void create_byGold_ui();
    void create_byHuoli_ui();
    void create_tou_xiang_ui();

    // The gold and stamina shops open only while one purchase step costs less
    // than the player's premium currency; otherwise hint 17 is shown.
    bool can_open_shop(const char* price_key);

    [[nodiscard]] eng::Layer* get_city_layer() const { return city_layer.get(); }
    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }

    static int entry_argument;

private:
    void wire_button(const char* name, std::function<void()> handler, bool also_on_cancel = false);
    // Opens one of the city's own screens: the city's observers go, the screen
    // is made, told the player record and put on the city layer.
    void open_city_screen(const eng::RefPtr<eng::Layer>& screen, int notification);

    eng::RefPtr<eng::Layer> city_layer;
    eng::RefPtr<eng::Widget> layout_root;
    eng::Button* chat_shrink_button = nullptr;
    bool xuan_guan_opened = false;
};
