/*
 * Builds the city scene, shows the local player record on it and opens other screens over it. The
 * interface is made first, then the database is checked and read, and only then are the labels
 * filled, since filling them needs both the layout and the record. A touch runs through a listener
 * from wire_button to a create method, which makes the screen, posts player_sqlite under a
 * notification name picked by number and puts the screen on city_layer. The gold and stamina shops
 * pass a price check first. A missing layout is tolerated: the widget steps are skipped and the
 * exit dialog is shown instead.
 */
#include "game/app/MainCityScreen.h"

#include "engine/anim/Armature.h"
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/ActionPlayer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/app/LayerGameOut.h"
#include "game/app/LayerTouXiang.h"
#include "game/city/LayerBuyGold.h"
#include "game/city/LayerBuyHuoli.h"
#include "game/city/LayerBuyRmb.h"
#include "game/city/LayerJunDui.h"
#include "game/city/LayerLiaoTian.h"
#include "game/city/LayerRank.h"
#include "game/city/LayerYinXionTa.h"
#include "game/data/MySelfFunction.h"
#include "game/data/Player.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "game/net/LayerRegistered.h"
#include "game/net/ServerConnector.h"
#include "game/prepare/XuanGuanLayer.h"
#include "game/tutorial/LayerFlowMe.h"
#include "game/tutorial/Teach.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <sqlite3.h>

// Static because init takes no arguments: createSceneMain leaves the entry here and
// read_player_db_sqlite picks it up at the end of init.
int MainCityScreen::entry_argument = 0;

namespace {

// Numbers on the city's labels may be plain texts or digit atlases.
void set_widget_text(eng::Widget* root, const char* name, const std::string& text)
{
    // A name that is not in the layout gives null, both casts then fail and the text is dropped
    // without an error. The same happens to a widget of another type.
    eng::Widget* widget = eng::Widget::seekWidgetByName(root, name);
    if (auto* atlas = dynamic_cast<eng::TextAtlas*>(widget)) {
        atlas->setString(text);
    } else if (auto* label = dynamic_cast<eng::Text*>(widget)) {
        label->setString(text);
    }
}

// Names that the layout does not have are ignored, so the caller need not check them.
void set_widget_visible(eng::Widget* root, const char* name, bool visible)
{
    if (eng::Widget* widget = eng::Widget::seekWidgetByName(root, name)) {
        widget->setVisible(visible);
    }
}

} // namespace

eng::RefPtr<eng::Scene> MainCityScreen::createSceneMain(int entry)
{
    // Must be set before init, which already acts on it.
    entry_argument = entry;
    auto scene = eng::Scene::create();
    eng::RefPtr<MainCityScreen> layer(new MainCityScreen());
    if (layer->init()) {
        scene->addChild(layer);
    }
    // When init fails the scene is still returned, only without the city layer in it.
    return scene;
}

bool MainCityScreen::init()
{
    if (!Layer::init()) {
        return false;
    }
    // create_ui must come before the read, because the read ends by writing into the widgets of
    // layout_root. The result stays true even when the layout or the database could not be loaded.
    create_ui();
    eng::log("after create_ui()");
    check_data_sqlite();
    eng::log("after check_data_sqlite()");
    read_player_db_sqlite();
    eng::log("after read_player_db_sqlite()");
    return true;
}

