/*
 * Runs a tutorial script as a state machine over teach_id. start_for_screen asks Teach for a due
 * script, read_flowMe_json turns it into steps, and check_chufa_create_layer leaves one step and
 * triggers the next, which create_FlowMe_layer draws at once or after a timer. teach_id is the
 * index of the next step, so teach_id - 1 is on show, and -1 means closed. Timers and taps both
 * advance by triggering teach_id; going past the last step completes the lesson in Teach and
 * closes the guide.
 */
#include "game/tutorial/LayerFlowMe.h"

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Touch.h"
#include "game/data/MySelfFunction.h"
#include "game/tutorial/Teach.h"
#include "game/tutorial/TeachJson.h"

#include <json/json.h>

namespace {

constexpr const char* kPointer = "YinDXK";
constexpr const char* kPointerFile = "teacher/YinDXK.ExportJson";
// The pointing hand is drawn over the character and the speech box.
constexpr int kPointerZ = 10;
// The speech box's text: ink on parchment.
const eng::Color4B kTextColour{58, 36, 20, 255};

// The entry must be an object or null, as jsoncpp refuses a key lookup on other types. A missing
// key or a text gives 0. Fractions are cut and large numbers clamped so that the cast stays within
// int: 5.7 gives 5, 3e9 gives 2000000000.
int int_of(const Json::Value& step, const char* key)
{
    const Json::Value& v = step[key];
    if (v.isInt()) {
        return v.asInt();
    }
    if (v.isNumeric()) {
        const double d = v.asDouble();
        return d > 2e9 ? 2000000000 : d < -2e9 ? -2000000000 : static_cast<int>(d);
    }
    return 0;
}

// Index 0 puts the box over the character, 1 the character over the box; any other index gives
// both order 0.
void set_draw_orders(eng::Node* character, eng::Node* box, int index)
{
    const int character_z = index == 0 ? 1 : index == 1 ? 2 : 0;
    const int box_z = index == 0 ? 2 : index == 1 ? 1 : 0;
    character->setLocalZOrder(character_z);
    box->setLocalZOrder(box_z);
}

// An unloadable picture becomes an empty sprite, because the caller uses the result without a
// check and later steps set their textures on the same sprite.
eng::RefPtr<eng::Sprite> picture(const std::string& path)
{
    auto sprite = eng::Sprite::create(path);
    if (!sprite) {
        eng::log("LayerFlowMe: %s cannot be loaded", path.c_str());
        sprite = eng::Sprite::create();
    }
    return sprite;
}

} // namespace

eng::RefPtr<LayerFlowMe> LayerFlowMe::create()
{
    return eng::makeInitialized<LayerFlowMe>();
}

// The armature's data file is loaded only when the first attempt to create it fails.
// guide_armature may still be null afterwards, so every later use must check it.
bool LayerFlowMe::init()
{
    if (!Layer::init()) {
        return false;
    }
    guide_armature = eng::Armature::create(kPointer);
    if (!guide_armature) {
        // Screens built without the start-up preload (tests, tools) load it here.
        eng::Director::getInstance().getArmatureDataManager().addArmatureFileInfo(kPointerFile);
        guide_armature = eng::Armature::create(kPointer);
    }
    if (!guide_armature) {
        eng::log("LayerFlowMe: the pointing animation %s cannot be made; steps show without it", kPointer);
    } else {
        guide_armature->setPosition(0, 0);
        guide_armature->setVisible(false);
        addChild(guide_armature, kPointerZ);
    }
    teach_id = 0;
    return true;
}

