/*
 * Lets the player fill the battle slots with units and one hero, then starts the battle or goes
 * back to the map. A posted Player record becomes unit_list and hero_list, create_PeiZhi() builds
 * the widgets from them, and touches copy entries into slot_list, which is finally saved and
 * posted to the battle. Entries and slots are both PeiZhiSold and point at each other: pos_xia is
 * the position in the list, pos_shang the slot. In pos_shang, -1 means free and -2 a locked slot.
 * Once acted is set, the screen is being left and further input is ignored.
 */
#include "game/prepare/FightPeiZhiLayer.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/actions/CallFunc.h"
#include "engine/core/actions/FadeOut.h"
#include "engine/core/actions/MoveTo.h"
#include "engine/core/actions/RemoveSelf.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/GameText.h"
#include "game/data/MySelfFunction.h"
#include "game/data/SqliteData.h"
#include "game/nav/Navigator.h"
#include "game/prepare/LayerBuyTouFW.h"
#include "game/tutorial/LayerFlowMe.h"
#include "game/tutorial/Teach.h"
#include "game/units/BattleJson.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <sstream>

namespace {

// Size a list button takes when its picture is missing, so it can still be touched.
constexpr eng::Size kFallbackButton{100, 100};

// Stream formatting drops trailing zeros, so 1.5 shows as "1.5" and 2 as "2", where std::to_string
// would give "1.500000" and "2.000000".
std::string number_text(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Treats the widget's position as its centre, so it suits widgets anchored in the middle and takes
// no scale into account. A widget of 80 by 60 at world position (200, 100) gives a rectangle that
// starts at (160, 70).
eng::Rect world_rect(const eng::Widget& w)
{
    const eng::Vec2 p = w.getParent() ? w.getParent()->convertToWorldSpace(w.getPosition()) : w.getPosition();
    const eng::Size s = w.getContentSize();
    return {p.x - s.width / 2, p.y - s.height / 2, s.width, s.height};
}

} // namespace

eng::RefPtr<FightPeiZhiLayer> FightPeiZhiLayer::create()
{
    return eng::makeInitialized<FightPeiZhiLayer>();
}

// The observers capture this and must not outlive the layer. The hasInstance() test keeps a layer
// that is destroyed after the Director from asking for it again.
FightPeiZhiLayer::~FightPeiZhiLayer()
{
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

// Builds no widgets yet: it registers the two observers and waits. The screen takes shape when
// "xuanguan_to_peizhi" arrives, so that notification has to be posted after the layer has been
// created.
bool FightPeiZhiLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    get_data_from_xuanguan();
    get_data_from_BuyTouFW();
    // Back leaves the loadout for the campaign map, as its back button does.
    on_back([this] { go_main_city(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

// A payload that is null or not a Player becomes null in the cast, and chuli_data_from_main() then
// falls back to player_sqlite.
void FightPeiZhiLayer::get_data_from_xuanguan()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, "xuanguan_to_peizhi",
        [this](eng::Ref* payload) { chuli_data_from_main(dynamic_cast<Player*>(payload)); });
}

// The payload is ignored: the message itself means that one more slot was bought, and
// un_lock_tfw() works out which one from unlocked_slots.
void FightPeiZhiLayer::get_data_from_BuyTouFW()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(this, "BuyTouFW_to_FightPeiZhiLayer",
                                                                     [this](eng::Ref*) { chuli_data_from_BuyTouFW(); });
}

void FightPeiZhiLayer::chuli_data_from_BuyTouFW()
{
    un_lock_tfw();
}

// Maps a soldier id to the number in its picture names. Ids below 20 are shifted by 90, so 1 gives
// 91. From 20 to 39 each group of five starts a new ten: 20 gives 110, 24 gives 114, 25 gives 120
// and 39 gives 144. Anything above 39 shares picture 110.
int FightPeiZhiLayer::soldier_picture(int s)
{
    if (s < 20) {
        return s + 90;
    }
    if (s > 39) {
        return 110;
    }
    return 110 + 10 * ((s - 20) / 5) + (s - 20) % 5;
}

// Null while no layout is loaded or when the layout has no such name. Callers test the result or
// pass it through dynamic_cast, so a missing widget just leaves its part of the screen out.
eng::Widget* FightPeiZhiLayer::widget(const std::string& name) const
{
    return layout_root ? eng::Widget::seekWidgetByName(layout_root.get(), name) : nullptr;
}

// The layout may use either text class for a label, so both are tried; a missing widget or one of
// another class is left alone.
void FightPeiZhiLayer::set_label(const std::string& name, const std::string& text) const
{
    eng::Widget* w = widget(name);
    if (auto* label = dynamic_cast<eng::Text*>(w)) {
        label->setString(text);
    } else if (auto* atlas = dynamic_cast<eng::TextAtlas*>(w)) {
        atlas->setString(text);
    }
}

// Searches by the stored pos_xia, not by index, so a position that belongs to no entry, such as -1
// from a touch that hit no icon, gives null instead of reading outside the list.
PeiZhiSold* FightPeiZhiLayer::entry_at(const std::vector<eng::RefPtr<PeiZhiSold>>& list, int pos_xia) const
{
    for (const auto& entry : list) {
        if (entry->get_pos_xia() == pos_xia) {
            return entry.get();
        }
    }
    return nullptr;
}

// Fills one list entry from its id: kind 5 is a building, 0 a soldier, and anything else is
// handled as a hero. The picture names come from the id alone and are set even when the JSON file
// cannot be loaded; the name and description then stay as they were.
void FightPeiZhiLayer::fill_entry(PeiZhiSold& entry, int id, int kind)
{
    entry.set_sold_id(id);
    entry.set_the_sold(kind, id);
    Json::Value root;
    if (kind == 5) {
        // Building pictures are not numbered in step with the ids: 301 uses picture 1, but 302
        // uses 7 and 303 uses 8. The JSON element below is counted separately, with 301 at index 0
        // and 302 at index 1.
        const std::string v = std::to_string(id == 301 ? 1 : id - 295);
        entry.set_sold_peizhi_tubiao("png/builder" + v + "-1.png");
        entry.set_sold_peizhi_tubiao_two("png/builder" + v + "-2.png");
        entry.set_sold_touxiang("png/builder" + v + ".png");
        if (BattleJson::load("Build.json", root)) {
            const Json::Value& e = BattleJson::elementOf(root, "BuildType", id - 301);
            entry.set_danwei_name(BattleJson::textOf(e, "name"));
            entry.set_describe(BattleJson::textOf(e, "describe_2"));
        }
    } else if (kind == 0) {
        const std::string k = std::to_string(soldier_picture(id));
        entry.set_sold_peizhi_tubiao("png/sold" + k + "-1.png");
        entry.set_sold_peizhi_tubiao_two("png/sold" + k + "-2.png");
        entry.set_sold_touxiang("png/sold" + k + ".png");
        if (BattleJson::load("Sold.json", root)) {
            const Json::Value& e = BattleJson::elementOf(root, "SoldType", id);
            entry.set_danwei_name(BattleJson::textOf(e, "name"));
            entry.set_describe(BattleJson::textOf(e, "describe_2"));
            static const char* const roles[] = {"ui/act.png", "ui/fang.png", "ui/fu.png"};
            static const char* const ranges[] = {"ui/far.png", "ui/nofar.png"};
            const int role = BattleJson::intOf(e, "gonFangFu");
            const int reach = BattleJson::intOf(e, "nearlyFar");
            // The range test protects the table lookup from an unexpected number in the file. An
            // empty name tells create_PeiZhi() to leave the badges off the button.
            entry.set_gongfangfu(role >= 0 && role <= 2 ? roles[role] : "");
            entry.set_yuan_jin(reach >= 0 && reach <= 1 ? ranges[reach] : "");
        }
    } else {
        // Hero 401 uses picture 1 and JSON element 0. No description is set here, because a hero's
        // text depends on the skill and its level, which chuli_data_from_main() knows.
        const std::string m = std::to_string(id - 400);
        entry.set_sold_peizhi_tubiao("png/hero" + m + "-1.png");
        entry.set_sold_peizhi_tubiao_two("png/hero" + m + "-2.png");
        entry.set_sold_touxiang("png/hero" + m + ".png");
        entry.set_hero_skill_tubiao("hskill/hskillButton" + m + ".png");
        if (BattleJson::load("Hero.json", root)) {
            entry.set_danwei_name(BattleJson::textOf(BattleJson::elementOf(root, "HeroType", id - 401), "name"));
        }
    }
}

// Builds both lists from the player record and then the whole screen. Without a record from the
// caller or from player_sqlite it logs and returns, and no widgets are made.
void FightPeiZhiLayer::chuli_data_from_main(Player* record)
{
    if (acted) {
        return;
    }
    if (!record) {
        // Opened without a record: the current player stands in.
        record = player_sqlite.get();
    }
    if (!record) {
        eng::log("FightPeiZhiLayer: no player record; the loadout cannot be built");
        return;
    }
    gold = record->get_gold();
    // The stored count is forced into 0..slot_count, because it serves as the index of the first
    // locked slot in lock_tfw() and un_lock_tfw().
    unlocked_slots = std::clamp(record->get_tfwnum(), 0, slot_count);
    // These four lists run in parallel: index p means the same hero in each of them. They may
    // differ in length, so the loop below checks p against each one before reading.
    const eng::ValueVector days = record->get_heroday();
    const eng::ValueVector heroes = record->get_haved_hero();
    const eng::ValueVector skills = record->get_hero_skill_id();
    const eng::ValueVector levels = record->get_hero_skill_start_level();

    unit_list.clear();
    for (const eng::Value& owned : record->get_haved_sold()) {
        const int n = owned.asInt();
        if (n == 0) {
            continue; // the leading comma of the stored list reads as 0
        }
        // The list size before the push becomes the position, so positions stay without gaps
        // although zeros are skipped. Stored values 0, 5, 301 give soldier 5 position 0 and
        // building 301 position 1. Button tags are counted the same way and must keep matching.
        auto entry = PeiZhiSold::create(static_cast<int>(unit_list.size()));
        fill_entry(*entry, n, n >= 301 && n <= 399 ? 5 : 0);
        entry->set_pos_shang(-1);
        unit_list.push_back(entry);
    }
    hero_list.clear();
    for (size_t p = 0; p < days.size(); ++p) {
        // A hero with no days left, or with no id at this index, is left out. With days 3, 0, 5
        // the heroes at indexes 0 and 2 get list positions 0 and 1, so a position in hero_list is
        // not an index into the record.
        if (days[p].asInt() <= 0 || p >= heroes.size()) {
            continue;
        }
        auto entry = PeiZhiSold::create(static_cast<int>(hero_list.size()));
        // A missing or zero level counts as 1, because the level also selects the text key below:
        // level 2 reads "describe_2".
        const int level = p < levels.size() ? std::max(levels[p].asInt(), 1) : 1;
        const int skill = p < skills.size() ? skills[p].asInt() : 0;
        entry->set_sold_skill_start_level(level);
        fill_entry(*entry, heroes[p].asInt(), 2);
        Json::Value root;
        if (BattleJson::load("HeroSkill.json", root)) {
            // Skill numbers start at 1 and the JSON elements at 0, hence skill - 1.
            entry->set_describe(BattleJson::textOf(BattleJson::elementOf(root, "HeroSkill", skill - 1),
                                                   ("describe_" + std::to_string(level)).c_str()));
        }
        entry->set_pos_shang(-1);
        hero_list.push_back(entry);
    }
    create_PeiZhi();
}

// Builds the screen from the finished lists. The order matters: the layout comes first because the
// later steps look up widgets in it, and the slots come after the lists because a touch on a list
// entry needs slot_list to place it.
void FightPeiZhiLayer::create_PeiZhi()
{
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    // The gaps scale with the screen and are cut to whole numbers. At a width of 1280 they are 5
    // and 7, at 640 they are 2 and 3; the inset is 10 at a height of 800.
    const int g = static_cast<int>(visible.width * 5 / 1280);
    const int c = static_cast<int>(visible.width * 7 / 1280);
    const int inset = static_cast<int>(visible.height * 10 / 800);

    layout_root = eng::LayoutReader::load("ui/FightPeiZhi.json");
    if (!layout_root) {
        eng::log("FightPeiZhiLayer: ui/FightPeiZhi.json cannot be loaded; the loadout is empty");
        // An empty widget stands in for the layout, so the code below can go on without testing
        // layout_root; lookups by name find nothing and their parts are skipped.
        layout_root = eng::Widget::create();
    }
    lock_tfw();
    content_layer = eng::Layer::create();
    content_layer->setName("peizhi");
    content_layer->setPosition(0, 0);
    content_layer->addChild(layout_root);

    unit_scroll = eng::findWidget<eng::ScrollView>(layout_root.get(), "ScrollView_sold");
    if (unit_scroll && !unit_list.empty()) {
        eng::Size button_size = kFallbackButton;
        // The first entry's picture sets the cell size for the whole grid, so the unit pictures
        // are expected to share one size.
        if (auto probe = eng::Sprite::create(unit_list.front()->get_sold_peizhi_tubiao())) {
            button_size = probe->getContentSize();
        }
        const int w = static_cast<int>(button_size.width);
        const int h = static_cast<int>(button_size.height);
        const int count = static_cast<int>(unit_list.size());
        const float inner_h = unit_scroll->getInnerContainerSize().height;
        // Four buttons fit in a row, and the height is never less than that of the view, so a
        // short list still starts at the top. Nine units with g + h = 105 need 3 rows or 315; if
        // the view is no higher, button 0 sits at y 210, button 4 at 105 and button 8 at 0.
        const int grid = std::max(((count - 1) / 4 + 1) * (g + h), static_cast<int>(inner_h));
        for (int k = 0; k < count; ++k) {
            const PeiZhiSold& entry = *unit_list[static_cast<size_t>(k)];
            auto button = eng::Button::create(entry.get_sold_peizhi_tubiao(), entry.get_sold_peizhi_tubiao());
            // A missing picture leaves the button with no width, and it could not be touched; it
            // then gets the fixed cell size.
            if (button->getContentSize().width == 0) {
                button->ignoreContentAdaptWithSize(false);
                button->setContentSize(button_size);
            }
            // The tag is the entry's position in unit_list. The touch handler reads it back, and
            // the move methods use it to find this button again, so it must stay equal to pos_xia.
            button->setTag(k);
            button->setName("sold_button" + std::to_string(k));
            button->setAnchorPoint({0, 0});
            button->setPosition(
                {static_cast<float>((k % 4) * (c + w)), static_cast<float>(grid - (k / 4 + 1) * (g + h))});
            button->addTouchEventListener([this](eng::Ref* sender, eng::Widget::TouchEventType type) {
                list_sold_button_listenner(sender, type);
            });
            // The two badges go together: when either name is empty, neither is drawn.
            if (!entry.get_gongfangfu().empty() && !entry.get_yuan_jin().empty()) {
                if (auto role = eng::Sprite::create(entry.get_gongfangfu())) {
                    role->setAnchorPoint({1, 1});
                    role->setPosition(static_cast<float>(w), static_cast<float>(h - inset));
                    button->addChild(role);
                }
                if (auto reach = eng::Sprite::create(entry.get_yuan_jin())) {
                    reach->setAnchorPoint({1, 0});
                    reach->setPosition(static_cast<float>(w), static_cast<float>(inset));
                    button->addChild(reach);
                }
            }
            unit_scroll->addChild(button, 15);
        }
        if (static_cast<float>(grid) > inner_h) {
            unit_scroll->setInnerContainerSize({unit_scroll->getContentSize().width, static_cast<float>(grid)});
        }
    }
    if (!unit_list.empty()) {
        // show() below also writes these two labels, but it returns early when the entry has no
        // unit data; the name and description are set here so that they appear even then.
        set_label("label_sold_name", unit_list.front()->get_danwei_name());
        set_label("Label_sold_describe", unit_list.front()->get_describe());
        show(0, 0);
    }

    hero_panel = widget("Pz_hero");
    hero_layer = eng::Layer::create();
    hero_layer->setName("hero_the_peizhi_layer");
    if (hero_panel) {
        // After this rename a lookup of "Pz_hero" finds nothing, so later code has to use the
        // hero_panel member.
        hero_panel->setName("hero_scrollView");
        hero_panel->setAnchorPoint({0, 0});
        const int heroes = static_cast<int>(hero_list.size());
        // std::max keeps the count at one or more, so an empty list still gives a layer one row
        // high.
        const float height = static_cast<float>(hero_row_height * ((std::max(heroes, 1) - 1) / heroes_per_row + 1));
        hero_layer->setAnchorPoint({0, 0});
        hero_layer->setContentSize({433, height});
        // Lines up the top of the layer with the top of the panel, so the first row shows first. A
        // layer 400 high in a panel 300 high starts at y = -100.
        hero_layer->setPosition(0, -(height - hero_panel->getContentSize().height));
        hero_panel->addChild(hero_layer, 5);
        for (int k = 0; k < heroes; ++k) {
            auto icon = eng::Sprite::create(hero_list[static_cast<size_t>(k)]->get_sold_peizhi_tubiao());
            if (!icon) {
                icon = eng::Sprite::create();
                icon->setContentSize(
                    {static_cast<float>(hero_column_width - 6), static_cast<float>(hero_row_height - 6)});
            }
            icon->setAnchorPoint({0, 0});
            // y grows upwards, so the row number is turned round: the first row gets the highest y
            // and the last row sits at 0.
            icon->setPosition(
                static_cast<float>((k % heroes_per_row) * hero_column_width),
                static_cast<float>(((heroes - 1) / heroes_per_row - k / heroes_per_row) * hero_row_height));
            // As with the unit buttons, the tag is the position in hero_list, and hero_touched
            // takes its value from it.
            icon->setTag(k);
            hero_layer->addChild(icon, 15);
        }
    }
    auto heroes_touch = eng::EventListenerTouchOneByOne::create();
    heroes_touch->setSwallowTouches(true);
    heroes_touch->onTouchBegan = [this](eng::Touch* t) { return listen_select_hero_began(t); };
    heroes_touch->onTouchMoved = [this](eng::Touch* t) { listen_select_hero_moved(t); };
    heroes_touch->onTouchEnded = [this](eng::Touch* t) { listen_select_hero_ended(t); };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(heroes_touch,
                                                                                             hero_layer.get());
    auto slots_touch = eng::EventListenerTouchOneByOne::create();
    // Accepts a touch that begins on any slot, locked and empty ones included;
    // listen_unselect_sold() decides at the end, by the point of release, whether there is
    // something to take out.
    slots_touch->onTouchBegan = [this](eng::Touch* t) {
        for (const auto& slot : slot_list) {
            if (slot->get_touFang_rect().containsPoint(t->getLocation())) {
                return true;
            }
        }
        return false;
    };
    slots_touch->onTouchEnded = [this](eng::Touch* t) { listen_unselect_sold(t); };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(slots_touch,
                                                                                             content_layer.get());
    if (auto* fight = eng::findWidget<eng::Button>(layout_root.get(), "btn_Fight1")) {
        fight->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { ListenFight(sender, type); });
    }
    if (auto* back = eng::findWidget<eng::Button>(layout_root.get(), "btn_back")) {
        back->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { go_main_city(sender, type); });
    }
    // The order of these two calls is fixed. The first clears slot_list and adds the unit slots,
    // the second appends the hero's. The unit code relies on indexes 0 to slot_count - 1 being
    // unit slots.
    initselec_sold();
    initselect_hero();
    add_mask("PeiZhi_z_zhao");
    addChild(content_layer);
    if (auto guide = LayerFlowMe::start_for_screen(Teach::kLoadout)) {
        addChild(guide);
    }
}

