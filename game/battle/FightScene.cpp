/*
 * Runs one battle, from the loadout screen through the fighting to the result. init builds the
 * field, the walls, the HUD and the first enemies; the player's choices arrive as notifications,
 * and start_clocks sets the timed work going. Walls, towers and machines are reached by their
 * index in fight_sold_vector, so an index must be checked against its size. The economy object
 * decides on gold and provisions, while the methods here carry its answers to the HUD and to
 * gold_writer. over_over ends the battle once and settles it, and leave_for is the way out; both
 * wait for pending gold writes first.
 */
#include "game/battle/FightScene.h"

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/actions/RemoveSelf.h"
#include "engine/core/actions/Sequence.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleSpeed.h"
#include "game/battle/LayerLose.h"
#include "game/battle/ReplayRecorder.h"
#include "game/battle/ResultButtons.h"
#include "game/battle/WallCollapse.h"
#include "game/battle/WinLoseLayer.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "game/data/SqliteTransaction.h"
#include "game/nav/Navigator.h"
#include "game/tutorial/Teach.h"
#include "game/units/BattleJson.h"
#include "game/units/UnitCatalogue.h"
#include "game/widgets/TextTishi.h"

#include <sqlite3.h>

// Being static, these outlive a scene: a new battle starts with whatever the last one left here
// unless something sets them again.
int FightScene::zhangjie = 1;
int FightScene::guanka = 1;
std::string FightScene::guanka_path = "guanka/levelSold1-1.json";
int FightScene::added_sold_body = 0;
int FightScene::added_neijian_body = 0;
int FightScene::player_sold_vector_i = 0;
int FightScene::hero_in_player_sold_vector_i = 0;
int FightScene::guanka_queue_i = 0;

namespace {

// How far a health bar floats above the top of its unit's pictures.
constexpr float kBarAboveHead = 6;

// Width of the battlefield when its lane map cannot be loaded.
constexpr float kFallbackMapWidth = 3200;

// The gold writer and the settlement in over_over both open the database by this path, so the
// writes of one must be drained before the other begins.
std::string db_path()
{
    return eng::Director::getInstance().getFileUtils().writablePath() + SqliteData::db_name;
}

// A null payload or one of another type gives an empty text, which
// chuli_data_from_FightPeiZhiLayer takes as "nothing selected".
std::string payload_text(eng::Ref* payload)
{
    auto* text = dynamic_cast<eng::RefString*>(payload);
    return text ? text->getString() : std::string();
}

} // namespace

// If the layer cannot be initialized the caller still gets a scene, just an empty one, never null
// on that account.
eng::RefPtr<eng::Scene> FightScene::createScene()
{
    auto scene = eng::Scene::create();
    auto layer = eng::makeInitialized<FightScene>();
    if (layer) {
        scene->addChild(layer);
    }
    return scene;
}

FightScene::FightScene() = default;

