#pragma once

#include "engine/anim/Armature.h"
#include "engine/ui/Widget.h"
#include "game/city/HeroTaHero.h"
#include "game/data/Player.h"
#include "game/widgets/ModalDialog.h"

#include <vector>

// The hero tower: the player's heroes in a row, one of them shown with its
// animation, statistics, skill, energy and contract days. Its contract button
// opens the contract dialog for the shown hero.
class LayerYinXionTa : public ModalDialog {
public:
    static eng::RefPtr<LayerYinXionTa> create();
    ~LayerYinXionTa() override;
    bool init() override;

    void get_data_from();
    void chuli_data_from_MainCityScreen(Player* payload);
    void create_ui();
    void create_hero_listView();
    void show_hero();
    void list_hero_button_listenner(eng::Ref* sender, eng::Widget::TouchEventType type);
    void hero_armature_layer_Listener(eng::Node* node);
    void armature_callback(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void qianyue_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_jundui();
    void tishi(int n);

    // Days the contract dialog starts with: one week.
    static constexpr int kFirstContractDays = 7;
    // Room left of the first hero for its name plate.
    static constexpr float kRowMargin = 48;

    [[nodiscard]] int get_which_hero() const { return which_hero; }
    [[nodiscard]] const std::vector<eng::RefPtr<HeroTaHero>>& get_heroes() const { return heroes; }
    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }

private:
    void set_text(const char* name, const std::string& text);
    void show_energy(size_t index, bool held);

    eng::RefPtr<Player> player;
    std::vector<eng::RefPtr<HeroTaHero>> heroes;
    int which_hero = 0;
    eng::RefPtr<eng::Widget> layout_root;
    eng::Armature* hero_armature = nullptr;
    eng::Rect armature_rect;
};
