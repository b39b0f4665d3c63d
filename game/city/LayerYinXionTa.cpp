/*
 * Builds the hero tower from a player record that arrives by notification; until then the layer
 * has no content. The record leads to the layout, then to the heroes and their portrait buttons,
 * then to the details of the hero at which_hero. That index ties the parts together: it is the
 * button's tag, the place in heroes and the place in the player's lists. The contract button opens
 * LayerSecondOne, which changes the same player object and posts back, and portraits and details
 * are then rebuilt from it.
 */
#include "game/city/LayerYinXionTa.h"

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/city/CityText.h"
#include "game/city/LayerSecondOne.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kSettings = "data/gameinit.json";

int setting(ReadStaticJson& settings, const char* key)
{
    return MySelfFunction().stringToNum(settings.select_x_from_Json(key, 0));
}

// An index past the end counts as 0, so lists shorter than the id list read as no days, not held
// or no energy.
int entry(const eng::ValueVector& list, size_t index)
{
    return index < list.size() ? list[index].asInt() : 0;
}

} // namespace

eng::RefPtr<LayerYinXionTa> LayerYinXionTa::create()
{
    return eng::makeInitialized<LayerYinXionTa>();
}

LayerYinXionTa::~LayerYinXionTa()
{
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool LayerYinXionTa::init()
{
    if (!Layer::init()) {
        return false;
    }
    // Only subscribes; nothing is drawn yet. The opener has to post "main_to_heroTa" after
    // creating the layer, or the post is missed.
    get_data_from();
    // Back closes the hero tower, as its close button does; a contract dialog over it closes first.
    on_back([this] { close_listener(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void LayerYinXionTa::get_data_from()
{
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    centre.addObserver(this, "main_to_heroTa",
                       [this](eng::Ref* payload) { chuli_data_from_MainCityScreen(dynamic_cast<Player*>(payload)); });
    // A confirmed contract: the days changed, the tower shows them.
    centre.addObserver(this, "secondOne_to_heroTa", [this](eng::Ref*) {
        // The list comes first because it replaces the objects in heroes, with their held state
        // and portraits, that show_hero reads. which_hero is kept, so the same hero stays in view.
        create_hero_listView();
        show_hero();
    });
}

void LayerYinXionTa::chuli_data_from_MainCityScreen(Player* payload)
{
    player = payload;
    if (!player) {
        eng::log("LayerYinXionTa: no player record; the tower closes");
        close_jundui();
        return;
    }
    create_ui();
}

void LayerYinXionTa::create_ui()
{
    layout_root = eng::LayoutReader::load("ui/Yingxiongta_1.json");
    if (!layout_root) {
        close_jundui();
        return;
    }
    layout_root->setName("heroTa_ui");
    add_mask("heroTa_z_zhao");
    addChild(layout_root);
    if (auto* close = eng::findWidget<eng::Button>(layout_root.get(), "btn_close")) {
        close->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { close_listener(sender, type); });
    }
    if (auto* contract = eng::findWidget<eng::Button>(layout_root.get(), "Button_qianyue")) {
        contract->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { qianyue_button_listener(sender, type); });
    }
    if (auto* stone = eng::findWidget<eng::TextAtlas>(layout_root.get(), "AtlasLabel_stone")) {
        stone->setString(std::to_string(player->get_stone()));
        ReadStaticJson settings(kSettings);
        // The number turns red when the stones are fewer than the deductStonePre setting: with a
        // setting of 10, 9 is red and 10 is white.
        stone->setColor(player->get_stone() < setting(settings, "deductStonePre") ? eng::Color3B{255, 60, 40}
                                                                                  : eng::Color3B{255, 255, 255});
    }
    create_hero_listView();
    show_hero();
}

void LayerYinXionTa::create_hero_listView()
{
    auto* list = eng::findWidget<eng::ScrollView>(layout_root.get(), "ScrollView_hero");
    if (!list || !player) {
        return;
    }
    // Old buttons and old heroes go together: a button's tag is an index into heroes, so neither
    // may outlast the other.
    list->removeAllChildrenWithCleanup(true);
    heroes.clear();
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    const eng::ValueVector ids = player->get_haved_hero();
    const eng::ValueVector days = player->get_heroday();
    const eng::ValueVector held = player->get_ishave_hero();
    const eng::ValueVector levels = player->get_hero_skill_start_level();
    // The name plates are wider than the portraits: the row starts by the overhang of one.
    float x = kRowMargin;
    for (size_t i = 0; i < ids.size(); ++i) {
        const int days_left = entry(days, i);
        // A hero without days is built at level 1 whatever level is stored; with days the stored
        // level is used, but at least 1.
        auto hero = HeroTaHero::create(days_left < 1 ? 1 : std::max(1, entry(levels, i)));
        hero->create_sold(ids[i].asInt());
        // Both are needed: a hero still marked as held but with 0 days left shows as not held.
        const bool have = days_left > 0 && entry(held, i) != 0;
        hero->set_is_have(have);
        // Added before the button is made, so a picture that fails to load costs only the button,
        // and later indexes still match the player's lists.
        heroes.push_back(hero);
        const std::string picture = have ? hero->get_sold_touXiang() : hero->get_hero_deadImage();
        auto button = eng::Button::create(picture, picture);
        if (!button) {
            continue;
        }
        button->setName("hero_button_" + std::to_string(i));
        button->setTag(static_cast<int>(i));
        button->setAnchorPoint({0, 0});
        button->setScale(0.8f);
        // This offset and the plate's shrink as the screen gets higher: at a height of 640 they
        // are -10 and 30.
        button->setPosition(x, -6400.0f / visible.height);
        const eng::Size size = button->getContentSize();
        if (auto plate = eng::Sprite::create("ui/img_Liaotshurubg.png")) {
            plate->setScaleY(0.9f);
            plate->setPosition(size.width / 2, 19200.0f / visible.height);
            if (auto name = eng::Label::createWithTTF(hero->get_name(), "ui/fonts/msyh.ttf", 30)) {
                name->setColor({31, 237, 34});
                name->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
                plate->addChild(name);
            }
            button->addChild(plate);
        }
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { list_hero_button_listenner(sender, type); });
        list->addChild(button);
        // The next portrait starts after this one's drawn width, 0.8 of the picture, and a gap of
        // 260 on a width of 1280: a picture 100 wide moves x by 340.
        x += size.width * 0.8f + visible.width * 260 / 1280;
    }
    const eng::Size view = list->getContentSize();
    list->setInnerContainerSize({std::max(x + kRowMargin, view.width), view.height});
    // A rebuilt list may be shorter than the last one. With no heroes at all the index becomes 0
    // and show_hero still returns early.
    if (which_hero >= static_cast<int>(heroes.size())) {
        which_hero = 0;
    }
}

// Takes either kind of label, so callers need not know which one the layout uses. A missing name
// gives null, both casts fail and nothing happens.
void LayerYinXionTa::set_text(const char* name, const std::string& text)
{
    eng::Widget* widget = eng::Widget::seekWidgetByName(layout_root.get(), name);
    if (auto* label = dynamic_cast<eng::Text*>(widget)) {
        label->setString(text);
    } else if (auto* atlas = dynamic_cast<eng::TextAtlas*>(widget)) {
        atlas->setString(text);
    }
}

void LayerYinXionTa::show_hero()
{
    if (!layout_root || which_hero < 0 || which_hero >= static_cast<int>(heroes.size())) {
        return;
    }
    HeroTaHero& hero = *heroes[static_cast<size_t>(which_hero)];
    // The shown hero stands out of the row: the others are dimmed.
    for (size_t i = 0; i < heroes.size(); ++i) {
        if (eng::Widget* button =
                eng::Widget::seekWidgetByName(layout_root.get(), "hero_button_" + std::to_string(i))) {
            button->setColor(static_cast<int>(i) == which_hero ? eng::Color3B{255, 255, 255}
                                                               : eng::Color3B{150, 150, 150});
        }
    }
    if (auto* panel = eng::Widget::seekWidgetByName(layout_root.get(), "Panel_SoldIcon")) {
        panel->removeAllChildrenWithCleanup(true);
        // Cleared along with the panel's children, so that it does not go on naming the old figure
        // if the new one cannot be created.
        hero_armature = nullptr;
        eng::Director::getInstance().getArmatureDataManager().addArmatureFileInfo(hero.get_sold_armature());
        if (auto armature = eng::Armature::create(hero.get_sold_armature_name())) {
            armature->setName("sold_armature");
            armature->setAnchorPoint({1, 0});
            armature->setScaleX(-1.2f);
            armature->setScaleY(1.2f);
            const int id = hero.get_soldid();
            // Two ids are shifted: 401 by 70 to the left and 20 down, 405 by 50 and 20. Others
            // stand at the origin.
            armature->setPosition(id == 401 ? eng::Vec2(-70, -20) : id == 405 ? eng::Vec2(-50, -20) : eng::Vec2(0, 0));
            armature->getAnimation()->play("daiji", -1, 1);
            panel->addChild(armature);
            hero_armature = armature.get();
            armature_rect = armature->getBoundingBox();
            hero_armature_layer_Listener(armature.get());
            armature->getAnimation()->setMovementEventCallback(
                [this](eng::Armature* a, eng::MovementEventType type, const std::string& movement) {
                    armature_callback(a, type, movement);
                });
        }
    }
    set_text("Lbl_Hp2", std::to_string(hero.get_hp()));
    set_text("Lbl_Hj2", std::to_string(hero.get_hj()));
    set_text("Lbl_Kx2", std::to_string(hero.get_hp()));
    set_text("Lbl_Gj2", std::to_string(hero.get_act()));
    // The text is cut, not rounded: 1.25 would show as 1.2. Lbl_Swcd2 below is cut to two
    // characters in the same way.
    set_text("Lbl_Pl2", MySelfFunction().ToString(static_cast<double>(hero.get_act_jiange())).substr(0, 3));
    set_text("Lbl_Sc2", std::to_string(hero.get_range()));
    set_text("Lbl_Sd2", std::to_string(hero.get_speed()));
    set_text("Lbl_Swcd2", MySelfFunction().ToString(static_cast<double>(hero.get_dead_cd())).substr(0, 2));
    set_text("Lbl_Tfcost2", "--");
    if (HeroSkill* skill = hero.get_heroSkill()) {
        set_text("Label_skill_name", skill->get_name());
        set_text("Label_skill_describe", skill->get_describe());
        if (auto* icon = eng::findWidget<eng::ImageView>(layout_root.get(), "Image_skill_icon")) {
            icon->loadTexture(skill->get_skill_tubiao_name());
        }
    }
    auto* energy = eng::findWidget<eng::Button>(layout_root.get(), "Button_addEnergy");
    auto* contract = eng::findWidget<eng::Button>(layout_root.get(), "Button_qianyue");
    const size_t index = static_cast<size_t>(which_hero);
    // The energy button works only for a held hero and is switched off and dimmed for the others.
    // The contract button stays usable for both and only changes its title.
    if (hero.get_is_have()) {
        if (energy) {
            energy->setEnabled(true);
            energy->setBright(true);
        }
        if (contract) {
            contract->setTitleText(CityText::text(9));
        }
        set_text("Label_qianyue",
                 CityText::fill(CityText::text(12), {std::to_string(entry(player->get_heroday(), index))}));
    } else {
        if (energy) {
            energy->setEnabled(false);
            energy->setBright(false);
        }
        if (contract) {
            contract->setTitleText(CityText::text(13));
        }
        set_text("Label_qianyue", CityText::text(14));
    }
    show_energy(index, hero.get_is_have());
}

void LayerYinXionTa::show_energy(size_t index, bool held)
{
    // The stars count the skill's starting level; the bar the energy towards that level's need.
    ReadStaticJson settings(kSettings);
    // Kept within 1 to 3, as there are three star images: a setting of 5 becomes 3 and 0 becomes
    // 1. The clamp on the next line relies on this, since its low end must not lie above its high
    // end.
    const int max_level = std::max(1, std::min(3, setting(settings, "heroSkillStartLevelMax")));
    const int level = std::clamp(entry(player->get_hero_skill_start_level(), index), 1, max_level);
    const std::vector<std::string> needs =
        MySelfFunction().to_vector(settings.select_x_from_Json("needEnergy", 1), ",");
    // Level 1 reads the first number of the comma-separated list, level 2 the second. A list too
    // short for the level gives 0.
    const int need = static_cast<size_t>(level - 1) < needs.size()
                         ? MySelfFunction().stringToNum(needs[static_cast<size_t>(level - 1)])
                         : 0;
    const int current = entry(player->get_currentEnergy(), index);
    for (int star = 1; star <= 3; ++star) {
        if (auto* image = eng::Widget::seekWidgetByName(layout_root.get(), "Image_start" + std::to_string(star))) {
            // With a highest level of 3 and a level of 2, a held hero shows three stars, the third
            // of them dark.
            image->setVisible(held && star <= max_level);
            image->setColor(star <= level ? eng::Color3B{255, 255, 255} : eng::Color3B{90, 80, 70});
        }
    }
    for (const char* name : {"AtlasLabel_currentEnergy", "AtlasLabel_needEnergy"}) {
        if (auto* label = eng::Widget::seekWidgetByName(layout_root.get(), name)) {
            label->setVisible(held);
        }
    }
    auto* bar = eng::findWidget<eng::LoadingBar>(layout_root.get(), "ProgressBar_energy");
    // The numbers are hidden by now; only the bar needs emptying, or it would keep the share of
    // the hero shown before.
    if (!held) {
        if (bar) {
            bar->setPercent(0);
        }
        return;
    }
    set_text("AtlasLabel_currentEnergy", std::to_string(std::max(0, current)));
    set_text("AtlasLabel_needEnergy", std::to_string(std::max(0, need)));
    if (bar) {
        // 30 of 40 gives 75. The float factor keeps fractions, surplus energy stops at 100, and a
        // need of 0 shows a full bar instead of dividing by it.
        bar->setPercent(need > 0 ? std::clamp(current * 100.0f / need, 0.0f, 100.0f) : 100.0f);
    }
}

void LayerYinXionTa::list_hero_button_listenner(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    auto* button = dynamic_cast<eng::Node*>(sender);
    // Pressing the hero already shown changes nothing, so its figure is not rebuilt in the middle
    // of a movement.
    if (button && button->getTag() != which_hero) {
        which_hero = button->getTag();
        show_hero();
    }
}

void LayerYinXionTa::hero_armature_layer_Listener(eng::Node* node)
{
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [node](eng::Touch* touch) {
        eng::Node* parent = node->getParent();
        // The bounding box is in the parent's coordinates, so the touch is converted to the
        // parent's space, not the node's. Without a parent there is nothing to compare and the
        // touch is refused.
        return parent && node->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
    };
    listener->onTouchEnded = [node](eng::Touch*) {
        // The lift is not checked against the box: a touch that began on the figure starts the
        // skill wherever it ends.
        if (auto* armature = dynamic_cast<eng::Armature*>(node)) {
            armature->getAnimation()->play("skill", -1, 0);
        }
    };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

void LayerYinXionTa::armature_callback(eng::Armature* armature, eng::MovementEventType type,
                                       const std::string& movement)
{
    // Once the skill movement has run out, the figure returns to daiji. Testing the name keeps the
    // end of daiji itself from restarting it.
    if (movement == "skill" &&
        (type == eng::MovementEventType::Complete || type == eng::MovementEventType::LoopComplete)) {
        armature->getAnimation()->play("daiji", -1, 1);
    }
}

void LayerYinXionTa::qianyue_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended || !player) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    // The dialog is found by the name given below, so repeated presses do not stack a second one.
    if (getChildByName("secondOne")) {
        return; // already open
    }
    auto dialog = LayerSecondOne::create();
    if (!dialog) {
        return;
    }
    dialog->setName("secondOne");
    addChild(dialog);
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    // The dialog subscribes while it is created, so these posts must come after create. The index
    // travels as text because payloads are Ref objects.
    centre.postNotification("heroTa_to_qianyue", player.get());
    centre.postNotification("heroTa_to_qianyue_whichhero", eng::RefString::create(std::to_string(which_hero)).get());
    // Comes after init has set 1 day, and replaces it with the tower's own starting offer.
    dialog->set_days(kFirstContractDays);
}

void LayerYinXionTa::close_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    close_jundui();
}

void LayerYinXionTa::close_jundui()
{
    // Observers go first so that no later post reaches a closed tower. self keeps the object alive
    // through the removal, which may drop the last other reference.
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    eng::RefPtr<LayerYinXionTa> self(this);
    removeFromParent();
}

void LayerYinXionTa::tishi(int n)
{
    TextTishi::show(this, n);
}