// Puts a lock on each slot that is not yet bought. Just the first lock reacts, so slots are bought
// from left to right in index order: with 3 unlocked, "lock_button3" can be pressed and
// "lock_button4" waits. un_lock_tfw() finds the locks by these names.
void FightPeiZhiLayer::lock_tfw()
{
    eng::Widget* background = widget("img_TouFBg1");
    if (!background) {
        return;
    }
    for (int k = unlocked_slots; k < slot_count; ++k) {
        auto lock = eng::Button::create("ui/img_ZhuCJH_1.png", "ui/img_ZhuCJH_2.png", "ui/img_ZhuCJH_3.png");
        if (lock->getContentSize().width == 0) {
            lock->ignoreContentAdaptWithSize(false);
            lock->setContentSize({40, 40});
        }
        lock->setName("lock_button" + std::to_string(k));
        lock->setAnchorPoint({0.5f, 0.5f});
        if (eng::Widget* slot = widget("Img_TouF" + std::to_string(k))) {
            lock->setPosition(slot->getPosition());
        }
        lock->setScale(1.65f);
        lock->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { listen_lockButton(sender, type); });
        if (k != unlocked_slots) {
            lock->setBright(false);
            lock->setEnabled(false);
        }
        background->addChild(lock, 5);
    }
}

