#pragma once

#include "engine/anim/Armature.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/city/JunDuiSold.h"
#include "game/data/Player.h"
#include "game/widgets/ModalDialog.h"

#include <string>
#include <vector>

// The army: every unit the player owns and every soldier on offer, two to a
// row; the selected one moving with its numbers, and for one not owned yet the
// two levels that award it and the premium purchase.
class LayerJunDui : public ModalDialog {
public:
    static eng::RefPtr<LayerJunDui> create();
    bool init() override;
    ~LayerJunDui() override;

    void set_xuanbing_ccarmature_pianyi_vec2();
    void get_data_from_MainCityScreen();
    void chuli_data_from_MainCityScreen(Player* record);
    void create_sold_listView();
    void show_sold_list();
    void list_sold_button_listenner(eng::Ref* sender, eng::Widget::TouchEventType type);
    void sold_armature_layer_Listener(eng::Widget* panel);
    void armature_callback(eng::Armature* armature, const std::string& movement);
    void goto_button_listenner(eng::Ref* sender, eng::Widget::TouchEventType type);
    // Pays and delivers the selected soldier; what the hint said (0 bought).
    int buy_sold();
    void buy_od_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void buy_close_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void change_rmb();
    void close_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_jundui();
    void tishi(int n);

    // Whether the way (chapter, level) lies beyond the furthest level reached.
    [[nodiscard]] bool way_is_beyond(int chapter, int level) const;

    [[nodiscard]] const std::vector<eng::RefPtr<JunDuiSold>>& get_entries() const { return entries; }
    [[nodiscard]] int get_selected() const { return selected; }
    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }
    [[nodiscard]] eng::Widget* get_buy_panel() const { return buy_panel; }
    [[nodiscard]] eng::ScrollView* get_list_view() const { return list_view; }
    [[nodiscard]] Player* get_player() const { return player.get(); }
    [[nodiscard]] eng::Vec2 get_mark_offset() const { return {mark_offset_x, mark_offset_y}; }

private:
    eng::Widget* buy_panel = nullptr;
    int selected = 0;
    std::vector<eng::RefPtr<JunDuiSold>> entries;
    eng::RefPtr<eng::Widget> layout_root;
    eng::RefPtr<Player> player;
    eng::ScrollView* list_view = nullptr;
    eng::RefPtr<eng::Armature> sold_armature;
    eng::RefPtr<eng::Armature> selection_mark;
    float mark_offset_x = 0;
    float mark_offset_y = 0;
    // The two ways of the selected soldier: chapter and level each.
    int ways[2][2] = {{0, 0}, {0, 0}};
};
