/*
 * Shows the state of a running battle over the field and lets the player change the speed and move
 * the view. The builders create the labels and shapes once, mostly empty, and update then reads
 * the battle again each frame and fills them in. Input goes the other way: keys and the button end
 * in set_speed, touches on the minimap in jump_to_minimap_x. Widgets of the fight's UI are looked
 * up by name, and a part whose widget is missing is left out. battle_decided closes it all by
 * setting the flag that the input handlers and some refreshes check.
 */
#include "game/battle/BattleHud.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/ui/LoadingBar.h"
#include "game/battle/BattleSpeed.h"
#include "game/battle/FightScene.h"
#include "game/data/GameText.h"
#include "game/widgets/MusicManger.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFont = "ui/fonts/msyh.ttf";
// Texts of "txt.json" the HUD shows.
constexpr int kLevelText = 260;
constexpr int kWaveText = 261;
constexpr int kNextText = 262;
constexpr int kLastText = 263;

eng::RefPtr<eng::Text> hud_text(const std::string& name, float size, eng::Vec2 at, eng::Vec2 anchor)
{
    auto label = eng::Text::create("", kFont, size);
    label->setName(name);
    label->setTextColor({255, 246, 220, 255});
    label->enableOutline({40, 24, 8, 255}, 2);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    return label;
}

} // namespace

eng::RefPtr<BattleHud> BattleHud::create(FightScene* battle)
{
    eng::RefPtr<BattleHud> hud(new BattleHud());
    // The battle is stored before init runs, because the builders already ask it for the fight's
    // UI. A null battle gives an empty pointer without reaching init.
    hud->battle = battle;
    if (!battle || !hud->init()) {
        return {};
    }
    return hud;
}

bool BattleHud::init()
{
    if (!Node::init()) {
        return false;
    }
    setName("battle_hud");
    // The formats are fetched once here because wave_text needs them every frame.
    wave_format = GameText::get(kWaveText);
    next_format = GameText::get(kNextText);
    last_format = GameText::get(kLastText);
    build_info_plate();
    build_wall_numbers();
    build_view_frame();
    build_speed_button();
    listen_to_keys_and_minimap();
    scheduleUpdate();
    return true;
}

std::string BattleHud::level_name(int chapter, int level)
{
    return GameText::fill_in(GameText::get(kLevelText), {std::to_string(chapter), std::to_string(level)});
}