// Opens the next slot after a purchase. With 3 unlocked it removes "lock_button3", enables
// "lock_button4", turns slot 3 from locked (-2) to free (-1) and raises the count to 4. With no
// slot left to open it does nothing.
void FightPeiZhiLayer::un_lock_tfw()
{
    const int u = unlocked_slots;
    if (u >= slot_count) {
        return;
    }
    if (eng::Widget* background = widget("img_TouFBg1")) {
        background->removeChildByName("lock_button" + std::to_string(u));
        if (u + 1 < slot_count) {
            if (auto* next =
                    dynamic_cast<eng::Widget*>(background->getChildByName("lock_button" + std::to_string(u + 1)))) {
                next->setEnabled(true);
                next->setTouchEnabled(true);
            }
        }
    }
    // The message can arrive before the slots are built; the size test then skips the slot, and
    // the count alone goes up.
    if (static_cast<size_t>(u) < slot_list.size()) {
        slot_list[static_cast<size_t>(u)]->set_pos_shang(-1);
    }
    unlocked_slots = u + 1;
}

void FightPeiZhiLayer::initselec_sold()
{
    slot_list.clear();
    for (int k = 0; k < slot_count; ++k) {
        auto slot = PeiZhiSold::create(-1);
        if (eng::Widget* place = widget("Img_TouF" + std::to_string(k))) {
            // The picture itself must not take the touch, since the slots are handled by one
            // listener that compares rectangles.
            place->setTouchEnabled(false);
            slot->set_touFang_rect(world_rect(*place));
        }
        // Selection looks for exactly -1, so a slot marked -2 is passed over until un_lock_tfw()
        // frees it.
        slot->set_pos_shang(k < unlocked_slots ? -1 : -2);
        slot_list.push_back(slot);
    }
}