// Covers a guide destroyed without cleanup; after a cleanup paused_nodes is empty and resuming
// does nothing.
LayerFlowMe::~LayerFlowMe()
{
    resume_paused();
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

void LayerFlowMe::cleanup()
{
    // Actions a step paused run on when the guide goes with its screen.
    resume_paused();
    Layer::cleanup();
}

eng::RefPtr<LayerFlowMe> LayerFlowMe::start_for_screen(int ui_type, int zhangjie, int guanka)
{
    Teach* teach = Teach::getIstance();
    // check compares the entries with this screen type, so it must be set first.
    teach->set_ui_type(ui_type);
    const std::string answer = teach->check(zhangjie, guanka);
    if (answer == "-1") {
        return {};
    }
    auto guide = create();
    if (!guide) {
        return {};
    }
    // Teach is shared and a later check can overwrite which_i, so the guide keeps its own copy to
    // mark the right lesson completed.
    guide->set_teach_which_i(teach->get_which_i());
    guide->setPosition(0, 0);
    guide->set_the_teach_json(answer);
    guide->read_flowMe_json();
    if (guide->get_teach_id() == -1) {
        return {}; // nothing to show: it closed itself
    }
    return guide;
}

void LayerFlowMe::set_the_teach_json(const std::string& path)
{
    eng::log("in set_the_teach_json");
    the_teach_json = path;
    eng::log("out set_the_teach_json");
}

// Builds the steps in list order, then triggers step teach_id, which is 0 on a first read. Reading
// again drops the old steps and restarts from step 0.
void LayerFlowMe::read_flowMe_json()
{
    eng::log("in read_flowMe_json");
    if (!steps.empty()) {
        steps.clear();
        teach_id = 0;
    }
    Json::Value root;
    std::string errors;
    // A failed load, like a document without a "teach" list, leaves steps empty; the trigger at
    // the end then finds no step and closes the guide.
    if (!TeachJson::load(the_teach_json, root, errors)) {
        eng::log("LayerFlowMe: %s cannot be read: %s", the_teach_json.c_str(), errors.c_str());
    } else if (const Json::Value& list = root["teach"]; list.isArray()) {
        for (const Json::Value& item : list) {
            // An entry that is not an object still becomes a step, with all numbers 0 and no text,
            // so step numbers match list positions.
            const Json::Value& s = item.isObject() ? item : Json::Value::nullSingleton();
            auto step = FlowMe::create();
            auto at = [&s](const char* key) { return s.isObject() ? int_of(s, key) : 0; };
            step->set_id(at("id"));
            step->set_xiaoZhuShou_id(at("xiaoZhuShou_id"));
            step->set_tiShiKuang_id(at("tiShiKuang_id"));
            step->set_index(at("index"));
            step->set_xiaoZhuShou_scalex(at("xiaoZhuShou_scalex"));
            step->set_txt(s.isObject() && s["txt"].isString() ? s["txt"].asString() : std::string());
            step->set_xiaoZhuShou_x(at("xiaoZhuShou_x"));
            step->set_xiaoZhuShou_y(at("xiaoZhuShou_y"));
            step->set_tiShiKuang_x(at("tiShiKuang_x"));
            step->set_tiShiKuang_y(at("tiShiKuang_y"));
            step->set_txt_x(at("txt_x"));
            step->set_txt_y(at("txt_y"));
            step->set_is_haveClick_a(at("is_haveClick_a"));
            step->set_click_x(at("click_x"));
            step->set_click_y(at("click_y"));
            step->set_radius_x(at("radius_x"));
            step->set_radius_y(at("radius_y"));
            step->set_donhua_id(at("donhua_id"));
            step->set_donhua_pianyi_x(at("donhua_pianyi_x"));
            step->set_donhua_pianyi_y(at("donhua_pianyi_y"));
            step->set_is_paser_game(at("is_paser_game"));
            step->set_is_through(at("is_through"));
            step->set_is_chubing_in(at("is_chubing_in"));
            step->set_is_chubing_out(at("is_chubing_out"));
            step->set_the_type(at("the_type"));
            step->set_the_time(at("the_time"));
            step->set_hidden_type(at("hidden_type"));
            step->set_in_next_type(at("in_next_type"));
            step->set_in_next_time(at("in_next_time"));
            steps.push_back(step);
        }
    }
    check_chufa_create_layer(teach_id);
    eng::log("out read_flowMe_json");
}

// With teach_id 1, steps[0] is on show. While a delayed step waits, this still returns the step
// before it. The pointer belongs to steps, so do not keep it across another read of the script.
FlowMe* LayerFlowMe::step_on_show() const
{
    if (teach_id <= 0 || static_cast<size_t>(teach_id) > steps.size() || !assistant_sprite) {
        return nullptr;
    }
    return steps[static_cast<size_t>(teach_id - 1)].get();
}

// 0 is the whole guide, so a delayed step with hidden_type 0 hides everything until its time
// comes.
eng::Node* LayerFlowMe::element(int hidden_type)
{
    switch (hidden_type) {
    case 0: return this;
    case 1: return assistant_sprite.get();
    case 2: return prompt_box_sprite.get();
    case 4: return guide_armature.get();
    default: return nullptr;
    }
}

// Clearing the list makes repeated calls harmless. This must run before create_FlowMe_layer pauses
// again, since that overwrites the list and the earlier nodes would stay paused.
void LayerFlowMe::resume_paused()
{
    if (!paused_nodes.empty() && eng::Director::hasInstance()) {
        eng::Director::getInstance().getActionManager().resumeTargets(paused_nodes);
    }
    paused_nodes.clear();
}

// Leaves the step on show first (its chubing value, paused actions and timer), then looks at step
// k. Pass teach_id as k, as the calls here do: Jishiqi draws step teach_id, and drawing raises
// teach_id by one whatever k was.
void LayerFlowMe::check_chufa_create_layer(int k)
{
    eng::log("in check_chufa_create_layer");
    if (teach_id == -1) {
        return; // closed
    }
    // At the start teach_id is 0 and nothing is on show, so step 0 stands in; later, teach_id 3
    // means step 2 is being left.
    const int shown = k == 0 ? 0 : teach_id - 1;
    if (shown >= 0 && static_cast<size_t>(shown) < steps.size()) {
        // Holds until the next step is drawn, which sets its is_chubing_in, or the guide closes,
        // which sets 0. It therefore matters while a delayed step waits.
        chubing = steps[static_cast<size_t>(shown)]->get_is_chubing_out();
    }
    resume_paused();
    // The timer that would end the step on show ends with it.
    unschedule("Jishiqi2");
    if (k < 0 || static_cast<size_t>(k) >= steps.size()) {
        // No step k: an empty or unreadable script, or a step past the last. The guide closes rather
        // than keep its rectangle; a script that ran through all its steps counts as learnt.
        eng::log("LayerFlowMe: %s has no step %d; the guide closes", the_teach_json.c_str(), k);
        if (!steps.empty()) {
            Teach::getIstance()->modify_is_use_vector(teach_which_i);
        }
        close_ui();
        return;
    }
    const FlowMe& step = *steps[static_cast<size_t>(k)];
    if (step.get_the_type() == 0) {
        create_FlowMe_layer(k);
    } else if (step.get_the_type() == 1) {
        // Elements of a first step are not made yet: only what exists is hidden.
        if (eng::Node* hidden = element(step.get_hidden_type())) {
            hidden->setVisible(false);
        }
        // What the previous step drew stays on screen until this timer fires, apart from the
        // element just hidden.
        scheduleOnce([this](float dt) { Jishiqi(dt); }, static_cast<float>(std::max(step.get_the_time(), 0)),
                     "Jishiqi");
    }
    eng::log("out check_chufa_create_layer");
}

// Draws step k and arms what ends it. The first step drawn creates the sprites and the label;
// later steps change the same objects, so each property must be set again or it carries over from
// the step before.
void LayerFlowMe::create_FlowMe_layer(int k)
{
    eng::log("in create_FlowMe_layer");
    if (k < 0 || static_cast<size_t>(k) >= steps.size() || teach_id == -1) {
        return;
    }
    const FlowMe& step = *steps[static_cast<size_t>(k)];
    chubing = step.get_is_chubing_in();
    if (!flow_layer) {
        flow_layer = eng::Layer::create();
        flow_layer->setName("flow_layer");
    }
    eng::log("in create_FlowMe_layer 1");
    MySelfFunction helper;
    const std::string character_path = "teacher/xzs_" + helper.ToString(step.get_xiaoZhuShou_id()) + ".png";
    const std::string box_path = "teacher/tsk_" + helper.ToString(step.get_tiShiKuang_id()) + ".png";
    if (guide_armature) {
        if (step.get_donhua_id() == -1) {
            guide_armature->setVisible(false);
        } else {
            guide_armature->setVisible(true);
            guide_armature->setPosition(static_cast<float>(step.get_donhua_pianyi_x()),
                                        static_cast<float>(step.get_donhua_pianyi_y()));
            guide_armature->getAnimation()->play("use" + helper.ToString(step.get_donhua_id()));
        }
    }
    eng::log("in create_FlowMe_layer 2");
    const eng::Vec2 character_at(static_cast<float>(step.get_xiaoZhuShou_x()),
                                 static_cast<float>(step.get_xiaoZhuShou_y()));
    const eng::Vec2 box_at(static_cast<float>(step.get_tiShiKuang_x()), static_cast<float>(step.get_tiShiKuang_y()));
    const eng::Vec2 text_at(static_cast<float>(step.get_txt_x()), static_cast<float>(step.get_txt_y()));
    if (!assistant_sprite) {
        assistant_sprite = picture(character_path);
        prompt_box_sprite = picture(box_path);
        text_label = eng::Label::createWithTTF(step.get_txt(), "ui/fonts/msyh.ttf", 25);
        text_label->setTextColor(kTextColour);
        for (eng::Node* node :
             {static_cast<eng::Node*>(assistant_sprite.get()), static_cast<eng::Node*>(prompt_box_sprite.get()),
              static_cast<eng::Node*>(text_label.get())}) {
            node->setAnchorPoint({0, 0});
        }
        assistant_sprite->setPosition(character_at);
        prompt_box_sprite->setPosition(box_at);
        text_label->setPosition(text_at);
        // As a child of the box the text moves with it, and text_at counts from the box, not from
        // the layer.
        prompt_box_sprite->addChild(text_label);
        if (step.get_xiaoZhuShou_scalex() != 0) {
            assistant_sprite->setScaleX(static_cast<float>(step.get_xiaoZhuShou_scalex()));
        }
        flow_layer->addChild(assistant_sprite);
        flow_layer->addChild(prompt_box_sprite);
        set_draw_orders(assistant_sprite.get(), prompt_box_sprite.get(), step.get_index());
        addChild(flow_layer);
    } else {
        // Written even for 0, because the sprite keeps the previous step's scale: after a step
        // with -1, a 0 brings it back to 1.
        assistant_sprite->setScaleX(
            step.get_xiaoZhuShou_scalex() == 0 ? 1.0f : static_cast<float>(step.get_xiaoZhuShou_scalex()));
        set_draw_orders(assistant_sprite.get(), prompt_box_sprite.get(), step.get_index());
        if (!assistant_sprite->setTexture(character_path)) {
            eng::log("LayerFlowMe: %s cannot be loaded", character_path.c_str());
        }
        if (!prompt_box_sprite->setTexture(box_path)) {
            eng::log("LayerFlowMe: %s cannot be loaded", box_path.c_str());
        }
        assistant_sprite->setPosition(character_at);
        prompt_box_sprite->setPosition(box_at);
        text_label->setPosition(text_at);
        text_label->setString(step.get_txt());
    }
    eng::log("in create_FlowMe_layer 3");
    if (step.get_is_paser_game() == 1) {
        paused_nodes = eng::Director::getInstance().getActionManager().pauseAllRunningActions();
    }
    // Ends the hiding that began when a delayed step was triggered.
    if (eng::Node* shown = element(step.get_hidden_type())) {
        shown->setVisible(true);
    }
    set_the_rect(step.get_click_x(), step.get_click_y(), step.get_radius_x(), step.get_radius_y());
    // With 3 steps, drawing step 2 sets teach_id to 3; the next trigger asks for step 3, finds
    // none and completes the lesson.
    if (static_cast<size_t>(teach_id) < steps.size()) {
        teach_id += 1;
    }
    if (step.get_in_next_type() == 0) {
        scheduleOnce([this](float dt) { Jishiqi2(dt); }, static_cast<float>(std::max(step.get_in_next_time(), 0)),
                     "Jishiqi2");
    }
    // All steps share flow_layer, so one listener serves them. With a second one, a tap passed on
    // to the game could advance the guide twice.
    if (!listening) {
        the_layer_Listener(flow_layer.get());
    }
    eng::log("out create_FlowMe_layer");
}

// cx and cy are the centre, w and h the full size. Halves are cut to whole numbers: centre 100
// with width 41 covers 80 to 121. Touch points are tested as they come, without conversion to the
// layer's own space.
void LayerFlowMe::set_the_rect(int cx, int cy, int w, int h)
{
    eng::log("in set_the_rect");
    the_rect = eng::Rect(static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2), static_cast<float>(w),
                         static_cast<float>(h));
    eng::log("out set_the_rect");
}

