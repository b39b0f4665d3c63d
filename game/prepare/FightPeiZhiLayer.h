/*
 * Declares the loadout layer's state and the handlers that change it. Units, heroes and slots are
 * three lists of the same PeiZhiSold entry type, and paired methods move an entry between the
 * lower lists and the upper slots. Data enters through the get_data_from and chuli_data_from pairs
 * and leaves through the send_data methods. The exchange with LayerBuyTouFW runs over
 * notifications, so neither class holds a pointer to the other.
 */
#pragma once

#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/data/Player.h"
#include "game/prepare/PeiZhiSold.h"
#include "game/widgets/ModalDialog.h"

#include <string>
#include <vector>

// The battle loadout shown over a new battle: up to nine unit slots and one
// hero slot, filled from what the player owns; slots beyond the unlocked count
// can be bought. The fight button hands the loadout to the battle.
class FightPeiZhiLayer : public ModalDialog {
public:
    static eng::RefPtr<FightPeiZhiLayer> create();
    bool init() override;
    ~FightPeiZhiLayer() override;

    void get_data_from_xuanguan();
    void get_data_from_BuyTouFW();
    void chuli_data_from_main(Player* player);
    // Takes no argument: the purchase notification carries only the text "0", so the new slot
    // count does not arrive with it.
    void chuli_data_from_BuyTouFW();
    void create_PeiZhi();
    void lock_tfw();
    void un_lock_tfw();
    void initselec_sold();
    void initselect_hero();
    void listen_select_sold(int tag);
    void xia_to_shang_move(int slot);
    void shang_to_xia_move(int slot);
    void hero_xia_to_shang_move(int hero);
    void hero_shang_to_xia_move(int hero, int reset);
    void show(int kind, int position);
    // 2 valid, 0 no provision machine, 1 only the provision machine.
    int check_selected_num();
    void write_selectedSold_to_db();
    void send_data_to_FightScene();
    void send_data_to_buyTouFW();
    void tishi(int text);

    void list_sold_button_listenner(eng::Ref* sender, eng::Widget::TouchEventType type);
    void listen_lockButton(eng::Ref* sender, eng::Widget::TouchEventType type);
    bool listen_select_hero_began(eng::Touch* touch);
    void listen_select_hero_moved(eng::Touch* touch);
    void listen_select_hero_ended(eng::Touch* touch);
    void listen_unselect_sold(eng::Touch* touch);
    void ListenFight(eng::Ref* sender, eng::Widget::TouchEventType type);
    void go_main_city(eng::Ref* sender, eng::Widget::TouchEventType type);

    // Soldier picture number of a unit id in the loadout lists.
    static int soldier_picture(int id);

    // The three list getters return references into this layer, valid only while it lives. The
    // vector is const, but the entries it points to can still be changed through it.
    [[nodiscard]] const std::vector<eng::RefPtr<PeiZhiSold>>& get_unit_list() const { return unit_list; }
    [[nodiscard]] const std::vector<eng::RefPtr<PeiZhiSold>>& get_hero_list() const { return hero_list; }
    [[nodiscard]] const std::vector<eng::RefPtr<PeiZhiSold>>& get_slot_list() const { return slot_list; }
    [[nodiscard]] int get_unlocked_slots() const { return unlocked_slots; }
    [[nodiscard]] std::string get_selected_units_text() const { return selected_units_text; }
    [[nodiscard]] std::string get_start_levels_text() const { return start_levels_text; }
    // Borrowed pointer, null until layout_root is set; a caller that keeps it must hold its own
    // reference.
    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }
    [[nodiscard]] eng::Layer* get_hero_layer() const { return hero_layer.get(); }

private:
    [[nodiscard]] PeiZhiSold* entry_at(const std::vector<eng::RefPtr<PeiZhiSold>>& list, int pos_xia) const;
    [[nodiscard]] eng::Widget* widget(const std::string& name) const;
    void set_label(const std::string& name, const std::string& text) const;
    [[nodiscard]] eng::Rect hero_area() const;
    void fill_entry(PeiZhiSold& entry, int id, int kind);

    std::vector<eng::RefPtr<PeiZhiSold>> hero_list;
    std::vector<eng::RefPtr<PeiZhiSold>> unit_list;
    eng::RefPtr<eng::Widget> layout_root;
    // Plain pointer that keeps nothing alive, unlike the RefPtr members; it must not be used after
    // its widget is destroyed.
    eng::ScrollView* unit_scroll = nullptr;
    eng::Widget* hero_panel = nullptr;
    eng::RefPtr<eng::Layer> hero_layer;
    int slot_count = 9;
    // With the starting values, 9 - 5 = 4 slots are still locked.
    int unlocked_slots = 5;
    std::string selected_units_text;
    std::string start_levels_text;
    int gold = 0;
    std::vector<eng::RefPtr<PeiZhiSold>> slot_list;
    // Starts at -1, which matches no list index, so no entry counts as touched yet.
    int last_list_touch = -1;
    // Unit slots take indexes 0 to 8, so the hero slot follows at 9; change it together with
    // slot_count.
    int hero_slot_index = 9;
    int hero_touched = -1;
    int hero_column_width = 147;
    int hero_row_height = 99;
    int heroes_per_row = 3;
    int hero_rows_without_scrolling = 2;
    eng::RefPtr<eng::Layer> content_layer;
    bool acted = false;
};