// Appends the hero's slot behind the unit slots and remembers its index. It is free from the
// start, because heroes need no bought slot.
void FightPeiZhiLayer::initselect_hero()
{
    auto slot = PeiZhiSold::create(-1);
    if (eng::Widget* place = widget("Image_78")) {
        place->setTouchEnabled(false);
        slot->set_touFang_rect(world_rect(*place));
    }
    slot->set_pos_shang(-1);
    slot_list.push_back(slot);
    hero_slot_index = static_cast<int>(slot_list.size() - 1);
}

// Canceled counts as a release too. The details are shown even when nothing was placed, so
// touching a unit that is already chosen, or touching one with the slots full, still displays its
// values.
void FightPeiZhiLayer::list_sold_button_listenner(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended && type != eng::Widget::TouchEventType::Canceled) {
        return;
    }
    auto* button = dynamic_cast<eng::Widget*>(sender);
    if (!button) {
        return;
    }
    last_list_touch = button->getTag();
    listen_select_sold(last_list_touch);
    show(0, last_list_touch);
}

// Puts the unit at list position t into the first free slot. A unit that already sits in a slot
// has a pos_shang other than -1 and is not found, so it cannot be chosen twice. With no free slot
// nothing changes.
void FightPeiZhiLayer::listen_select_sold(int t)
{
    PeiZhiSold* entry = nullptr;
    for (const auto& candidate : unit_list) {
        if (candidate->get_pos_xia() == t && candidate->get_pos_shang() == -1) {
            entry = candidate.get();
            break;
        }
    }
    if (!entry) {
        return;
    }
    // The bound slot_count keeps units out of the hero's slot, which lies behind the unit slots.
    for (int s = 0; s < slot_count && static_cast<size_t>(s) < slot_list.size(); ++s) {
        PeiZhiSold& slot = *slot_list[static_cast<size_t>(s)];
        if (slot.get_pos_shang() != -1) {
            continue;
        }
        slot.set_sold_id(entry->get_sold_id());
        slot.set_sold_skill_start_level(entry->get_sold_skill_start_level());
        slot.set_pos_xia(entry->get_pos_xia());
        slot.set_sold_peizhi_tubiao(entry->get_sold_peizhi_tubiao());
        slot.set_sold_peizhi_tubiao_two(entry->get_sold_peizhi_tubiao_two());
        slot.set_sold_touxiang(entry->get_sold_touxiang());
        slot.set_pos_shang(s);
        const int id = entry->get_sold_id();
        slot.set_the_sold(id >= 301 && id <= 399 ? 5 : 0, id);
        // Both sides of the link are set before the animation starts, because xia_to_shang_move()
        // reads the position and pictures from the slot.
        entry->set_pos_shang(s);
        xia_to_shang_move(s);
        return;
    }
}