// Minutes are not folded into hours: 65 gives "1:05" and 3600 gives "60:00". Negative input shows
// as "0:00".
std::string BattleHud::clock_text(int seconds)
{
    seconds = std::max(seconds, 0);
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

// A negative seconds_to_next means that no further wave is due. The closing text is then added,
// but only when the level has waves at all; a count of 0 leaves just the first part.
std::string BattleHud::wave_text(int released, int count, int seconds_to_next) const
{
    std::string line = GameText::fill_in(wave_format, {std::to_string(released), std::to_string(count)});
    if (seconds_to_next >= 0) {
        line += GameText::fill_in(next_format, {clock_text(seconds_to_next)});
    } else if (count > 0) {
        line += last_format;
    }
    return line;
}

void BattleHud::build_info_plate()
{
    auto plate = eng::LayerColor::create({20, 12, 6, 150}, 300, 58);
    plate->setName("hud_info_plate");
    plate->setPosition(18, 628);
    addChild(plate);
    name_label = hud_text("lbl_level_name", 18, {30, 672}, {0, 0.5f});
    name_label->setString(level_name(FightScene::zhangjie, FightScene::guanka));
    addChild(name_label);
    // Anchored at its right edge, so the clock grows to the left as digits are added. The plate
    // spans x 18 to 318, which leaves 12 on this side as on the left, where the name starts at 30.
    clock_label = hud_text("lbl_fight_clock", 18, {306, 672}, {1, 0.5f});
    addChild(clock_label);
    wave_label = hud_text("lbl_wave", 16, {30, 643}, {0, 0.5f});
    addChild(wave_label);
}

void BattleHud::build_wall_numbers()
{
    eng::Widget* ui = battle->get_fight_ui();
    for (const char* bar_name : {"LoadingBar_458", "LoadingBar_459"}) {
        eng::Widget* bar = ui ? eng::findWidget<eng::Widget>(ui, bar_name) : nullptr;
        if (!bar || !bar->getParent()) {
            continue;
        }
        // A bar's position is relative to its parent, while the label becomes a child of the HUD,
        // hence the conversion. The world point serves directly as a HUD position, which requires
        // the HUD to stay at the origin, unscaled.
        const eng::Vec2 at = bar->getParent()->convertToWorldSpace(bar->getPosition());
        auto label = hud_text(std::string("lbl_hp_") + bar_name, 15, at, {0.5f, 0.5f});
        // The label is then kept in the member for its side. A bar that was not found leaves that
        // member null, and refresh_walls passes over it.
        addChild(label, 1);
        (std::string(bar_name) == "LoadingBar_458" ? player_wall_label : enemy_wall_label) = label;
    }
}

void BattleHud::build_view_frame()
{
    eng::Widget* ui = battle->get_fight_ui();
    eng::Widget* minimap = ui ? eng::findWidget<eng::Widget>(ui, "img_MapBg") : nullptr;
    if (!minimap) {
        return;
    }
    view_frame = eng::Node::create();
    view_frame->setName("minimap_view");
    const float h = minimap->getContentSize().height;
    // The width of 10, here and on the top and bottom edges, only lasts until refresh_view_frame
    // sets the real one.
    auto fill = eng::LayerColor::create({255, 246, 200, 46}, 10, h);
    fill->setName("fill");
    view_frame->addChild(fill);
    for (const char* edge : {"left", "right"}) {
        auto line = eng::LayerColor::create({255, 246, 200, 230}, 2, h);
        line->setName(edge);
        view_frame->addChild(line);
    }
    for (const char* edge : {"top", "bottom"}) {
        auto line = eng::LayerColor::create({255, 246, 200, 230}, 10, 2);
        line->setName(edge);
        line->setPositionY(std::string(edge) == "top" ? h - 2 : 0);
        view_frame->addChild(line);
    }
    // The frame hangs on the minimap, not on the HUD, so its coordinates are those of the minimap
    // and hiding the HUD does not hide it.
    minimap->addChild(view_frame, 5);
}

void BattleHud::build_speed_button()
{
    speed_button = eng::Button::create("ui/fight/btn_speed_n.png", "ui/fight/btn_speed_p.png");
    speed_button->setName("btn_speed");
    speed_button->setTitleFontName(kFont);
    speed_button->setTitleFontSize(20);
    speed_button->setTitleColor({255, 246, 220});
    speed_button->setPosition({1238, 574});
    speed_button->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::Ended) {
            MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
            // The next speed follows from the stored one, not from the button's text, so the
            // button and the number keys stay in step.
            set_speed(BattleSpeed::next(BattleSpeed::stored()));
        }
    });
    addChild(speed_button, 2);
    speed_button->setTitleText(std::to_string(BattleSpeed::stored()) + "x");
}

// The choice is stored and shown even while the clocks stand still; only applying it depends on a
// running fight.
void BattleHud::set_speed(int speed)
{
    speed = BattleSpeed::valid(speed);
    if (speed != BattleSpeed::stored()) {
        BattleSpeed::store(speed);
    }
    if (speed_button) {
        speed_button->setTitleText(std::to_string(speed) + "x");
    }
    // Before the fight starts and after it is decided the game runs at its own pace.
    if (battle->get_clocks_running()) {
        BattleSpeed::apply(speed);
    }
}