FightScene::~FightScene()
{
    // Joins the writer after its last write, so no gold change is lost.
    gold_writer.reset();
    for (const auto& unit : fight_sold_vector) {
        unit->join(nullptr, -1); // a unit held elsewhere must not reach into the model that goes with us
    }
    if (eng::Director::hasInstance()) {
        // These callbacks capture this but are registered under the addresses of the model and its
        // motions, so unscheduling the layer itself does not reach them. Left in place they would
        // run on a destroyed scene.
        eng::Director::getInstance().getScheduler().unscheduleLateUpdate(&model);
        eng::Director::getInstance().getScheduler().unscheduleUpdate(&model);
        eng::Director::getInstance().getScheduler().unscheduleUpdate(&model.motions());
        // Still true only when the scene goes without stop_clocks having run; otherwise the speed
        // is already back at 1.
        if (clocks_running) {
            BattleSpeed::apply(1);
        }
        ReplayRecorder::abandon(*this);
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool FightScene::init()
{
    if (!Layer::init()) {
        return false;
    }
    eng::log("in init");
    gold_writer = std::make_unique<GoldWriter>(db_path());
    // The walks run after every clock of a frame, where moves on the bodies ran; apart
    // from the clocks, as units walk before the battle starts and after it ends.
    eng::Director::getInstance().getScheduler().scheduleLateUpdate([this](float dt) { walk_units(dt); }, &model, false);
    // The towers' movement clocks run ahead of their bodies, which enter with the scene,
    // and so ahead of the encounter step, which starts with the battle.
    eng::Director::getInstance().getScheduler().scheduleUpdate(
        [this](float dt) { step_motions(dt, Motions::Pass::BeforeEncounters); }, &model.motions(), 0, false);
    economy.set_file_gold_cost(BattleJson::intOf(UnitCatalogue::document("Build.json"), "kouchuGoldsPre"));
    // Before the loadout exists, so that the loadout's own Back comes first while it is open.
    eng::Director::getInstance().getBackHandlers().add(this, [this] {
        // Back has three outcomes: a decided battle is left for the city, a running one is paused
        // as if the stop button had been released, and in all other cases nothing happens. Level 1
        // cannot be paused this way, in keeping with its hidden stop button.
        if (is_win_lose) {
            leave_to_city();
        } else if (clocks_running && level_number() != 1 && !eng::Director::getInstance().isPaused()) {
            pause_game(nullptr, eng::Widget::TouchEventType::Ended);
        }
    });
    readGuankaJson();
    // Listening starts before createUI builds the loadout, so nothing the loadout posts can come
    // too early to be heard.
    get_data_from_FightPeiZhiLayer();
    createUI();
    initEnemys();
    initZnEnemys();
    // Comes after createUI because it also writes the new figure to the HUD, which has to be
    // loaded by then.
    modify_player_liangcao(1, BattleEconomy::kStartGrant);
    read_fight_tishi();
    return true;
}

// A missing widget, or one that is neither digits nor a label, is passed over silently. This lets
// the battle go on when the HUD layout could not be loaded.
void FightScene::set_hud_text(const std::string& name, const std::string& text) const
{
    eng::Widget* widget = hud<eng::Widget>(name);
    if (auto* atlas = dynamic_cast<eng::TextAtlas*>(widget)) {
        atlas->setString(text);
    } else if (auto* label = dynamic_cast<eng::Text*>(widget)) {
        label->setString(text);
    }
}

void FightScene::get_data_from_FightPeiZhiLayer()
{
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    // this serves as the key for all four observers, so a single removeAllObservers(this) drops
    // them in over_over, leave_for and the destructor.
    centre.addObserver(this, "peizhi_send_selected_sold_to_FightScene",
                       [this](eng::Ref* p) { chuli_data_from_FightPeiZhiLayer(payload_text(p)); });
    centre.addObserver(this, "peizhi_send_selected_start_skill_level_to_FightScene",
                       [this](eng::Ref* p) { chuli_data_from_FightPeiZhiLayer_2(payload_text(p)); });
    centre.addObserver(this, "peizhi_send_gold_to_Fight_Scene",
                       [this](eng::Ref* p) { chuli_gold_from_peizhi(payload_text(p)); });
    centre.addObserver(this, "peizhi_send_hero_which_selected_to_FightScene",
                       [this](eng::Ref* p) { chuli_data_from_FightPeiZhiLayer_3(payload_text(p)); });
}

// A non-empty list replaces playerSold and calls initSold(0); an empty one leaves playerSold alone
// and calls initSold(1).
void FightScene::chuli_data_from_FightPeiZhiLayer(const std::string& ids)
{
    if (!ids.empty()) {
        playerSold = string_to_valueVector(ids);
    }
    initSold(ids.empty() ? 1 : 0);
}

void FightScene::chuli_data_from_FightPeiZhiLayer_2(const std::string& levels)
{
    start_skill_level = string_to_valueVector(levels);
}

void FightScene::chuli_data_from_FightPeiZhiLayer_3(const std::string& hero)
{
    hero_which_selected = MySelfFunction().stringToNum(hero);
}

eng::ValueVector FightScene::string_to_valueVector(const std::string& text)
{
    return MySelfFunction().string_to_valueVector(text);
}

// Appends to playerSold instead of replacing it, so calling it on a filled list keeps the old
// entries in front. An unreadable file leaves the list as it was.
void FightScene::readPlayerSoldJson()
{
    Json::Value root;
    if (!BattleJson::load(player_sold_data_path, root)) {
        eng::log("FightScene: %s cannot be read; no fallback loadout", player_sold_data_path.c_str());
        return;
    }
    for (const eng::Value& id : string_to_valueVector(BattleJson::textOf(root, "playerSoldData"))) {
        playerSold.push_back(id);
    }
}

void FightScene::restore()
{
    census = Census{};
}

// Lanes 1 to 4 lie 100 apart from y 250 upwards. Any other number, such as the 100 given to the
// walls, lands on 700, above the top lane.
int FightScene::change_line_line_to_pix(int line)
{
    switch (line) {
    case 1: return 250;
    case 2: return 350;
    case 3: return 450;
    case 4: return 550;
    default: return 700;
    }
}

int FightScene::change_line_pix_to_line(int y)
{
    switch (y) {
    case 250: return 1;
    case 350: return 2;
    case 450: return 3;
    case 550: return 4;
    default: return 5;
    }
}

// The order matters: the scroll layer must exist before walls and towers are placed, and the HUD
// layer before the guide is attached to it. The loadout goes above the HUD layer, at 4 against 3.
void FightScene::createUI()
{
    const int level = level_number();
    const std::vector<std::string> maps =
        MySelfFunction().to_vector(ReadStaticJson("data/gameinit.json").select_x_from_Json("guankaMap", 1), ",");
    // Map 99 serves level 1 and every case where no usable entry is found. Entries count from
    // level 1, so with "7,12,9" level 2 takes the entry at index 1 and loads map/T12.tmx; the
    // first entry is never read.
    std::string map_name = "99";
    if (level != 1) {
        if (level >= 1 && static_cast<size_t>(level - 1) < maps.size()) {
            // The entry becomes part of a file name: only a plain number may.
            const std::string& entry = maps[static_cast<size_t>(level - 1)];
            if (!entry.empty() && entry.size() <= 9 && entry.find_first_not_of("0123456789") == std::string::npos) {
                map_name = entry;
            } else {
                eng::log("FightScene: data/gameinit.json guankaMap entry %d is not a map number; map 99 is used",
                         level);
            }
        } else {
            eng::log("FightScene: data/gameinit.json guankaMap has no map for level %d; map 99 is used", level);
        }
    }
    const std::string lane_map_path = "map/T" + map_name + ".tmx";
    auto lane_map = eng::TMXTiledMap::create(lane_map_path);
    auto far_map = eng::TMXTiledMap::create("map/T" + map_name + "_1.tmx");

    fight_fb_layer = eng::Layer::create();
    fight_fb_layer->setName("Fight_fb_layer");
    maplayer_1 = eng::ScrollView::create();
    maplayer_1->setName("maplayer_1");
    maplayer_2 = eng::Layer::create();
    maplayer_2->setName("maplayer_2");

    if (lane_map) {
        // 40 tiles of 80 make a field 3200 wide. This width sets the scroll range, the place of
        // the right wall and the scale of the mini-map, so it must be known before any of them.
        map_width = lane_map->getMapSize().width * lane_map->getTileSize().width;
    } else {
        map_width = kFallbackMapWidth;
        eng::log("FightScene: lane map %s cannot be loaded; the field is %d wide", lane_map_path.c_str(),
                 static_cast<int>(map_width));
    }
    maplayer_1->setContentSize({1280, 800});
    maplayer_1->setInnerContainerSize({map_width, 800});
    maplayer_1->setTouchEnabled(true);
    maplayer_1->setBounceEnabled(false);
    maplayer_1->setInertiaScrollEnabled(true);
    maplayer_1->setDirection(eng::ScrollView::Direction::Horizontal);
    if (level == 1) {
        maplayer_1->jumpToPercentHorizontal(10);
    }
    if (lane_map) {
        lane_map->setPosition(0, 0);
        maplayer_1->addChild(lane_map, 1);
    }
    if (far_map) {
        // Hangs the far map from the top edge of the 800 high field: a picture 600 high starts at
        // y 200.
        far_map->setPosition(0, 800 - far_map->getContentSize().height);
        maplayer_2->addChild(far_map, 1);
    }

    // The walls: the inner pictures behind the units, the outer ones in front.
    auto wall_picture = [](const char* path) {
        auto sprite = eng::Sprite::create(path);
        if (!sprite) {
            // Without its picture a wall still needs a body the units can reach.
            eng::log("FightScene: wall picture %s cannot be loaded; a bare wall stands in its place", path);
            sprite = eng::Sprite::create();
            sprite->setContentSize({400, 800});
        }
        sprite->setAnchorPoint({0, 0});
        return sprite;
    };
    auto left_1 = wall_picture("ui/Wall_left_1.png");
    auto left_2 = wall_picture("ui/Wall_left_2.png");
    auto right_1 = wall_picture("ui/Wall_right_1.png");
    auto right_2 = wall_picture("ui/Wall_right_2.png");
    left_1->setPosition(0, 0);
    left_2->setPosition(0, 0);
    // Both right pictures take their x from the width of the outer one: on a field of 3200 a wall
    // 400 wide starts at 2800. The two pictures must therefore be equally wide to line up.
    const float right_x = map_width - right_1->getContentSize().width;
    right_1->setPosition(right_x, 0);
    right_2->setPosition(right_x, 0);
    maplayer_1->addChild(left_2, 3);
    maplayer_1->addChild(left_1, 20);
    maplayer_1->addChild(right_2, 3);
    maplayer_1->addChild(right_1, 20);
    // The outer pictures double as the bodies of the two walls. Both walls enter fight_sold_vector
    // here, ahead of any tower, so their indices are lower than those of the towers.
    createWall(200, left_1.get());
    createWall(201, right_1.get());

    // Added before maplayer_1 at the same z-order, so the far map is drawn behind the lanes.
    fight_fb_layer->addChild(maplayer_2);
    fight_fb_layer->addChild(maplayer_1);
    maplayer_1->addEventListener(
        [this](eng::Ref* sender, eng::ScrollView::EventType type) { scrollEvent(sender, type); });

    ui1_layer = eng::Layer::create();
    ui1_layer->setName("ui1_layer");
    fight_ui = eng::LayoutReader::load("ui/FightMain.json");
    if (fight_ui) {
        fight_ui->setName("ui1");
        set_hud_text("Num_liangcao", std::to_string(economy.provisions()));
        if (auto* map_bg = hud<eng::Widget>("img_MapBg")) {
            mini_map_lenth = static_cast<int>(map_bg->getContentSize().width);
        }
        if (auto* cover = hud<eng::Widget>("img_JiNengZZ")) {
            cover->setVisible(true);
            cover->setTouchEnabled(true);
        }
        // No pausing in the first battle, which the tutorial walks through.
        if (auto* stop = hud<eng::Widget>("btn_Stop")) {
            stop->setVisible(level != 1);
            stop->addTouchEventListener(
                [this](eng::Ref* sender, eng::Widget::TouchEventType type) { pause_game(sender, type); });
        }
        if (auto* run = hud<eng::Widget>("btn_run")) {
            run->setBright(false);
            run->setEnabled(false);
            run->addTouchEventListener(
                [this](eng::Ref* sender, eng::Widget::TouchEventType type) { hero_go_home(sender, type); });
        }
        fight_ui->setTouchEnabled(false);
        ui1_layer->addChild(fight_ui);
        if (auto battle_hud = BattleHud::create(this)) {
            ui1_layer->addChild(battle_hud, 5);
        }
    } else {
        eng::log("FightScene: ui/FightMain.json cannot be loaded; the battle runs without its HUD");
    }
    flow_me_layer = LayerFlowMe::start_for_screen(Teach::kBattle, zhangjie, guanka);
    if (flow_me_layer) {
        ui1_layer->addChild(flow_me_layer);
    }
    ui1_layer->setVisible(false);
    fight_fb_layer->addChild(ui1_layer, 3);
    Sold_TouFang_Listener(ui1_layer.get());

    if (auto loadout = Navigator::loadout()) {
        loadout->setName(kLoadoutName);
        fight_fb_layer->addChild(loadout, 4);
    }
    // Towers stand from level 4 of chapter 1 onwards: 1-3 has none, while 1-4 and 2-1 both do.
    if (zhangjie > 1 || guanka > 3) {
        create_Defensive_towers();
    }
    addChild(fight_fb_layer);
}

void FightScene::createWall(int id, eng::Sprite* sprite)
{
    auto wall = FightSold::create(3, 1);
    wall->create_sold(id);
    wall->set_type(id == 200 ? 0 : 1);
    wall->set_line(100);
    wall->set_fight_wall(sprite);
    wall->set_fight_name(id == 200 ? "player_wall" : "enemy_wall");
    if (wall->get_hp_limit() <= 0) {
        eng::log("FightScene: city wall %d has no health (data/%sCityData.json); it falls at the first blow", id,
                 id == 200 ? "player" : "enemy");
    }
    fight_sold_vector.push_back(wall);
}

// The file is read only if the manager does not know the armature yet, so repeated units share one
// load. An empty name gives null, and so may a failed build, so callers must test the result.
eng::RefPtr<eng::Armature> FightScene::make_armature(const std::string& file, const std::string& name)
{
    if (name.empty()) {
        return {};
    }
    auto& armatures = eng::Director::getInstance().getArmatureDataManager();
    if (!armatures.getArmatureData(name) && !file.empty()) {
        armatures.addArmatureFileInfo(file);
    }
    return eng::Armature::create(name);
}

void FightScene::create_Defensive_towers()
{
    for (int lane = 1; lane <= 4; ++lane) {
        // Counted before the armature is built, so a lane whose tower fails still uses up its
        // number. If lane 2 fails and the count began at 0, the others are enemy1, enemy3 and
        // enemy4; names stay unique but may have gaps.
        enemy_fight_sold_count += 1;
        auto tower = FightSold::create(5, 1);
        tower->set_type(1);
        tower->create_sold(304);
        the_armature = make_armature(tower->get_sold_armature(), tower->get_sold_armature_name());
        if (!the_armature) {
            eng::log("FightScene: tower armature %s cannot be built; lane %d has no tower",
                     tower->get_sold_armature_name().c_str(), lane);
            continue;
        }
        const std::string name = "enemy" + std::to_string(enemy_fight_sold_count);
        const float y = static_cast<float>(change_line_line_to_pix(lane));
        the_armature->setName(name);
        the_armature->setAnchorPoint({0, 0.5f});
        the_armature->setPosition(2200, y);
        tower->set_fight_sold(the_armature.get());
        tower->set_fight_name(name);
        tower->set_line(lane);
        const int tag = player_fight_sold_count + enemy_fight_sold_count;
        tower->set_fight_tag(tag);
        fight_sold_vector.push_back(tower);
        join_model();
        // The tower has just been appended, so the last index is its own. This must stay after the
        // push_back, since the motion and the walk are addressed by it.
        const int u = static_cast<int>(fight_sold_vector.size() - 1);
        play_motion(u, kWalk);
        // The tower stands at x 2200 and its walk ends at 2201: it is handled like any walking
        // unit yet hardly leaves its place.
        install_walk(u, 2201, y, 10000);
    }
}

// Works on the_armature, not on an argument, so that member must already hold the unit the bar is
// for. Without an armature the bar stays at the origin; without pictures the layer is empty but
// never null.
eng::RefPtr<eng::Layer> FightScene::create_hp_jdt(int kind)
{
    auto layer = eng::Layer::create();
    layer->setContentSize({0, 0});
    if (auto background = eng::Sprite::create("ui/hpbg.png")) {
        background->setAnchorPoint({0, 0});
        layer->addChild(background);
        layer->setContentSize(background->getContentSize());
    }
    if (auto picture = eng::Sprite::create(kind == 1 ? "ui/hp1.png" : "ui/hp2.png")) {
        auto bar = eng::ProgressTimer::create(picture);
        bar->setType(eng::ProgressTimer::Type::Bar);
        // Pins the left end and lets only the width change, so the bar empties from right to left.
        bar->setMidpoint({0, 0.5f});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(100);
        bar->setAnchorPoint({0, 0});
        // set_bar_percent finds the bar by this name; a change here must be made there as well.
        bar->setName("hp_bar");
        layer->addChild(bar);
        layer->setContentSize(picture->getContentSize());
    }
    if (the_armature) {
        eng::Size s = the_armature->getContentSize();
        if (kind == 2) {
            s = s * hero_scale;
        }
        const eng::Vec2 p = the_armature->getPosition();
        const float dx = kind == 1 ? s.width / 2 : -s.width / 2;
        // Estimate from the armature's box, used only when no drawn bounds are known. A height of
        // 400, already scaled for kind 2, gives 100 for that kind and 220 for the others.
        float dy = kind == 2 ? s.height / 2 - 100 : s.height / 2 + 20;
        // Just above the head that is drawn, whatever room the armature's box leaves above it.
        if (const eng::Rect drawn = the_armature->getPictureBounds(); drawn.size.height > 0) {
            const eng::AffineTransform to_parent = the_armature->getNodeToParentTransform();
            // Both upper corners are compared because a rotated armature may have either one
            // higher.
            const float top = std::max(to_parent.apply({drawn.minX(), drawn.maxY()}).y,
                                       to_parent.apply({drawn.maxX(), drawn.maxY()}).y);
            // top is in the parent's coordinates, so the unit's own y is taken off here and added
            // back by setPosition. A unit at y 250 with its head at 420 gets 176, which puts the
            // bar at 426.
            dy = top + kBarAboveHead - p.y;
        }
        layer->setPosition(p.x + dx, p.y + dy);
    }
    layer->setVisible(true);
    return layer;
}

void FightScene::set_bar_percent(FightSold& unit, int percent) const
{
    eng::Layer* bar_layer = unit.get_hp_jdt();
    // A bar already showing the figure is left alone: a heal at full health comes every tick.
    if (!bar_layer || unit.get_bar_percent() == percent) {
        return;
    }
    if (auto* bar = dynamic_cast<eng::ProgressTimer*>(bar_layer->getChildByName("hp_bar"))) {
        bar->setPercentage(static_cast<float>(percent));
        // Remembered only once the bar has really been set. If the bar is not found the old figure
        // stays, and the next call tries again.
        unit.set_bar_percent(percent);
    }
}

// Side 0 gets a marker at the place matching x, any other side one at the far end of the mini-map,
// whatever x is. A missing picture is replaced by an empty sprite, so callers can go on moving the
// marker.
eng::RefPtr<eng::Sprite> FightScene::create_miniMap_fightSold(int side, int lane, int x)
{
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    auto marker = eng::Sprite::create(side == 0 ? "ui/img_ShiB1.png" : "ui/img_ShiB2.png");
    if (!marker) {
        marker = eng::Sprite::create();
    }
    // On a screen 800 high, lane 1 sits at 12.5 and each further lane 25 higher, so lane 3 is at
    // 62.5.
    const float y = 12.5f * visible.height / 800 + static_cast<float>(lane - 1) * 25 * visible.height / 800;
    if (side == 0) {
        marker->setAnchorPoint({1, 0.5f});
        // Scales x from a 1280 wide design to the screen, then from the field to the mini-map.
        // With a 1280 wide screen, a field of 3200 and a mini-map of 240, x 400 ends at 30. The
        // int casts drop fractions.
        const int xp = static_cast<int>(visible.width * static_cast<float>(x) / 1280);
        marker->setPosition(static_cast<float>(static_cast<int>(static_cast<float>(mini_map_lenth) *
                                                                static_cast<float>(xp) / map_width)),
                            y);
    } else {
        marker->setAnchorPoint({0, 0.5f});
        marker->setPosition(static_cast<float>(mini_map_lenth), y);
    }
    return marker;
}

void FightScene::scrollEvent(eng::Ref*, eng::ScrollView::EventType event)
{
    if (event != eng::ScrollView::EventType::ContainerMoved || !maplayer_1 || !maplayer_2) {
        return;
    }
    const float x = maplayer_1->getInnerContainerPosition().x;
    eng::log("point:%fpint_2:%f", x, maplayer_2->getPositionX());
    // The far map is outside the scroll view and has to be moved by hand. It travels at 0.4 of the
    // speed, which gives depth: scrolling the lanes to -500 puts it at -200.
    maplayer_2->setPositionX(0.4f * x);
}

void FightScene::start_clocks()
{
    // Tells the Back handler that there is a battle to pause, and stop_clocks and the destructor
    // that the speed has to be put back.
    clocks_running = true;
    scheduleUpdate();
    // Every later unit's clock runs right after the encounter step and ahead of the bodies
    // that join from now on, so a movement a report plays shows on its body the same frame.
    eng::Director::getInstance().getScheduler().scheduleUpdate(
        [this](float dt) { step_motions(dt, Motions::Pass::AfterEncounters); }, &model, 0, false);
    schedule([this](float dt) { Jishiqi(dt); }, 1.0f, "Jishiqi");
    schedule([this](float dt) { fight_jishiqi(dt); }, 0.1f, "fight_jishiqi");
    schedule([this](float dt) { cd_jishiqi(dt); }, 0.1f, "cd_jishiqi");
    schedule([this](float dt) { zn_enemy_jishiqi(dt); }, 0.1f, "zn_enemy_jishiqi");
    schedule([this](float dt) { FightTishi_jishiqi(dt); }, 10.0f, "FightTishi_jishiqi");
    schedule([this](float dt) { bdSkill_jishiqi(dt); }, 0.1f, "bdSkill_jishiqi");
    // After every other clock, where the cooldowns ran as actions: a card is ready on the same frame.
    schedule([this](float dt) { advance_cooldowns(dt); }, 0.0f, "advance_cooldowns");
    schedule([this](float dt) { tool_flight(dt); }, 0.0f, "tool_flight");
    BattleSpeed::apply(BattleSpeed::stored());
    ReplayRecorder::begin(*this);
}

// May be called twice, as when a decided battle is then left; the speed is reset only the first
// time. Only this layer's own callbacks end here: those registered on the model and its motions
// keep running, so units can still walk afterwards.
void FightScene::stop_clocks()
{
    if (clocks_running) {
        BattleSpeed::apply(1);
    }
    clocks_running = false;
    unscheduleUpdate();
    unscheduleAllCallbacks();
    drop_tools();
}

void FightScene::update(float)
{
    xiangyu();
    if (is_neijian_toufang) {
        check_neijian_is_toufang();
    }
}

// --- economy

void FightScene::colour_card_costs()
{
    // Card n belongs to the digits Num_TF followed by n + 1, so the first card colours Num_TF1.
    // Cards without a widget are skipped, and Kept leaves the colour as it is.
    for (size_t n = 0; n < player_sold_vector.size(); ++n) {
        eng::Widget* digits = hud<eng::Widget>("Num_TF" + std::to_string(n + 1));
        if (!digits) {
            continue;
        }
        const XSold& card = *player_sold_vector[n];
        switch (economy.cost_colour(card.get_cost(), card.get_soldid() > 400)) {
        case BattleEconomy::CostColour::Red: digits->setColor({255, 0, 0}); break;
        case BattleEconomy::CostColour::White: digits->setColor({255, 255, 255}); break;
        case BattleEconomy::CostColour::Kept: break;
        }
    }
}

// Type 0 spends, and only that adds to liangcao_spent. A change the economy refuses has no effect
// at all: nothing is counted and the HUD is not touched.
void FightScene::modify_player_liangcao(int type, int amount)
{
    if (!economy.change_provisions(type, amount)) {
        return;
    }
    if (type == 0) {
        liangcao_spent += amount;
    }
    set_hud_text("Num_liangcao", std::to_string(economy.provisions()));
    colour_card_costs();
}

// Returns 1 if the amount was paid, which callers must check before handing over what it buys.
// Saving and redrawing hang on stored instead, so the two answers are to be kept apart.
int FightScene::modify_player_golds(int type, int amount, int unit)
{
    const BattleEconomy::GoldChange change = economy.change_gold(type, amount);
    if (change.stored) {
        save_golds();
        set_hud_text("Num_JinK", std::to_string(economy.gold()));
        if (auto* digits = hud<eng::Widget>("Num_JinK")) {
            const bool valid = unit >= 0 && static_cast<size_t>(unit) < fight_sold_vector.size();
            // The digits turn red when the gold left does not cover this unit's next payment: 30
            // left against a cost of 50 is red, though the last payment went through. An index out
            // of range counts as cost 0.
            const int cost = valid ? fight_sold_vector[static_cast<size_t>(unit)]->get_kouchu_golds_pre() : 0;
            digits->setColor(economy.gold() < cost ? eng::Color3B{255, 0, 0} : eng::Color3B{255, 255, 255});
        }
    }
    return change.paid ? 1 : 0;
}

// Takes over the gold figure sent by the loadout without saving it. It only ever paints red; cards
// that can be afforded keep the colour they had.
void FightScene::chuli_gold_from_peizhi(const std::string& gold)
{
    economy.set_gold(MySelfFunction().stringToNum(gold));
    set_hud_text("Num_JinK", gold);
    for (size_t n = 0; n < player_sold_vector.size(); ++n) {
        if (!economy.affords(player_sold_vector[n]->get_cost())) {
            if (auto* digits = hud<eng::Widget>("Num_TF" + std::to_string(n + 1))) {
                digits->setColor({255, 0, 0});
            }
        }
    }
    if (economy.gold() == 0) {
        if (auto* digits = hud<eng::Widget>("Num_JinK")) {
            digits->setColor({255, 0, 0});
        }
    }
}

void FightScene::liangcao_jishiqi(float)
{
    // Once the economy reports that the machine clock need not run, the callback takes itself off
    // the schedule.
    if (!economy.machine_clock()) {
        unschedule("liangcao_jishiqi");
        return;
    }
    for (const int machine : economy.due_machines()) {
        if (machine < 0 || static_cast<size_t>(machine) >= fight_sold_vector.size()) {
            continue;
        }
        FightSold& unit = *fight_sold_vector[static_cast<size_t>(machine)];
        const int produced = unit.get_chanchu_liangcao_pre();
        const eng::Vec2 p = unit_position(machine);
        // Lanes count from 1 and line_zorder from 0, so lane 3 reads entry 2. A unit outside lanes
        // 1 to 4 gets 1 instead of reading past the array.
        const int z = unit.get_line() >= 1 && unit.get_line() <= 4 ? line_zorder[unit.get_line() - 1] : 1;
        // Gold is taken first; provisions follow only if it was paid, and only then is the machine
        // reported as having produced. A machine that cannot be paid for shows a picture on the
        // field instead.
        if (modify_player_golds(0, unit.get_kouchu_golds_pre(), machine) == 1) {
            modify_player_liangcao(1, produced);
            economy.machine_produced(machine, unit.get_act_jiange());
            TextTishi hint;
            hint.icon_path = "ui/img_TiLi.png";
            // A light green on the hint's dark plate: readable over the field.
            if (auto label = hint.createTextTishi("+" + std::to_string(produced), 30, {140, 235, 100})) {
                label->setPosition(p.x - 62, p.y + 20);
                maplayer_1->addChild(label, z + 1);
                hint.tishi_move(label.get(), {p.x, p.y + 80}, 3.0f);
            }
        } else if (auto empty = eng::Sprite::create("ui/bagon.png")) {
            empty->setPosition(p.x - 56, p.y + 59);
            maplayer_1->addChild(empty, z);
        }
    }
}

// Only hands the figure to the writer; it need not be in the database on return. Code that reads
// or changes the gold column next must call drain_gold_writes first.
void FightScene::save_golds()
{
    if (gold_writer) {
        gold_writer->post(economy.gold());
    }
}

void FightScene::drain_gold_writes()
{
    if (gold_writer) {
        gold_writer->drain();
    }
}

// --- end of battle

void FightScene::over()
{
    over_over();
}

// is_lose must be set before the call: 0 leads to the win screen and the settlement, 1 to the lose
// screen, and any other value shows no result.
void FightScene::over_over()
{
    if (is_win_lose) {
        return; // the battle ends once
    }
    // Set before anything else, so that a second call from the steps below returns at once. From
    // here on Back leaves for the city instead of pausing.
    is_win_lose = true;
    ReplayRecorder::end(*this);
    close_guide();
    stop_clocks();
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    for (const char* name : {"img_TouFZdBg", "img_ZhanDBg1", "btn_Stop"}) {
        if (auto* widget = hud<eng::Widget>(name)) {
            widget->setVisible(false);
        }
    }
    // A decided battle has no more hints to give, and no speed or mini-map to work.
    for (const char* name : {"Label_fight_tishi", "img_tishi_bg"}) {
        if (auto* widget = hud<eng::Widget>(name)) {
            widget->stopAllActions();
            widget->setVisible(false);
        }
    }
    if (auto* battle_hud = ui1_layer ? dynamic_cast<BattleHud*>(ui1_layer->getChildByName("battle_hud")) : nullptr) {
        battle_hud->battle_decided();
    }
    // Same numbering as the type in createWall: a defeat passes 0, the player's wall, and
    // otherwise 1, the enemy's.
    WallCollapse::play(*this, is_lose == 1 ? 0 : 1);
    // The settlement adds rewards to the gold column: every gold write of the battle lands first.
    drain_gold_writes();
    eng::Layer* result = nullptr;
    if (is_lose == 0) {
        // Frontier and rewards land together: a stop half-way leaves the old progress.
        SqliteTransaction settlement(db_path());
        SqliteData data;
        MySelfFunction helper;
        const int stored_chapter = helper.stringToNum(data.select_x("zhangjie", 1, "user"));
        // Progress only moves forward. With 2-5 stored, winning 2-6 is written, while winning 2-3
        // or 1-9 again changes nothing; a later chapter counts whatever its level.
        if (stored_chapter < zhangjie ||
            (stored_chapter == zhangjie && helper.stringToNum(data.select_x("guanka", 1, "user")) < guanka)) {
            update_guanka_db();
        }
        if (auto win = WinLoseLayer::create()) {
            addChild(win, 8);
            // A notification reaches only observers that are already registered, so the figures
            // are posted after the win layer has been created.
            send_data_to_WinLoseLayer();
            result = win.get();
            const int s = win->get_status();
            // commit stands first in the condition so that it runs for every status. With the
            // operands swapped, statuses other than 5, 6 and 8 would skip it and their settlement
            // would not be committed.
            if (!settlement.commit() && (s == 5 || s == 6 || s == 8)) {
                win->tishi(18); // the screen said it was kept; it was not
            }
        }
    } else if (is_lose == 1) {
        if (auto lose = LayerLose::create()) {
            addChild(lose, 8);
            result = lose.get();
        }
    }
    // Without a result layer there are no buttons, but Back still leads to the city because
    // is_win_lose is set.
    if (result) {
        eng::Node* layout = result->getChildByName(is_lose == 0 ? "Panel_win" : "Panel_lose");
        if (auto buttons = ResultButtons::create(this, layout, is_lose == 0)) {
            result->addChild(buttons, 10);
        }
    }
}

void FightScene::update_guanka_db()
{
    // Both values are ints, so they can go into the statement without quoting. An empty text from
    // exec_write means success.
    const std::string sql =
        "update user set zhangjie=" + std::to_string(zhangjie) + ", guanka=" + std::to_string(guanka) + " where id=1";
    SqliteData data;
    if (const std::string error = data.exec_write(sql); error.empty()) {
        eng::log("update_guanka_db() ok");
    } else {
        eng::log("update_guanka_db()%s", error.c_str());
    }
}

// The fields are told apart by position alone: 95 seconds, result 3, chapter 2 and level 6 give
// "95,3,2,6". Their order must match what the receiver expects.
std::string FightScene::fen_zhuang_geshi_meg() const
{
    return std::to_string(fight_second) + "," + std::to_string(result_value) + "," + std::to_string(zhangjie) + "," +
           std::to_string(guanka);
}

void FightScene::send_data_to_WinLoseLayer()
{
    auto text = eng::RefString::create(fen_zhuang_geshi_meg());
    eng::Director::getInstance().getNotificationCenter().postNotification("fs", text.get());
}

void FightScene::leave_to_city()
{
    leave_for([] { Navigator::go_city(1); });
}

// go runs last, because it may replace this scene and the next one may read the gold column:
// clocks, observers and pending writes have to be done with by then. leaving is not reset here, so
// further calls do nothing.
void FightScene::leave_for(const std::function<void()>& go)
{
    if (leaving) {
        return; // one way out, however many touches end
    }
    leaving = true;
    ReplayRecorder::abandon(*this);
    stop_clocks();
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    drain_gold_writes();
    go();
}