// Shows the choice of slot s, whose data must already be filled in. Two sprites leave the list
// button together: the list picture fades out after 60% of the way, and the portrait flies to the
// centre of the slot.
void FightPeiZhiLayer::xia_to_shang_move(int s)
{
    MusicManger::getinstance()->playMusic(1, "music/soldcfg.mp3");
    const PeiZhiSold& slot = *slot_list[static_cast<size_t>(s)];
    eng::Widget* place = widget("Img_TouF" + std::to_string(s));
    eng::Button* button =
        unit_scroll ? dynamic_cast<eng::Button*>(unit_scroll->getChildByTag(slot.get_pos_xia())) : nullptr;
    // Without a button in the list the flight starts at the origin; the slot still gets its
    // picture.
    const eng::Vec2 from =
        button ? button->convertToWorldSpace({button->getContentSize().width / 2, button->getContentSize().height / 2})
               : eng::Vec2{};
    const eng::Vec2 to = slot.get_touFang_rect().origin +
                         eng::Vec2(slot.get_touFang_rect().size.width / 2, slot.get_touFang_rect().size.height / 2);
    if (auto icon = eng::Sprite::create(slot.get_sold_peizhi_tubiao())) {
        icon->setPosition(from);
        addChild(icon, 20);
        icon->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveTo::create(0.1f, eng::Vec2::lerp(from, to, 0.6f)), eng::FadeOut::create(0.1f)),
            eng::RemoveSelf::create()));
    }
    const std::string portrait = slot.get_sold_touxiang();
    auto flying = eng::Sprite::create(portrait);
    if (!flying) {
        flying = eng::Sprite::create();
    }
    flying->setName("the_shang_touxiang" + std::to_string(s));
    flying->setScale(0.5f);
    flying->setPosition(from);
    addChild(flying, 20);
    // A plain pointer is enough for the callback, because it runs as part of this sprite's own
    // action. The slot's picture changes on arrival, not before.
    eng::Sprite* raw = flying.get();
    flying->runAction(
        eng::Sequence::create(eng::MoveTo::create(0.1f, to), eng::CallFunc::create([place, portrait, raw] {
                                  if (auto* image = dynamic_cast<eng::ImageView*>(place)) {
                                      image->loadTexture(portrait);
                                  }
                                  raw->removeFromParent();
                              })));
    if (button) {
        // The second picture marks the unit as taken; shang_to_xia_move() puts the first one back.
        button->loadTextureNormal(slot.get_sold_peizhi_tubiao_two());
    }
}