void BattleHud::listen_to_keys_and_minimap()
{
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (decided || !battle->get_clocks_running() || eng::Director::getInstance().isPaused()) {
            return;
        }
        switch (key) {
        case eng::KeyCode::Digit1: set_speed(1); break;
        case eng::KeyCode::Digit2: set_speed(2); break;
        case eng::KeyCode::Digit3: set_speed(3); break;
        default: break;
        }
    };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Writes the touch's x in minimap coordinates and tells whether the point lies on the minimap,
    // edges included. x may be set even when the answer is false, so callers use it only after
    // true.
    auto inside = [this](eng::Touch* touch, float& x) {
        eng::Widget* ui = battle->get_fight_ui();
        eng::Widget* minimap = ui ? eng::findWidget<eng::Widget>(ui, "img_MapBg") : nullptr;
        if (decided || !minimap || !minimap->isVisible() || eng::Director::getInstance().isPaused()) {
            return false;
        }
        const eng::Vec2 p = minimap->convertToNodeSpace(touch->getLocation());
        const eng::Size s = minimap->getContentSize();
        x = p.x;
        return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
    };
    touches->onTouchBegan = [this, inside](eng::Touch* touch) {
        float x = 0;
        if (!inside(touch, x)) {
            return false;
        }
        jump_to_minimap_x(x);
        return true;
    };
    // A finger that slides off the minimap leaves the view where it was, and the view follows
    // again once the finger is back on it.
    touches->onTouchMoved = [this, inside](eng::Touch* touch) {
        float x = 0;
        if (inside(touch, x)) {
            jump_to_minimap_x(x);
        }
    };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
}

// Maps the stretch between the two start margins onto the minimap's length. With a map 2000 wide,
// a start of 100 and a length of 360, x 1000 becomes 900 * 360 / 1800 = 180. The result is not
// clamped, so a point in the left margin comes out negative.
float BattleHud::to_minimap(float map_x) const
{
    const float start = static_cast<float>(battle->get_sold_start_x());
    const float span = battle->get_map_width() - 2 * start;
    return span > 0 ? (map_x - start) * static_cast<float>(battle->get_mini_map_lenth()) / span : 0;
}

// The inverse of to_minimap, with the touched point brought to the middle of the view. With the
// same numbers and a view 1280 wide, x 180 gives centre 1000 and left edge 360, which is 50
// percent of the range of 720.
void BattleHud::jump_to_minimap_x(float x)
{
    eng::ScrollView* field = battle->get_maplayer_1();
    const float start = static_cast<float>(battle->get_sold_start_x());
    const float span = battle->get_map_width() - 2 * start;
    const float length = static_cast<float>(battle->get_mini_map_lenth());
    if (!field || length <= 0) {
        return;
    }
    const float view = field->getContentSize().width;
    const float range = battle->get_map_width() - view;
    // A map no wider than the view has nowhere to scroll, and the division by range below needs it
    // positive.
    if (range <= 0) {
        return;
    }
    const float centre = start + x * span / length;
    // Near the ends the point cannot be centred: x 0 gives a left edge of -540, which becomes 0.
    const float left = std::clamp(centre - view / 2, 0.0f, range);
    // A scroll still running would otherwise carry the view away from the place just chosen.
    field->stopScrolling();
    field->jumpToPercentHorizontal(left * 100 / range);
}

void BattleHud::update(float)
{
    // The hint line's plate shows with its first hint, not empty before it.
    if (!hint_line || !hint_plate) {
        // The search is repeated each frame until both widgets are found.
        if (eng::Widget* ui = battle->get_fight_ui()) {
            hint_line = eng::findWidget<eng::Text>(ui, "Label_fight_tishi");
            hint_plate = eng::findWidget<eng::Widget>(ui, "img_tishi_bg");
        }
    }
    if (hint_line && hint_plate && !decided) {
        hint_plate->setVisible(!hint_line->getString().empty());
    }
    refresh_waves();
    refresh_walls();
    refresh_view_frame();
    refresh_skill();
}