// Reads the step after the one on show: with step 0 on show it reports step 1. With the last step
// on show, or after closing, it reports the last step.
int LayerFlowMe::get_next_type() const
{
    if (steps.empty()) {
        return -1; // nothing left to advance
    }
    const size_t at = teach_id < 0 ? steps.size() - 1 : std::min(static_cast<size_t>(teach_id), steps.size() - 1);
    return steps[at]->get_in_next_type();
}

// Leaving the parent may drop the last other reference, so self keeps the guide alive until the
// method ends. teach_id -1 makes step_on_show return null and turns late calls to trigger or draw
// a step into no-ops.
void LayerFlowMe::close_ui()
{
    eng::RefPtr<LayerFlowMe> self(this);
    resume_paused();
    teach_id = -1;
    // A closed guide holds no troops.
    chubing = 0;
    unschedule("Jishiqi");
    unschedule("Jishiqi2");
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    removeFromParent();
}

// Ends the wait of a delayed step. teach_id has not moved since the trigger, so it still names
// that step.
void LayerFlowMe::Jishiqi(float)
{
    eng::log("in  jishiqi");
    create_FlowMe_layer(teach_id);
}

void LayerFlowMe::Jishiqi2(float)
{
    eng::log("in  jishiqi2");
    check_chufa_create_layer(teach_id);
}