// The way back from slot s to the list. It relies on the slot's pos_xia and portrait still holding
// the old unit, which is why listen_unselect_sold() resets just pos_shang and the id.
void FightPeiZhiLayer::shang_to_xia_move(int s)
{
    MusicManger::getinstance()->playMusic(1, "music/soldcfg.mp3");
    const PeiZhiSold& slot = *slot_list[static_cast<size_t>(s)];
    const int pos = slot.get_pos_xia();
    eng::Button* button = unit_scroll ? dynamic_cast<eng::Button*>(unit_scroll->getChildByTag(pos)) : nullptr;
    const eng::Vec2 from = slot.get_touFang_rect().origin +
                           eng::Vec2(slot.get_touFang_rect().size.width / 2, slot.get_touFang_rect().size.height / 2);
    const eng::Vec2 to =
        button ? button->convertToWorldSpace({button->getContentSize().width / 2, button->getContentSize().height / 2})
               : from;
    if (auto* image = dynamic_cast<eng::ImageView*>(widget("Img_TouF" + std::to_string(s)))) {
        image->loadTexture("ui/img_TouF1.png");
    }
    // The normal picture comes from the list entry. The range check covers a slot whose position
    // points to no entry.
    const std::string normal = pos >= 0 && static_cast<size_t>(pos) < unit_list.size()
                                   ? unit_list[static_cast<size_t>(pos)]->get_sold_peizhi_tubiao()
                                   : std::string();
    auto flying = eng::Sprite::create(slot.get_sold_touxiang());
    if (!flying) {
        flying = eng::Sprite::create();
    }
    flying->setPosition(from);
    addChild(flying, 20);
    // The callback runs a moment later, so it holds a counted reference that keeps the button
    // alive until then. The reference may be empty, which the callback tests.
    eng::RefPtr<eng::Button> list_button(button);
    flying->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(0.1f, eng::Vec2::lerp(from, to, 0.7f)), eng::FadeOut::create(0.1f)),
        eng::CallFunc::create([list_button, normal] {
            if (list_button) {
                list_button->loadTextureNormal(normal);
            }
        }),
        eng::RemoveSelf::create()));
}

// Returns true for the whole hero area, also between the icons, so that a drag can start anywhere
// in it. hero_touched is then -1, and the release chooses nothing.
bool FightPeiZhiLayer::listen_select_hero_began(eng::Touch* touch)
{
    eng::log("hero touchBegan");
    if (!hero_layer || !hero_panel) {
        return false;
    }
    const eng::Vec2 p = hero_layer->convertToNodeSpace(touch->getLocation());
    if (!hero_area().containsPoint(p)) {
        return false;
    }
    hero_touched = -1;
    for (const auto& child : hero_layer->getChildren()) {
        if (child->getBoundingBox().containsPoint(p)) {
            hero_touched = child->getTag();
            show(1, hero_touched);
            break;
        }
    }
    return true;
}

eng::Rect FightPeiZhiLayer::hero_area() const
{
    const eng::Size panel = hero_panel->getContentSize();
    return {0, hero_layer->getContentSize().height - panel.height, panel.width, panel.height};
}

// Scrolls the hero list when it has enough rows; otherwise moves are ignored and the release still
// chooses the touched hero.
void FightPeiZhiLayer::listen_select_hero_moved(eng::Touch* touch)
{
    const int heroes = static_cast<int>(hero_list.size());
    if (heroes / heroes_per_row <= hero_rows_without_scrolling || !hero_panel) {
        return;
    }
    const eng::Vec2 p = hero_layer->convertToNodeSpace(touch->getLocation());
    if (!hero_area().containsPoint(p)) {
        return;
    }
    eng::log("hero touchBegan");
    eng::log("selected:%d", hero_touched);
    // The touch has become a scroll, so the release must not choose a hero.
    hero_touched = -1;
    const float panel_h = hero_panel->getContentSize().height;
    // At the lowest position the layer's top meets the panel's top, at 0 the bottoms meet. For a
    // layer 400 high in a panel 300 high, y stays between -100 and 0. std::clamp needs lowest to
    // be no greater than 0, so the layer must not be shorter than the panel.
    const float lowest = -(hero_layer->getContentSize().height - panel_h);
    const float y = std::clamp(hero_layer->getPositionY() + touch->getDelta().y, lowest, 0.0f);
    hero_layer->setPositionY(y);
}

// Places the touched hero. Unlike a unit, it does not need a free slot: a hero already there is
// sent back first and replaced.
void FightPeiZhiLayer::listen_select_hero_ended(eng::Touch*)
{
    eng::log("hero touchEnded");
    if (hero_touched == -1 || static_cast<size_t>(hero_slot_index) >= slot_list.size()) {
        return;
    }
    PeiZhiSold* hero = entry_at(hero_list, hero_touched);
    if (!hero) {
        return;
    }
    PeiZhiSold& slot = *slot_list[static_cast<size_t>(hero_slot_index)];
    if (slot.get_pos_shang() >= 0) {
        // This must come before the slot is overwritten, because pos_xia still names the old hero.
        // The 0 leaves the slot pictures alone, as the new hero's are loaded right after.
        hero_shang_to_xia_move(slot.get_pos_xia(), 0);
    }
    slot.set_sold_id(hero->get_sold_id());
    slot.set_sold_skill_start_level(hero->get_sold_skill_start_level());
    slot.set_pos_xia(hero->get_pos_xia());
    slot.set_sold_peizhi_tubiao(hero->get_sold_peizhi_tubiao());
    slot.set_sold_peizhi_tubiao_two(hero->get_sold_peizhi_tubiao_two());
    slot.set_sold_touxiang(hero->get_sold_touxiang());
    slot.set_hero_skill_tubiao(hero->get_hero_skill_tubiao());
    slot.set_pos_shang(hero_slot_index);
    slot.set_the_sold(2, hero->get_sold_id());
    hero->set_pos_shang(hero_slot_index);
    hero_xia_to_shang_move(hero->get_pos_xia());
}