void MainCityScreen::create_ui()
{
    // Other screens become children of this layer, while the exit dialog and the guide are added
    // to the city itself.
    city_layer = eng::Layer::create();
    city_layer->setPosition(0, 0);
    layout_root = eng::LayoutReader::load("ui/MainCity.json");
    if (layout_root) {
        city_layer->addChild(layout_root);
    }

    auto& armatures = eng::Director::getInstance().getArmatureDataManager();
    // The armature file has to be registered before Armature::create can find "BaoSHC_M" by name.
    armatures.addArmatureFileInfo("uie/BaoSHC_M.ExportJson");
    if (auto banner = eng::Armature::create("BaoSHC_M")) {
        banner->setName("chuzhen_armature");
        banner->setAnchorPoint({0.5f, 0.5f});
        // The banner takes its place from the battle button, so moving the button in the layout
        // moves both. Without the button it keeps its default position.
        if (eng::Widget* battle =
                layout_root ? eng::Widget::seekWidgetByName(layout_root.get(), "btn_chuzheng") : nullptr) {
            banner->setPosition(battle->getPosition());
        }
        banner->getAnimation()->play("use");
        city_layer->addChild(banner);
    }
    addChild(city_layer);

    MusicManger::getinstance()->playMusic(0, "music/city.mp3");

    if (layout_root) {
        chat_shrink_button = eng::findWidget<eng::Button>(layout_root.get(), "Button_lt_wu_to_xiao");
        if (chat_shrink_button) {
            chat_shrink_button->setVisible(false);
        }
        // With true, a touch that ends as Canceled opens the level selection too; the other
        // buttons wired here answer only to Ended.
        wire_button(
            "btn_chuzheng", [this] { create_xuan_guan_ui(); }, true);
        wire_button("btn_KuangQu", [this] { create_jundui_ui(); });
        wire_button("btn_buyGold", [this] { create_byGold_ui(); });
        wire_button("btn_buyhuoli", [this] { create_byHuoli_ui(); });
        wire_button("btn_BuyYB", [this] { create_buyYB_ui(); });
        wire_button("btn_JingJC", [this] { create_hero_ui(); });
        wire_button("Button_zhugongk", [this] { create_tou_xiang_ui(); });
        // The counters open the shop of what they count.
        const std::pair<const char*, void (MainCityScreen::*)()> counters[] = {
            {"nub_jinb", &MainCityScreen::create_byGold_ui},
            {"nub_huol", &MainCityScreen::create_byHuoli_ui},
            {"nub_yangb", &MainCityScreen::create_buyYB_ui}};
        // The counters are looked up as plain widgets, so wire_button, which wants a Button, does
        // not fit them, and touch has to be switched on by hand. The listener keeps its own copy
        // of the method pointer, as the array is gone once create_ui returns.
        for (const auto& entry : counters) {
            const auto open = entry.second; // a plain variable: clang cannot capture a structured binding
            if (eng::Widget* counter = eng::Widget::seekWidgetByName(layout_root.get(), entry.first)) {
                counter->setTouchEnabled(true);
                counter->addTouchEventListener([this, open](eng::Ref*, eng::Widget::TouchEventType type) {
                    if (type == eng::Widget::TouchEventType::Ended) {
                        MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
                        (this->*open)();
                    }
                });
            }
        }
        wire_online_buttons();
    }

    // Back asks to quit when nothing is open above; the open dialog's own Back closes it again.
    eng::Director::getInstance().getBackHandlers().add(this, [this] {
        if (auto dialog = LayerGameOut::create()) {
            addChild(dialog);
        }
    });

    // init goes on after this return: the database is still read, and init_main_city_player_data
    // then stops at its own layout check.
    if (!layout_root) {
        // Without its layout the city has no way on: say so and offer the way out.
        eng::log("MainCityScreen: ui/MainCity.json cannot be loaded; the city cannot be shown");
        if (auto dialog = LayerGameOut::create()) {
            addChild(dialog);
        }
        tishi(kTextCityBroken); // above the dialog's mask
        // No guide on a city without its widgets.
        return;
    }
    // First-time guidance; dialogs added later (the exit dialog) stay above it.
    eng::log("main 289");
    eng::log("main 292");
    // A null guide means there is nothing to teach here, and the city stays as it is.
    if (auto guide = LayerFlowMe::start_for_screen(Teach::kMainCity)) {
        eng::log("main 301");
        addChild(guide);
    } else {
        eng::log("main 297");
    }
}

