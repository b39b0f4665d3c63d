/*
 * Shows the player's units and the ones still to be had, with details of the selected one, and
 * lets the player buy a missing unit or jump to a level that leads to it. The screen stays empty
 * until the "main_to_jundui" notification brings the player record; that builds the layout, the
 * entries and the list once. The index selected ties the parts together: list buttons set it,
 * show_sold_list draws the details from it, and buying acts on it. A purchase is paid and stored
 * in the database first, then copied to the player record, and the list is rebuilt.
 */
#include "game/city/LayerJunDui.h"

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/GameText.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "game/nav/Navigator.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kButtonScale = 1.3f;
// Keeps the selection mark above the list buttons, which are added without a z order of their own.
constexpr int kMarkZ = 100;

// Text n of txt.json with its %d filled in order; the text is data, never a format.
std::string numbered_text(int n, std::initializer_list<int> numbers)
{
    // With the text "%d-%d" and the numbers 3 and 7 the result is "3-7". Numbers beyond the last
    // placeholder are dropped, and placeholders beyond the last number stay as they are.
    std::string line = GameText::get(n);
    size_t from = 0;
    for (int number : numbers) {
        const size_t at = line.find("%d", from);
        if (at == std::string::npos) {
            break;
        }
        const std::string digits = std::to_string(number);
        line.replace(at, 2, digits);
        // The search goes on behind the inserted digits, so each number takes the next
        // placeholder.
        from = at + digits.size();
    }
    return line;
}

int settings_int(const char* key)
{
    return MySelfFunction().stringToNum(ReadStaticJson("data/gameinit.json").select_x_from_Json(key, 0));
}

// Writes to a plain or an atlas label alike. A null root, an unknown name or another kind of
// widget is passed over silently, so callers need not check that the layout has the label.
void set_text(eng::Widget* root, const std::string& name, const std::string& text)
{
    eng::Widget* widget = root ? eng::Widget::seekWidgetByName(root, name) : nullptr;
    if (auto* label = dynamic_cast<eng::Text*>(widget)) {
        label->setString(text);
    } else if (auto* atlas = dynamic_cast<eng::TextAtlas*>(widget)) {
        atlas->setString(text);
    }
}

std::string number_text(float v)
{
    // Rounds to one decimal and drops it when it is zero: 2.04 becomes "2", while 1.26 becomes 1.3
    // and goes through ToString.
    const float rounded = std::round(v * 10) / 10;
    return rounded == std::floor(rounded) ? std::to_string(static_cast<int>(rounded))
                                          : MySelfFunction().ToString(static_cast<double>(rounded));
}

bool is_building(int id)
{
    return id >= 301 && id <= 399;
}

} // namespace

eng::RefPtr<LayerJunDui> LayerJunDui::create()
{
    return eng::makeInitialized<LayerJunDui>();
}

LayerJunDui::~LayerJunDui()
{
    // The observer's lambda captures this and must be gone before the layer is. The check avoids
    // asking for a director when none exists.
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool LayerJunDui::init()
{
    if (!Layer::init()) {
        return false;
    }
    // The offsets must be known before the notification can arrive, because building the list
    // places the mark with them.
    set_xuanbing_ccarmature_pianyi_vec2();
    get_data_from_MainCityScreen();
    // Back closes the purchase panel when it is open, else the army screen, as their close buttons do.
    on_back([this] {
        if (buy_panel && buy_panel->isVisible()) {
            buy_close_listener(nullptr, eng::Widget::TouchEventType::Ended);
        } else {
            close_listener(nullptr, eng::Widget::TouchEventType::Ended);
        }
    });
    return true;
}

// Scales an offset of -6 from a 1280 by 800 screen to the visible size. The inner cast drops the
// fraction toward zero: a width of 1920 gives -9, a width of 1000 gives -4 and not -4.69.
void LayerJunDui::set_xuanbing_ccarmature_pianyi_vec2()
{
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    mark_offset_x = static_cast<float>(static_cast<int>(visible.width * -6 / 1280));
    mark_offset_y = static_cast<float>(static_cast<int>(visible.height * -6 / 800));
}

void LayerJunDui::get_data_from_MainCityScreen()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(this, "main_to_jundui", [this](eng::Ref* payload) {
        chuli_data_from_MainCityScreen(dynamic_cast<Player*>(payload));
    });
}

