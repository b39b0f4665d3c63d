#pragma once

#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"
#include "game/data/CampaignShape.h"
#include "game/data/Player.h"
#include "game/widgets/ModalDialog.h"

#include <string>

// The campaign map: a page per chapter with fourteen level buttons; levels up
// to the furthest one reached are playable. Touching one starts its battle.
class XuanGuanLayer : public ModalDialog {
public:
    static constexpr int kChapters = CampaignShape::kChapters; // one page each
    static constexpr int kLevelsPerChapter = CampaignShape::kLevelsPerChapter;
    static constexpr int kButtonsPerPage = 18;

    static eng::RefPtr<XuanGuanLayer> create();
    bool init() override;
    ~XuanGuanLayer() override;

    void createLayer();
    void read_user_guaka_db_sqlite();
    void change_guanka_tubiao();
    void show_page(int page, int pulse_level);
    std::string create_djz_string(int page);
    // The chapter's name under its number ("The Autumn March"); empty where txt.json names none.
    std::string chapter_title(int page);
    void guanka_touxiang_donhua(eng::Widget* button);
    void get_data_from(int entry_mode);
    void chuli_data_from_MainCityScreen(Player* player);
    void chuli_data_from_junduiLayer(const std::string& text);
    void listen_pageView(eng::Ref* sender, eng::PageView::EventType type);
    void gotoScence(eng::Ref* sender, eng::Widget::TouchEventType type);
    void goto_fightScene(float dt);
    void send_data_to_FightPeiZhiLayer();
    void close_xuanguan(eng::Ref* sender, eng::Widget::TouchEventType type);
    // Under the banner once the campaign is complete.
    void show_campaign_complete();

    // Button number of the level with zero-based overall index b.
    static int button_of_level(int b) { return b + (b / kLevelsPerChapter) * 4 + 1; }
    // The soldier picture number of a level icon code.
    static int soldier_picture(int code) { return (code / 5) * 10 + (code % 5) + 10; }

    [[nodiscard]] int get_reached_count() const { return reached_count; }
    // Every level is won: the frontier has moved past the last one, which no page shows.
    [[nodiscard]] bool campaign_complete() const { return reached_count > kChapters * kLevelsPerChapter; }
    [[nodiscard]] int get_entry_mode() const { return entry_mode; }
    [[nodiscard]] int get_chosen_chapter() const { return chosen_chapter; }
    [[nodiscard]] int get_chosen_level() const { return chosen_level; }
    [[nodiscard]] std::string get_level_file() const { return level_file; }
    [[nodiscard]] eng::PageView* get_page_view() const { return page_view; }
    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }
    [[nodiscard]] Player* get_player() const { return player.get(); }

private:
    int army_target_chapter = -1;
    int army_target_level = -1;
    eng::PageView* page_view = nullptr;
    int entry_mode = 0;
    int reached_count = 0;
    eng::ImageView* title_image = nullptr;
    eng::RefPtr<eng::Layer> content_layer;
    eng::RefPtr<eng::Widget> layout_root;
    eng::RefPtr<Player> player;
    std::string settings_path = "data/gameinit.json";
    eng::ValueVector level_icon_codes;
    eng::Value stored_chapter;
    eng::Value stored_level;
    int chosen_chapter = 0;
    int chosen_level = 0;
    std::string level_file;
    std::string touched_button_name;
};