void BattleHud::refresh_waves()
{
    const GuanKa* level = battle->get_guan_ka();
    const int count = level ? level->get_guanka_queue_count() : 0;
    const int second = battle->get_fight_second();
    // The index of the next wave is reset in the first tick; before it the first wave is next.
    const int released = second == 0 ? 0 : std::clamp(FightScene::guanka_queue_i, 0, count);
    int to_next = -1;
    // The count and the queue are read separately, so the index is checked against both before
    // use. A wave set for second 45 shows 15 at second 30, and one already overdue shows 0. With
    // no wave left, to_next stays -1.
    if (level && released < count && static_cast<size_t>(released) < level->queue().size()) {
        to_next = std::max(level->queue()[static_cast<size_t>(released)]->get_time() - second, 0);
    }
    std::string line = wave_text(released, count, to_next);
    // The last text is kept so that the label is set only when it changes, not every frame.
    if (line != wave_line) {
        wave_line = line;
        wave_label->setString(wave_line);
    }
    std::string clock = clock_text(second);
    if (clock != clock_line) {
        clock_line = clock;
        clock_label->setString(clock_line);
    }
}

void BattleHud::refresh_walls()
{
    const auto& units = battle->get_fight_sold_vector();
    for (const auto& unit : units) {
        // Only units of sold type 3 have a label here; type 0 among them is the player's side. Hit
        // points below zero are shown as 0.
        if (unit->get_sold_type() != 3) {
            continue;
        }
        eng::Text* label = unit->get_type() == 0 ? player_wall_label.get() : enemy_wall_label.get();
        if (label) {
            label->setString(std::to_string(std::max(unit->get_hp(), 0)) + " / " +
                             std::to_string(unit->get_hp_limit()));
        }
    }
}

void BattleHud::refresh_view_frame()
{
    eng::ScrollView* field = battle->get_maplayer_1();
    if (!view_frame || !field) {
        return;
    }
    const float length = static_cast<float>(battle->get_mini_map_lenth());
    // The inner container moves left as the view moves right, so its negated x is the map x at the
    // view's left edge. With the numbers used for to_minimap, a left edge of 360 and a view of
    // 1280 give a = 52 and b = 308, a frame 256 wide.
    const float left_x = -field->getInnerContainerPosition().x;
    const float a = std::clamp(to_minimap(left_x), 0.0f, length);
    const float b = std::clamp(to_minimap(left_x + field->getContentSize().width), 0.0f, length);
    // At least 4, so that the left and right lines, each 2 wide, still stand side by side when
    // clamping squeezes the frame.
    const float w = std::max(b - a, 4.0f);
    view_frame->setPositionX(a);
    if (auto* fill = view_frame->getChildByName("fill")) {
        fill->setContentSize({w, fill->getContentSize().height});
    }
    if (auto* right = view_frame->getChildByName("right")) {
        right->setPositionX(w - 2);
    }
    for (const char* edge : {"top", "bottom"}) {
        if (auto* line = view_frame->getChildByName(edge)) {
            line->setContentSize({w, 2});
        }
    }
}

void BattleHud::refresh_skill()
{
    // The label is made in the first frame that finds the cover widget; until then each call looks
    // again.
    if (!skill_label) {
        eng::Widget* ui = battle->get_fight_ui();
        eng::Widget* cover = ui ? eng::findWidget<eng::Widget>(ui, "img_JiNengZZ") : nullptr;
        if (!cover || !cover->getParent()) {
            return;
        }
        skill_label =
            hud_text("lbl_skill_cd", 30, cover->getParent()->convertToWorldSpace(cover->getPosition()), {0.5f, 0.5f});
        addChild(skill_label, 3);
    }
    std::string line;
    const HeroCommand& command = battle->get_model().hero();
    if (battle->hero_card() >= 0 && !decided && command.cooling_down()) {
        // Rounded up, so 2.3 seconds left shows 3. The small amount taken off first keeps a value
        // such as 2.0005 from showing as 3.
        line = std::to_string(static_cast<int>(std::ceil(command.cooldown_left() - 1e-3f)));
    }
    if (line != skill_line) {
        skill_line = line;
        skill_label->setString(skill_line);
    }
}

void BattleHud::battle_decided()
{
    decided = true;
    // The top bar and the cards go with the battle; so does everything told over them.
    setVisible(false);
    // It is a child of the minimap, so the call above does not reach it.
    if (view_frame) {
        view_frame->setVisible(false);
    }
    // Only the running pace returns to 1; this does not call store, which set_speed uses to keep
    // the player's choice.
    BattleSpeed::apply(1);
}