void LayerJunDui::chuli_data_from_MainCityScreen(Player* record)
{
    // A second notification would otherwise stack another mask and layout on the first; the record
    // it carries is ignored too.
    if (layout_root) {
        return; // built once
    }
    player = record;
    add_mask("JunDui_z_zhao");
    layout_root = eng::LayoutReader::load("ui/SoldYanjiu.json");
    if (!layout_root) {
        eng::log("LayerJunDui: ui/SoldYanjiu.json cannot be loaded; the army screen is empty");
        // An empty widget stands in, so the lookups below have a root to search and the guard
        // above still sees the screen as built.
        layout_root = eng::Widget::create();
    }
    layout_root->setName("jundui_ui");
    addChild(layout_root);
    setName("LayerJunDui");
    // The panel and the list must be looked up before create_sold_listView, which fills list_view,
    // and the entries must exist before show_sold_list reads one.
    buy_panel = eng::Widget::seekWidgetByName(layout_root.get(), "Panel_buy_sold");
    list_view = eng::findWidget<eng::ScrollView>(layout_root.get(), "scrollView_sold");
    create_sold_listView();
    show_sold_list();
    auto wire = [this](const char* name, void (LayerJunDui::*handler)(eng::Ref*, eng::Widget::TouchEventType)) {
        // A button the layout lacks is skipped, so the remaining ones still work.
        if (auto* button = eng::findWidget<eng::Button>(layout_root.get(), name)) {
            button->addTouchEventListener([this, handler](eng::Ref* sender, eng::Widget::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        }
    };
    wire("btn_close", &LayerJunDui::close_listener);
    wire("Button_buy_close", &LayerJunDui::buy_close_listener);
    wire("Button_buy_od", &LayerJunDui::buy_od_listener);
    for (const char* name : {"Button_go1", "Button_go2", "Button_rmbbuy"}) {
        wire(name, &LayerJunDui::goto_button_listenner);
    }
    if (auto* panel = eng::Widget::seekWidgetByName(layout_root.get(), "Panel_SoldIcon")) {
        sold_armature_layer_Listener(panel);
    }
}

// Builds entries and one button for each, in the same order, so a button's tag is its index in
// entries. Owned units come first in their stored order, then the catalogue's others. With units 1
// and 3 owned and a catalogue of 1, 2, 3, 4 the order is 1, 3, 2, 4; buy_sold relies on this to
// find a new unit. The caller must empty list_view before a rebuild, as nothing is removed here.
void LayerJunDui::create_sold_listView()
{
    entries.clear();
    if (!player) {
        return;
    }
    std::vector<int> owned;
    for (const eng::Value& v : player->get_haved_sold()) {
        owned.push_back(v.asInt());
    }
    std::vector<std::pair<int, bool>> numbers;
    numbers.reserve(owned.size());
    for (int n : owned) {
        numbers.emplace_back(n, true);
    }
    for (const eng::Value& v : MySelfFunction().string_to_valueVector(
             ReadStaticJson("data/gameinit.json").select_x_from_Json("junduiSold", 1))) {
        const int n = v.asInt();
        if (std::find(owned.begin(), owned.end(), n) == owned.end()) {
            numbers.emplace_back(n, false);
        }
    }
    for (const auto& [n, have] : numbers) {
        // Ids 301 to 399 are created with 5 as first argument, the type show_sold_list tests for
        // to blank out attack and range.
        auto entry = JunDuiSold::create(is_building(n) ? 5 : 0, 1);
        entry->create_sold(n);
        entry->set_is_have(have);
        entries.push_back(entry);
    }
    // The entries are complete at this point, so the details can be shown even when the layout has
    // no list.
    if (!list_view) {
        return;
    }
    const int count = static_cast<int>(entries.size());
    // Two buttons share a row and an odd last one gets its own: 5 entries make 3 rows. Zero is
    // handled apart, since (0 - 1) / 2 + 1 would give 1.
    const int rows = count > 0 ? (count - 1) / 2 + 1 : 0;
    eng::Size scaled(104 * kButtonScale, 104 * kButtonScale);
    std::vector<eng::RefPtr<eng::Button>> buttons;
    for (int k = 0; k < count; ++k) {
        const JunDuiSold& entry = *entries[static_cast<size_t>(k)];
        // Owned and missing units have different pictures; the button uses the same one for both
        // of its states.
        const std::string picture = entry.get_is_have() ? entry.get_sold_tubiao_one() : entry.get_sold_tubiao_two();
        auto button = eng::Button::create(picture, picture);
        // list_sold_button_listenner reads this tag back as the index of the chosen entry.
        button->setTag(k);
        button->setName("jundui_sold" + std::to_string(k));
        button->setAnchorPoint({0, 0});
        button->setScale(kButtonScale);
        const eng::Size size = button->getContentSize();
        // The first button sets the cell size for the whole grid, so the pictures are expected to
        // be equally large. The preset 104 by 104 holds when the first one has no width.
        if (k == 0 && size.width > 0) {
            scaled = {size.width * kButtonScale, size.height * kButtonScale};
        }
        // Badge and lock positions are given for a 104 pixel button and scale with its real size:
        // the inset is 10 at 104 and 20 at 208. They are in the button's own units, as setScale
        // enlarges the children with it.
        const float inset = size.height * 10 / 104;
        const char* range = entry.get_far_nearly() == 0   ? "ui/far.png"
                            : entry.get_far_nearly() == 1 ? "ui/nofar.png"
                                                          : "";
        const int role_value = entry.get_gong_fang_fuZhu();
        const char* role = role_value == 0   ? "ui/act.png"
                           : role_value == 1 ? "ui/fang.png"
                           : role_value == 2 ? "ui/fu.png"
                                             : "";
        // An empty name marks a value outside the known ones. It is logged, and the button goes
        // without that badge instead of being dropped.
        if (!*range) {
            eng::log("sold.json far_nearly caochu");
        } else if (auto badge = eng::Sprite::create(range)) {
            badge->setName(range);
            badge->setAnchorPoint({1, 0});
            badge->setPosition(size.width, inset);
            button->addChild(badge);
        }
        if (!*role) {
            eng::log("sold.json gong_fang_fuZhu caochu");
        } else if (auto badge = eng::Sprite::create(role)) {
            badge->setName(role);
            badge->setAnchorPoint({1, 1});
            badge->setPosition(size.width, size.height - inset);
            button->addChild(badge);
        }
        if (!entry.get_is_have()) {
            if (auto lock = eng::Sprite::create("ui/jundui/lock.png")) {
                lock->setName("lock");
                lock->setPosition(size.width * 22 / 104, size.height * 82 / 104);
                button->addChild(lock);
            }
        }
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { list_sold_button_listenner(sender, type); });
        buttons.push_back(button);
    }
    // Rows from the top of the list, also when they do not fill it.
    const float top = std::max(static_cast<float>(rows) * scaled.height, list_view->getContentSize().height);
    // The anchor is the lower left corner, so a button sits one full cell below the top of its
    // row. With cells of 135.2, entry 3 goes to x 135.2 and y top - 270.4, the second row's right
    // column.
    for (int k = 0; k < count; ++k) {
        buttons[static_cast<size_t>(k)]->setPosition(static_cast<float>(k % 2) * scaled.width,
                                                     top - static_cast<float>(k / 2 + 1) * scaled.height);
        list_view->addChild(buttons[static_cast<size_t>(k)]);
    }
    list_view->setInnerContainerSize({list_view->getContentSize().width, static_cast<float>(rows) * scaled.height});
    // An index left from an earlier list may not fit this one; it falls back to the first entry.
    if (selected < 0 || selected >= count) {
        selected = 0;
    }
    // The animation data has to be registered before an armature can be created from it by name.
    eng::Director::getInstance().getArmatureDataManager().addArmatureFileInfo("uie/XuanBingTX.ExportJson");
    selection_mark = eng::Armature::create("XuanBingTX");
    if (selection_mark && count > 0) {
        selection_mark->setName("xuanbing_armature");
        selection_mark->setAnchorPoint({0, 0});
        selection_mark->setScaleX(1.2f);
        selection_mark->setScaleY(1.1f);
        // The count check above also guards this index, as an empty list has no button to mark.
        selection_mark->setPosition(buttons[static_cast<size_t>(selected)]->getPosition() + get_mark_offset());
        selection_mark->getAnimation()->play("use");
        list_view->addChild(selection_mark, kMarkZ);
    }
}

void LayerJunDui::list_sold_button_listenner(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<eng::Widget*>(sender);
    if (!button || type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    selected = button->getTag();
    if (selection_mark) {
        selection_mark->setPosition(button->getPosition() + get_mark_offset());
        selection_mark->getAnimation()->play("use");
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    show_sold_list();
}

// Compares chapter first and level second. With the player at chapter 3, level 1, the way 3-1 is
// within reach, while 3-2 and 4-1 are beyond. Without a player record each way counts as beyond.
bool LayerJunDui::way_is_beyond(int chapter, int level) const
{
    if (!player) {
        return true;
    }
    return chapter > player->get_zhangjie_num() ||
           (chapter == player->get_zhangjie_num() && level > player->get_guanka_num());
}

void LayerJunDui::show_sold_list()
{
    if (entries.empty() || selected < 0 || static_cast<size_t>(selected) >= entries.size()) {
        return;
    }
    const JunDuiSold& entry = *entries[static_cast<size_t>(selected)];
    eng::Widget* root = layout_root.get();
    if (auto* panel = eng::Widget::seekWidgetByName(root, "Panel_SoldIcon")) {
        // Clears the previous unit's armature; sold_armature is assigned anew just below, so the
        // touch listener does not reach the removed one.
        panel->removeAllChildren();
        eng::Director::getInstance().getArmatureDataManager().addArmatureFileInfo(entry.get_sold_armature());
        sold_armature = eng::Armature::create(entry.get_sold_armature_name());
        if (sold_armature) {
            sold_armature->setName("sold_armature");
            sold_armature->setAnchorPoint({0.5f, 0.5f});
            // At the middle of the panel, whatever its own anchor.
            sold_armature->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
            sold_armature->setScale(1.6f);
            sold_armature->getAnimation()->setMovementEventCallback(
                [this](eng::Armature* armature, eng::MovementEventType t, const std::string& movement) {
                    // Start events are left out: armature_callback would otherwise replace
                    // "gongji" with "daiji" the moment it begins.
                    if (t != eng::MovementEventType::Start) {
                        armature_callback(armature, movement);
                    }
                });
            sold_armature->getAnimation()->play("daiji");
            panel->addChild(sold_armature);
        } else {
            eng::log("LayerJunDui: unit %d has no armature \"%s\"", entry.get_soldid(),
                     entry.get_sold_armature_name().c_str());
        }
    }
    const bool building = entry.get_sold_type() == 5;
    const std::string attack = building ? "--" : std::to_string(entry.get_act());
    const std::string range = building ? "--" : std::to_string(entry.get_range());
    // values and names are matched by position, so an entry added to or moved in one array needs
    // the same change in the other.
    const std::string values[] = {std::to_string(entry.get_hp_limit()),
                                  std::to_string(entry.get_hj()),
                                  attack,
                                  number_text(entry.get_act_jiange()),
                                  range,
                                  std::to_string(entry.get_speed()),
                                  number_text(entry.get_cd()),
                                  std::to_string(entry.get_cost())};
    const char* names[] = {"Lbl_BuildHp2", "Lbl_BuildHj2", "Lbl_BuildGj2", "Lbl_BuildPl2",
                           "Lbl_BuildSc2", "Lbl_BuildSd2", "Lbl_BuildCd2", "Lbl_BuildTfxh2"};
    set_text(root, "Label_83", entry.get_name());
    set_text(root, "Label_d_2", entry.get_describe_1());
    eng::Widget* info = eng::Widget::seekWidgetByName(root, "scont_BuildInfo");
    eng::Widget* ways_panel = eng::Widget::seekWidgetByName(root, "ScrollView_huode");
    if (info) {
        // The two panels exclude each other: the build details for an owned unit, the ways to get
        // it for a missing one.
        info->setVisible(entry.get_is_have());
    }
    if (ways_panel) {
        ways_panel->setVisible(!entry.get_is_have());
    }
    for (size_t i = 0; i < std::size(names); ++i) {
        set_text(root, names[i], values[i]);
        // The labels ending in "_buy" repeat the same figures and are filled whether or not the
        // unit is owned.
        set_text(root, std::string(names[i]) + "_buy", values[i]);
    }
    set_text(root, "Label_buy_bd", entry.get_describe_2());
    // An owned unit needs no ways and no purchase button, so the rest concerns missing units
    // alone.
    if (entry.get_is_have()) {
        set_text(root, "Lbl_BuildDetail_0", entry.get_describe_2());
        return;
    }
    set_text(root, "Label_miaoshu", entry.get_describe_2());
    const eng::ValueVector chapters = entry.get_goto_zhangjie();
    const eng::ValueVector levels = entry.get_goto_guanka();
    for (int w = 0; w < 2; ++w) {
        // A way needs both its chapter and its level. Chapters {3} with levels {7} give 3-7 for
        // the first way and 0-0 for the second, whose button is then hidden.
        const bool known = static_cast<size_t>(w) < chapters.size() && static_cast<size_t>(w) < levels.size();
        ways[w][0] = known ? chapters[static_cast<size_t>(w)].asInt() : 0;
        ways[w][1] = known ? levels[static_cast<size_t>(w)].asInt() : 0;
        auto* go = eng::findWidget<eng::Button>(root, w == 0 ? "Button_go1" : "Button_go2");
        if (!go) {
            continue;
        }
        // A unit the catalogue names no level for has no such way.
        go->setVisible(ways[w][0] >= 1 && ways[w][1] >= 1);
        go->setTitleText(numbered_text(19, {ways[w][0], ways[w][1]}));
        // The dimmed look is also the lock: goto_button_listenner tests isBright and does not
        // compare the progress again.
        go->setBright(!way_is_beyond(ways[w][0], ways[w][1]));
    }
    if (auto* buy = eng::findWidget<eng::Button>(root, "Button_rmbbuy")) {
        buy->setTitleText(numbered_text(20, {settings_int("rmbPresold")}));
    }
}

void LayerJunDui::sold_armature_layer_Listener(eng::Widget* panel)
{
    panel->setTouchEnabled(true);
    panel->setSwallowTouches(true);
    panel->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType type) {
        // Reacts to the first touch, not the release. When the movement ends, armature_callback
        // goes back to "daiji"; without an armature the touch does nothing.
        if (type == eng::Widget::TouchEventType::Began && sold_armature) {
            sold_armature->getAnimation()->play("gongji");
        }
    });
}

void LayerJunDui::armature_callback(eng::Armature* armature, const std::string& movement)
{
    if (movement == "gongji" && armature) {
        armature->getAnimation()->play("daiji");
    }
}

void LayerJunDui::goto_button_listenner(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<eng::Button*>(sender);
    if (!button || type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    // This button only opens the purchase panel; the payment happens in buy_sold, after
    // Button_buy_od.
    if (button->getName() == "Button_rmbbuy") {
        MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
        if (buy_panel) {
            buy_panel->setVisible(true);
        }
        return;
    }
    // The other two wired buttons map to the rows of ways that show_sold_list filled for the
    // selected unit.
    const int w = button->getName() == "Button_go1" ? 0 : 1;
    if (!button->isBright()) {
        MusicManger::getinstance()->playMusic(1, "music/UI_Error.mp3");
        tishi(59);
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    eng::Node* parent = getParent();
    if (!parent) {
        return;
    }
    auto map = Navigator::campaign_map(1);
    // The army screen is hidden only after the map has been made, so a failure here leaves it
    // visible and usable.
    if (!map) {
        return;
    }
    setVisible(false);
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    // Both posts follow the creation of the map, as a notification reaches only observers that are
    // already registered. The record goes first, then the way as text, such as "3,7" for chapter
    // 3, level 7.
    centre.postNotification("main_to_xuanguan", player.get());
    auto way = eng::RefString::create(std::to_string(ways[w][0]) + "," + std::to_string(ways[w][1]));
    centre.postNotification("jundui_to_xuanguan", way.get());
    parent->addChild(map, 4);
}

// Buys the selected unit and returns 0, -1 when there is nothing to buy, or the number of the hint
// shown on failure. The player record and the screen change only after the database reports the
// purchase as done, so a failed one leaves both as they were.
int LayerJunDui::buy_sold()
{
    if (entries.empty() || selected < 0 || static_cast<size_t>(selected) >= entries.size() || !player) {
        return -1;
    }
    const JunDuiSold& entry = *entries[static_cast<size_t>(selected)];
    if (entry.get_is_have()) {
        return -1; // already delivered: a second tap buys nothing
    }
    const int n = entry.get_soldid();
    const int price = settings_int("buySoldyb");
    SqliteData data;
    const std::string owned = data.select_x("havedSold", 1, "user");
    // Appends with a comma, or starts the list when it is empty: "1,2" and unit 5 give "1,2,5",
    // while no units give "5".
    const std::string list = owned.empty() ? std::to_string(n) : owned + "," + std::to_string(n);
    // Paying and delivering are one transaction: a failed delivery takes the payment back.
    switch (data.pay_rmb_and_set(price, "havedSold", list)) {
    case SqliteData::Purchase::NotEnough: tishi(62); return 62;
    case SqliteData::Purchase::PayFailed: tishi(64); return 64;
    case SqliteData::Purchase::DeliverFailed: tishi(65); return 65;
    case SqliteData::Purchase::Bought: break;
    }
    MySelfFunction helper;
    // The balance is read back from the database instead of being computed here, so the record
    // matches what is stored.
    player->set_rmb(helper.stringToNum(data.select_x("rmb", 1, "user")));
    if (buy_panel) {
        buy_panel->setVisible(false);
    }
    player->set_haved_sold(list);
    change_rmb();
    // The new unit was appended last and owned units lead the list, so its index is the owned
    // count less one: 2 for "1,2,5". This must follow set_haved_sold, which makes the count
    // include it.
    selected = static_cast<int>(player->get_haved_sold().size()) - 1;
    if (list_view) {
        list_view->removeAllChildren();
    }
    // The mark was a child of the list and went with the other children; create_sold_listView
    // makes a new one.
    selection_mark = nullptr;
    create_sold_listView();
    show_sold_list();
    if (list_view) {
        list_view->jumpToPercentVertical(10.0f * std::ceil(static_cast<float>(selected) / 2.0f));
    }
    return 0;
}

void LayerJunDui::buy_od_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    buy_sold();
}

void LayerJunDui::buy_close_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    if (buy_panel) {
        buy_panel->setVisible(false);
    }
}

void LayerJunDui::change_rmb()
{
    eng::Node* city = getParent();
    eng::Node* label = city ? city->findDescendantByName("nub_yangb") : nullptr;
    auto* widget = dynamic_cast<eng::Widget*>(label);
    // Without a city, a counter widget or a record there is nothing to refresh, and the purchase
    // itself is unaffected.
    if (!widget || !player) {
        return;
    }
    set_text(widget, "nub_yangb", std::to_string(player->get_rmb()));
    // Draws the eye to the new balance: the counter grows to 1.2 within a second and returns to
    // 1.0 in the next.
    widget->runAction(eng::Sequence::create(eng::ScaleTo::create(1.0f, 1.2f), eng::ScaleTo::create(1.0f, 1.0f)));
}

void LayerJunDui::close_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    close_jundui();
}

void LayerJunDui::close_jundui()
{
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    // Holds the layer until the function ends, as its parent may own the last other reference.
    eng::RefPtr<LayerJunDui> self(this);
    removeFromParent();
}

void LayerJunDui::tishi(int n)
{
    TextTishi::show(this, n);
}