// Changes the pictures at once, without a flight: portrait, skill, and the list icon, which
// switches to its second picture. The index is both the hero's position and the icon's tag.
void FightPeiZhiLayer::hero_xia_to_shang_move(int index)
{
    MusicManger::getinstance()->playMusic(1, "music/soldcfg.mp3");
    const PeiZhiSold* hero = entry_at(hero_list, index);
    if (!hero) {
        return;
    }
    if (auto* portrait = dynamic_cast<eng::ImageView*>(widget("Image_78"))) {
        portrait->loadTexture(hero->get_sold_touxiang());
    }
    if (auto* skill = dynamic_cast<eng::ImageView*>(widget("Img_TouF9"))) {
        skill->loadTexture(hero->get_hero_skill_tubiao());
    }
    if (auto* icon = dynamic_cast<eng::Sprite*>(hero_layer ? hero_layer->getChildByTag(index) : nullptr)) {
        icon->setTexture(hero->get_sold_peizhi_tubiao_two());
    }
}

// Frees the hero at this list position and the hero slot. With reset 1 the slot gets its empty
// pictures back; with 0 they stay, for a caller that loads new ones itself.
void FightPeiZhiLayer::hero_shang_to_xia_move(int position, int reset)
{
    MusicManger::getinstance()->playMusic(1, "music/soldcfg.mp3");
    if (static_cast<size_t>(hero_slot_index) < slot_list.size()) {
        slot_list[static_cast<size_t>(hero_slot_index)]->set_pos_shang(-1);
    }
    PeiZhiSold* hero = entry_at(hero_list, position);
    if (hero) {
        hero->set_pos_shang(-1);
    }
    if (reset == 1) {
        if (auto* portrait = dynamic_cast<eng::ImageView*>(widget("Image_78"))) {
            portrait->loadTexture("ui/herotf_bg2.png");
        }
        if (auto* skill = dynamic_cast<eng::ImageView*>(widget("Img_TouF9"))) {
            skill->loadTexture("ui/img_TouF1.png");
        }
    }
    if (hero) {
        if (auto* icon = dynamic_cast<eng::Sprite*>(hero_layer ? hero_layer->getChildByTag(position) : nullptr)) {
            icon->setTexture(hero->get_sold_peizhi_tubiao());
        }
    }
}

// Empties the filled slot under the point of release. Empty and locked slots have a negative
// pos_shang and are passed over, and at most one slot is handled per touch.
void FightPeiZhiLayer::listen_unselect_sold(eng::Touch* touch)
{
    const eng::Vec2 p = touch->getLocation();
    for (size_t s = 0; s < slot_list.size(); ++s) {
        PeiZhiSold& slot = *slot_list[s];
        if (!slot.get_touFang_rect().containsPoint(p) || slot.get_pos_shang() < 0) {
            continue;
        }
        // pos_xia is kept on purpose: the calls below use it to find the list entry that has to
        // become free again.
        slot.set_pos_shang(-1);
        slot.set_sold_id(-1);
        if (static_cast<int>(s) == hero_slot_index) {
            show(1, slot.get_pos_xia());
            if (PeiZhiSold* hero = entry_at(hero_list, slot.get_pos_xia())) {
                hero->set_pos_shang(-1);
            }
            hero_shang_to_xia_move(slot.get_pos_xia(), 1);
        } else {
            show(0, slot.get_pos_xia());
            if (PeiZhiSold* unit = entry_at(unit_list, slot.get_pos_xia())) {
                unit->set_pos_shang(-1);
            }
            shang_to_xia_move(static_cast<int>(s));
        }
        return;
    }
}

// Kind 0 reads unit_list, any other kind hero_list. With an unknown position or an entry without
// unit data the labels keep their previous text.
void FightPeiZhiLayer::show(int kind, int position)
{
    const PeiZhiSold* entry = entry_at(kind == 0 ? unit_list : hero_list, position);
    if (!entry || !entry->get_the_sold()) {
        return;
    }
    const Sold& sold = *entry->get_the_sold();
    // Type 5 is the building kind set in fill_entry(); attack and range are shown as "--" for it.
    const bool building = sold.get_sold_type() == 5;
    set_label("label_sold_name", entry->get_danwei_name());
    set_label("Label_sold_describe", entry->get_describe());
    set_label("Lbl_BuildHp2", std::to_string(sold.get_hp()));
    set_label("Lbl_BuildHj2", std::to_string(sold.get_hj()));
    set_label("Lbl_BuildGj2", building ? "--" : std::to_string(sold.get_act()));
    set_label("Lbl_BuildPl2", number_text(sold.get_act_jiange()));
    set_label("Lbl_BuildSc2", building ? "--" : std::to_string(sold.get_range()));
    set_label("Lbl_BuildSd2", std::to_string(sold.get_speed()));
    set_label("Lbl_BuildCd2", number_text(sold.get_cd()));
    set_label("Lbl_BuildTfxh2", std::to_string(sold.get_cost()));
}