// A missing button, or a widget of that name that is not a Button, is skipped, so a layout may
// leave buttons out. The handler is moved into the listener and lives as long as it does.
void MainCityScreen::wire_button(const char* name, std::function<void()> handler, bool also_on_cancel)
{
    auto* button = eng::findWidget<eng::Button>(layout_root.get(), name);
    if (!button) {
        return;
    }
    button->addTouchEventListener(
        [handler = std::move(handler), also_on_cancel](eng::Ref*, eng::Widget::TouchEventType type) {
            if (type == eng::Widget::TouchEventType::Ended ||
                (also_on_cancel && type == eng::Widget::TouchEventType::Canceled)) {
                MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
                handler();
            }
        });
}

void MainCityScreen::check_data_sqlite()
{
    SqliteData().check_db();
}

// Failing to open or query the database does not stop the start: the labels are attempted anyway,
// and init_main_city_player_data returns early if there is no record.
void MainCityScreen::read_player_db_sqlite()
{
    const std::string path = eng::Director::getInstance().getFileUtils().writablePath() + SqliteData::db_name;
    sqlite3* db = nullptr;
    if (SqliteData::open_db(path, &db) == SQLITE_OK) {
        char* error = nullptr;
        if (sqlite3_exec(db, "select * from user where id=1", result_palyer_db, nullptr, &error) != SQLITE_OK) {
            eng::log("read player fail:%s", error ? error : "");
        }
        // The message is allocated by SQLite and must go back through sqlite3_free, which accepts
        // the null left by a successful query.
        sqlite3_free(error);
        sqlite3_close(db);
    }
    init_main_city_player_data();
    // Comes last because opening the level selection posts player_sqlite, which should have been
    // read by then.
    if (entry_argument == 1) {
        create_xuan_guan_ui();
    }
}

// The first opening leaves the city's observers in place; later ones remove them. The flag is set
// before the layer is made, so a failed attempt counts as an opening too.
void MainCityScreen::create_xuan_guan_ui()
{
    if (xuan_guan_opened) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
    xuan_guan_opened = true;
    auto layer = XuanGuanLayer::create();
    if (!layer) {
        eng::log("MainCityScreen: the campaign map cannot be opened");
        tishi(kTextScreenBroken);
        return;
    }
    layer->get_data_from(0);
    // Sent only after the layer exists, since a screen that has not been made yet cannot receive
    // the record.
    send_data_to(0);
    city_layer->addChild(layer, 3);
}

void MainCityScreen::create_jundui_ui()
{
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    auto layer = LayerJunDui::create();
    if (!layer) {
        return;
    }
    send_data_to(1);
    city_layer->addChild(layer);
}

void MainCityScreen::init_main_city_player_data()
{
    if (!layout_root || !player_sqlite) {
        return;
    }
    Player& player = *player_sqlite;
    if (auto* avatar = eng::findWidget<eng::ImageView>(layout_root.get(), "Image_touxiang")) {
        // Avatar id 3 loads "TouXiang/touXiang3.png".
        avatar->loadTexture("TouXiang/touXiang" + std::to_string(player.get_touxiang_id()) + ".png");
    }
    std::string name = player.get_name();
    // The name "user" gets the id appended for display only: id 7 shows as "user7", and the record
    // keeps "user".
    if (name == "user") {
        name += std::to_string(player.get_id());
    }
    set_widget_text(layout_root.get(), "lbl_name", name);
    set_widget_text(layout_root.get(), "nub_yangb", std::to_string(player.get_rmb()));
    set_widget_text(layout_root.get(), "nub_jinb", std::to_string(player.get_gold()));
    set_widget_text(layout_root.get(), "nub_level", std::to_string(player.get_lev()));
    set_widget_text(layout_root.get(), "nub_huol", std::to_string(player.get_huoli()));
    set_widget_visible(layout_root.get(), "img_ResBg2", true);
    set_widget_visible(layout_root.get(), "Panel_Left", true);
    set_widget_visible(layout_root.get(), "img_ResBg1", false);
    set_widget_visible(layout_root.get(), "img_HuoLBG", false);
    set_widget_visible(layout_root.get(), "lbl_name", false);
    eng::ActionPlayer::play("MainCity.json", "use1");
}