// Returning true from onTouchBegan claims the touch, and swallowing then keeps it from listeners
// below; false passes it on. The lambdas hold a bare this, so the listener must not outlive the
// guide.
void LayerFlowMe::the_layer_Listener(eng::Node* node)
{
    if (!node) {
        return;
    }
    listening = true;
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch) { return touch_began(touch->getLocation()); };
    listener->onTouchMoved = [](eng::Touch*) {};
    listener->onTouchEnded = [this](eng::Touch* touch) { touch_ended(touch->getLocation()); };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

// True keeps the touch in the guide, false hands it on. Touches outside the rectangle are kept,
// which masks the screen. Inside it, is_through 1 keeps the touch and leaves advancing to
// touch_ended, while is_through 0 advances here, because no end event follows a touch that was
// passed on.
bool LayerFlowMe::touch_began(eng::Vec2 point)
{
    // Any step may close the guide from here.
    eng::RefPtr<LayerFlowMe> self(this);
    FlowMe* step = step_on_show();
    // A hidden guide (a delayed step waiting) is no mask the player can see: touches go on.
    if (!step || !isVisible()) {
        return false;
    }
    if (!the_rect.containsPoint(point)) {
        return true;
    }
    if (step->get_in_next_type() == -1) {
        Teach::getIstance()->modify_is_use_vector(teach_which_i);
        close_ui();
        return false;
    }
    if (step->get_is_through() == 1) {
        eng::log("result:%d", 1);
        return true;
    }
    if (step->get_is_through() == 0) {
        eng::log("onTouchEnded");
        if (step->get_in_next_type() == 1) {
            check_chufa_create_layer(teach_id);
        }
    }
    eng::log("result:%d", 0);
    return false;
}

// Sees only touches that touch_began kept. Advancing past the last step closes the guide, hence
// the extra reference.
void LayerFlowMe::touch_ended(eng::Vec2 point)
{
    eng::RefPtr<LayerFlowMe> self(this);
    FlowMe* step = step_on_show();
    if (!step || !the_rect.containsPoint(point)) {
        return;
    }
    eng::log("onTouchEnded");
    if (step->get_in_next_type() == 1) {
        check_chufa_create_layer(teach_id);
    }
}