// Tells whether the battle may start: 0 without unit 301, 1 with 301 alone, 2 with 301 and
// something else. The hero counts as something else, so 301 with hero 401 gives 2, while 5 with
// 401 gives 0.
int FightPeiZhiLayer::check_selected_num()
{
    bool machine = false;
    int others = 0;
    for (const auto& slot : slot_list) {
        if (slot->get_pos_shang() < 0) {
            continue;
        }
        if (slot->get_sold_id() == 301) {
            machine = true;
        } else if (slot->get_sold_id() > 0) {
            others += 1;
        }
    }
    if (!machine) {
        return 0;
    }
    return others > 0 ? 2 : 1;
}

// Joins the filled slots into two comma lists, ids and start levels, that match entry by entry.
// The slots are read in order, so the hero comes last: for example "301,5,401". The texts stay in
// members, because send_data_to_FightScene() posts them afterwards.
void FightPeiZhiLayer::write_selectedSold_to_db()
{
    selected_units_text.clear();
    start_levels_text.clear();
    for (const auto& slot : slot_list) {
        if (slot->get_pos_shang() < 0) {
            continue;
        }
        // Tested once, before the ids are extended, so both lists get their comma in the same
        // round.
        const bool first = selected_units_text.empty();
        selected_units_text += (first ? "" : ",") + std::to_string(slot->get_sold_id());
        start_levels_text += (first ? "" : ",") + std::to_string(slot->get_sold_skill_start_level());
    }
    // Bound as a text value, so nothing in it can change the statement.
    SqliteData().update_x("lastSelected", selected_units_text, 1, 2, 1, "user");
}

// Needs the texts made by write_selectedSold_to_db(). The local references keep the payloads alive
// until the last message has been posted.
void FightPeiZhiLayer::send_data_to_FightScene()
{
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    auto levels = eng::RefString::create(start_levels_text);
    auto units = eng::RefString::create(selected_units_text);
    auto money = eng::RefString::create(std::to_string(gold));
    auto hero = eng::RefString::create(std::to_string(hero_touched));
    centre.postNotification("peizhi_send_selected_start_skill_level_to_FightScene", levels.get());
    centre.postNotification("peizhi_send_selected_sold_to_FightScene", units.get());
    centre.postNotification("peizhi_send_gold_to_Fight_Scene", money.get());
    centre.postNotification("peizhi_send_hero_which_selected_to_FightScene", hero.get());
}

void FightPeiZhiLayer::send_data_to_buyTouFW()
{
    auto count = eng::RefString::create(std::to_string(unlocked_slots));
    eng::Director::getInstance().getNotificationCenter().postNotification(
        "Fight_PeiZhiLayer_send_player_tfw_num_to_buyTouFW", count.get());
}

// Just a full release opens the dialog; a cancelled touch does not. The dialog is created before
// the count is posted and added to the screen last. Its answer comes back as
// "BuyTouFW_to_FightPeiZhiLayer".
void FightPeiZhiLayer::listen_lockButton(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    auto dialog = LayerBuyTouFW::create();
    if (!dialog) {
        return;
    }
    send_data_to_buyTouFW();
    addChild(dialog, 30);
}

void FightPeiZhiLayer::tishi(int text)
{
    const std::string line = GameText::get(text);
    TextTishi hint;
    auto label = hint.createTextTishi(line, 50, {240, 42, 16});
    if (!label) {
        return;
    }
    label->setName("peizhi_tishi");
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    addChild(label, 40);
    // The offset above the middle shrinks as the screen gets higher: at a height of 800 the hint
    // goes to 400 + 80 = 480, at 640 to 320 + 100 = 420.
    hint.tishi_move(label.get(), {visible.width / 2, visible.height / 2 + 64000.0f / visible.height}, 2.0f);
}

// Starts the battle if the selection allows it; otherwise it shows a hint and the screen stays
// usable, because acted is set after the checks.
void FightPeiZhiLayer::ListenFight(eng::Ref*, eng::Widget::TouchEventType type)
{
    if ((type != eng::Widget::TouchEventType::Ended && type != eng::Widget::TouchEventType::Canceled) || acted) {
        return;
    }
    const int result = check_selected_num();
    if (result == 1) {
        tishi(58);
        return;
    }
    if (result == 0) {
        tishi(57);
        return;
    }
    acted = true;
    // Removing the layer from its parent may drop the last other reference, so this one keeps the
    // object alive to the end of the method. The saving comes next because it builds the texts
    // that are posted below.
    eng::RefPtr<FightPeiZhiLayer> self(this);
    write_selectedSold_to_db();
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    send_data_to_FightScene();
    // The parent has to be fetched before removeFromParent(), since the layer has none afterwards
    // and the battle is reached through it.
    eng::RefPtr<eng::Node> container(getParent());
    removeFromParent();
    MusicManger::getinstance()->playMusic(1, "music/fight.mp3");
    if (container) {
        if (eng::Node* hud = container->getChildByName("ui1_layer")) {
            hud->setVisible(true);
        }
        Navigator::start_battle(container->getParent());
    }
    MusicManger::getinstance()->playMusic(0, "music/bg.mp3");
}

// Leaves without saving or posting the selection. The sender is not used, so the back handler in
// init() can pass null. A second call is stopped by acted.
void FightPeiZhiLayer::go_main_city(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended || acted) {
        return;
    }
    acted = true;
    // Clearing the container below releases this layer as well; the extra reference lets the
    // method finish.
    eng::RefPtr<FightPeiZhiLayer> self(this);
    unscheduleAllCallbacks();
    unscheduleUpdate();
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    centre.removeAllObservers(this);
    eng::RefPtr<eng::Node> container(getParent());
    if (container) {
        // The battle the loadout was shown on.
        if (eng::Node* battle = container->getParent()) {
            // The battle is being abandoned, so its observers go too, and messages posted from
            // here on no longer reach it.
            centre.removeAllObservers(battle);
        }
        container->removeAllChildren();
    }
    Navigator::go_city(1);
}