void MainCityScreen::send_data_to(int screen)
{
    // The position in this list is the number callers pass, so new names belong at the end; one
    // put in the middle would send later screens the wrong notification. Numbers outside 0 to 6
    // post nothing.
    static const char* const names[] = {"main_to_xuanguan", "main_to_jundui",   "main_to_heroTa",  "main_to_buyGold",
                                        "main_to_buyrmb",   "main_to_buyHuoli", "main_to_touXiang"};
    if (screen < 0 || screen >= static_cast<int>(std::size(names))) {
        return;
    }
    eng::Director::getInstance().getNotificationCenter().postNotification(names[screen], player_sqlite.get());
}

bool MainCityScreen::can_open_shop(const char* price_key)
{
    MySelfFunction helper;
    const int price = helper.stringToNum(ReadStaticJson("data/gameinit.json").select_x_from_Json(price_key, 0));
    // The balance must be above the price: with a price of 10, a balance of 10 is refused and 11
    // passes. The null test comes first so that a missing record is refused without being read.
    if (!player_sqlite || price >= player_sqlite->get_rmb()) {
        tishi(17);
        return false;
    }
    return true;
}

void MainCityScreen::open_city_screen(const eng::RefPtr<eng::Layer>& screen, int notification)
{
    // The screen was already made when the caller evaluated the argument, so unlike in
    // create_jundui_ui the observers go after its creation. Only those registered for the city are
    // removed, and they go even if the screen is null.
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    if (!screen) {
        return;
    }
    send_data_to(notification);
    city_layer->addChild(screen);
}

void MainCityScreen::create_hero_ui()
{
    open_city_screen(LayerYinXionTa::create(), 2);
}

void MainCityScreen::create_buyYB_ui()
{
    // No price check here, unlike the gold and stamina shops. The number is 4, as "main_to_buyrmb"
    // stands between the gold and stamina names in the list.
    open_city_screen(LayerBuyRmb::create(), 4);
}

void MainCityScreen::create_byGold_ui()
{
    // The check runs before the shop is created, so a refusal leaves the city's observers
    // untouched.
    if (can_open_shop("rmbPreOneGolds")) {
        open_city_screen(LayerBuyGold::create(), 3);
    }
}

void MainCityScreen::create_byHuoli_ui()
{
    if (can_open_shop("rmbPreOneHuoli")) {
        open_city_screen(LayerBuyHuoli::create(), 5);
    }
}

void MainCityScreen::create_tou_xiang_ui()
{
    open_city_screen(LayerTouXiang::create(), 6);
}

void MainCityScreen::tishi(int n)
{
    TextTishi::show(this, n);
}

// The online screens: chat, rankings and sign-up. Each tries the server when it opens.
void MainCityScreen::wire_online_buttons()
{
    // Zero means there is nothing to tell; another value is used directly as the hint number.
    if (const int notice = ServerConnector::take_start_notice()) {
        tishi(notice);
    }
    wire_button("Button_lt", [this] {
        auto chat = LayerLiaoTian::create();
        if (!chat) {
            return;
        }
        // Order 4 puts the chat above the level selection, which uses 3. It is added before the id
        // is posted below.
        city_layer->addChild(chat, 4);
        // The id stored by the sign-up screen wins, then the id of the local record, and "0"
        // stands in when there is neither.
        std::string id = LayerRegistered::stored_player_id();
        if (id.empty()) {
            id = player_sqlite ? std::to_string(player_sqlite->get_id()) : std::string("0");
        }
        // The temporary string object is held only until this statement ends, so a receiver that
        // needs the id later must copy it or keep its own reference.
        eng::Director::getInstance().getNotificationCenter().postNotification(LayerLiaoTian::kOpenNotification,
                                                                              eng::RefString::create(id).get());
    });
    // The rankings and the sign-up dialog bypass open_city_screen: the city's observers stay and
    // no player record is posted.
    wire_button("btn_rank", [this] {
        if (auto rank = LayerRank::create()) {
            city_layer->addChild(rank, 4);
        }
    });
    wire_button("btn_signup", [this] {
        if (auto dialog = LayerRegistered::create()) {
            city_layer->addChild(dialog, 4);
        }
    });
}
