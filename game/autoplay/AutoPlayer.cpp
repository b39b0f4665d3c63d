/*
 * Plays the game by touch, as a state machine that goes from the city to the map, the loadout, the
 * battle and its result, and round again until enough battles are played. update() runs once a
 * frame. The step functions read the screens and queue touches, and update() sends these one a
 * frame, so a new decision waits until the queue is empty and wait_frames has run out. In battle,
 * look_at_lanes() has to run before the other choices, which read the lane totals it leaves
 * behind. finish_battle() takes the outcome and clears what is still queued.
 */
#include "game/autoplay/AutoPlayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"
#include "game/app/MainCityScreen.h"
#include "game/battle/FightScene.h"
#include "game/battle/model/HeroSkillCast.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "game/prepare/LayerBuyTouFW.h"
#include "game/prepare/XuanGuanLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace game {

namespace {

// One finger for all touches, so that a Move or an Up belongs to the Down before it.
constexpr int kTouchId = 7;
// Frames between two decisions in battle, and how long a screen may take to appear.
constexpr int kDecisionFrames = 12;
constexpr int kPatienceFrames = 600;

eng::Vec2 world_centre(const eng::Node& node)
{
    // The middle is taken in the node's own space and then converted, so the position, scale and
    // scrolling of its parents are accounted for.
    const eng::Size& s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
}

eng::Node* scene_root()
{
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front().get() : nullptr;
}

// Where a dragged card is released for a lane: inside its release band.
float release_y(int lane)
{
    return static_cast<float>(FightScene::change_line_line_to_pix(lane) - 50);
}

// Provision machines the player builds before anything else: four, and from the third chapter on, where the
// enemy's armies are larger, one more every second chapter.
int machines_wanted(int chapter)
{
    // Chapters 1 and 2 give 4, chapters 3 and 4 give 5, and from chapter 5 on it is 6.
    return 4 + (chapter >= 3 ? 1 : 0) + (chapter >= 5 ? 1 : 0);
}

// How much a unit weighs in a fight. Lanes fight as groups, so strengths add up as
// the square root of staying power (health through armour) times blows a second.
float strength_of(const Sold& unit)
{
    // With 200 health, 100 hj, a blow of 50 and 2 seconds between blows this is the root of 200 *
    // 2 * 25 = 10000, so 100. Negative health and armour count as zero, and the interval is held
    // at 0.1 or more so that the division stays finite.
    const float hp = static_cast<float>(std::max(unit.get_hp(), 0));
    const float armour = 1.0f + static_cast<float>(std::max(unit.get_hj(), 0)) / 100.0f;
    const float blows = static_cast<float>(unit.get_act()) / std::max(unit.get_act_jiange(), 0.1f);
    return std::sqrt(hp * armour * blows);
}

// Soldier types by the part they play; earlier ones are preferred.
constexpr int kTanks[] = {31, 22, 30, 37, 20};
constexpr int kMelee[] = {24, 23, 38, 20, 21, 30};
constexpr int kRanged[] = {26, 29, 35, 32, 25, 39, 27, 28, 36};
constexpr int kSiege[] = {34, 33};

// The loadout for the owned unit ids: the machine, then a front line and ranged units.
std::vector<int> choose_units(const std::vector<int>& owned, int slots)
{
    // Each take() adds at most one unit, the first in its list that is owned and not yet chosen;
    // numbers such as 30 stand in two lists, hence the second check. Owning 301, 22, 26 and 24
    // with 3 slots, the picks are 301, 22, 26 and 24, and the cut leaves 301, 22 and 26.
    std::vector<int> chosen;
    auto has = [&owned](int id) { return std::find(owned.begin(), owned.end(), id) != owned.end(); };
    auto take = [&](const auto& preferred) {
        for (int id : preferred) {
            if (has(id) && std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
                chosen.push_back(id);
                return;
            }
        }
    };
    if (has(301)) {
        chosen.push_back(301);
    }
    take(kTanks);
    take(kRanged);
    take(kMelee);
    take(kSiege);
    take(kRanged);
    take(kMelee);
    take(kRanged);
    take(kTanks);
    // Owned units that no list picked fill up the end in their own order, so slots do not stay
    // empty for want of a preferred type.
    for (int id : owned) {
        if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
            chosen.push_back(id);
        }
    }
    // The cut drops the least wanted units, as they were added last. A negative slot count is
    // taken as zero.
    if (chosen.size() > static_cast<size_t>(std::max(slots, 0))) {
        chosen.resize(static_cast<size_t>(std::max(slots, 0)));
    }
    return chosen;
}

// Heroes by how much they carry a battle.
int hero_rank(int id)
{
    switch (id) {
    case 405: return 5;
    case 401: return 4;
    case 402: return 3;
    case 404: return 2;
    default: return 1;
    }
}

} // namespace

AutoPlayer::AutoPlayer(int battles, std::function<void(const std::string&)> report_line)
    : wanted(battles), report(std::move(report_line))
{
}

AutoPlayer::~AutoPlayer()
{
    // The scheduled callback captures this. The director is asked for only if it still exists.
    if (started && eng::Director::hasInstance()) {
        eng::Director::getInstance().getScheduler().unscheduleUpdate(this);
    }
}

void AutoPlayer::start()
{
    started = true;
    eng::Director::getInstance().getScheduler().scheduleUpdate([this](float dt) { update(dt); }, this, 0, false);
}

void AutoPlayer::say(const std::string& line)
{
    if (report) {
        report(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

void AutoPlayer::tap(eng::Vec2 point)
{
    // Two entries, so the press and the release reach the game in different frames.
    touches.push_back({Touch::Kind::Down, point});
    touches.push_back({Touch::Kind::Up, point});
}

void AutoPlayer::drag(eng::Vec2 from, eng::Vec2 to)
{
    // Six touches in all, over six frames: the press, moves at a quarter, half, three quarters and
    // the full way, and the release.
    touches.push_back({Touch::Kind::Down, from});
    for (int i = 1; i <= 4; ++i) {
        touches.push_back({Touch::Kind::Move, eng::Vec2::lerp(from, to, static_cast<float>(i) / 4.0f)});
    }
    touches.push_back({Touch::Kind::Up, to});
}

// Counts frames without progress and ends the run after kStuckFrames of them. Progress is a change
// of step or, in battle, a change of the battle's second. A true result tells update() that the
// run is over.
bool AutoPlayer::watch_for_stuck()
{
    if (step != watched_step) {
        watched_step = step;
        frames_on_step = 0;
        return false;
    }
    if (step == Step::Battle) {
        // A battle that runs has its own limit; one whose clock stands still is stuck like a screen.
        auto* battle = dynamic_cast<FightScene*>(scene_root());
        // With no battle scene at the root the second is -1, so the battle's arrival counts as
        // progress once.
        const int second = battle ? battle->get_fight_second() : -1;
        if (second != watched_second) {
            watched_second = second;
            frames_on_step = 0;
            return false;
        }
    }
    if (++frames_on_step < kStuckFrames) {
        return false;
    }
    // Indexed by the value of Step, so the names must stand in the order of its values. Done has
    // no name here: update() returns before it asks.
    static const char* const screens[] = {"the city", "the campaign map", "the loadout", "the battle", "the result"};
    say("autoplay: cannot go on from " + std::string(screens[static_cast<int>(step)]) + " after " +
        std::to_string(played) + " of " + std::to_string(wanted) + " battles");
    stuck = true;
    step = Step::Done;
    eng::Director::getInstance().end();
    return true;
}

void AutoPlayer::update(float)
{
    if (step == Step::Done || watch_for_stuck()) {
        return;
    }
    // A battle can be decided while a drag is still queued; a touch on a decided battle leaves it, so the
    // result is read first.
    if (auto* decided = dynamic_cast<FightScene*>(scene_root());
        decided && decided->get_is_win_lose() && step != Step::Result) {
        finish_battle(*decided);
        return;
    }
    auto& events = eng::Director::getInstance().getEventDispatcher();
    // One touch a frame gives the game time to react between press, move and release. pressing and
    // pressed_at remember where the finger is, for a battle that ends in the middle of a drag.
    if (!touches.empty()) {
        const Touch touch = touches.front();
        touches.pop_front();
        switch (touch.kind) {
        case Touch::Kind::Down: events.dispatchTouchBegan(kTouchId, touch.point); break;
        case Touch::Kind::Move: events.dispatchTouchMoved(kTouchId, touch.point); break;
        case Touch::Kind::Up: events.dispatchTouchEnded(kTouchId, touch.point); break;
        }
        pressing = touch.kind != Touch::Kind::Up;
        pressed_at = touch.point;
        return;
    }
    if (wait_frames > 0) {
        --wait_frames;
        return;
    }
    // When the guide takes this frame, the step's own move is left for a later one.
    if (follow_guide()) {
        return;
    }
    eng::Node* root = scene_root();
    auto* battle = dynamic_cast<FightScene*>(root);
    auto* city = dynamic_cast<MainCityScreen*>(root);
    switch (step) {
    case Step::City:
        if (city) {
            play_city(*city);
        }
        break;
    case Step::Map: play_map(); break;
    case Step::Loadout: play_loadout(); break;
    case Step::Battle:
        if (battle) {
            play_battle(*battle);
        }
        break;
    case Step::Result:
        if (city) {
            // The count is compared once the city is back, so the last battle is properly left
            // before the game ends. A next battle goes on at the map step, which waits for the map
            // to appear.
            step = played >= wanted ? Step::Done : Step::Map;
            if (step == Step::Done) {
                eng::Director::getInstance().end();
            }
            break;
        }
        if (battle) {
            // The touch that leaves a decided battle; another corner if a widget took the first.
            static const eng::Vec2 corners[] = {{5, 795}, {1275, 795}, {1275, 5}, {640, 400}};
            // A tap that did not leave the battle is followed by one at the next point, starting
            // over after the fourth.
            tap(corners[result_tries % 4]);
            ++result_tries;
            wait_frames = 30;
        }
        break;
    case Step::Done: break;
    }
}

void AutoPlayer::play_city(MainCityScreen& city)
{
    // The step changes when the map is seen, not when the button is tapped, so a tap without
    // effect is simply repeated.
    if (city.findDescendantByName("xuan_guan_ui")) {
        step = Step::Map;
        return;
    }
    if (eng::Node* button = city.findDescendantByName("btn_chuzheng")) {
        tap(world_centre(*button));
        wait_frames = 10;
    }
}

void AutoPlayer::play_map()
{
    eng::Node* root = scene_root();
    // The map layer itself is found as the parent of its named content node.
    eng::Node* content = root ? root->findDescendantByName("xuan_guan_ui") : nullptr;
    auto* map = content ? dynamic_cast<XuanGuanLayer*>(content->getParent()) : nullptr;
    // A battle scene at the root means the tap on a level has worked. This is asked before the
    // missing map is counted as waiting.
    if (dynamic_cast<FightScene*>(root)) {
        step = Step::Loadout;
        return;
    }
    if (!map) {
        if (++idle_frames > kPatienceFrames) {
            say("autoplay: the campaign map did not open; stopping");
            step = Step::Done;
            eng::Director::getInstance().end();
        }
        return;
    }
    // The patience limit counts frames in a row without a map, so seeing one starts it afresh.
    idle_frames = 0;
    if (map->campaign_complete()) {
        say("autoplay: every level of the campaign is won; stopping");
        step = Step::Done;
        eng::Director::getInstance().end();
        return;
    }
    // A reached count of zero is treated as the first level. The count starts at 1 and
    // button_of_level() at 0, hence the minus one.
    const int frontier = std::max(map->get_reached_count(), 1);
    const int k = XuanGuanLayer::button_of_level(frontier - 1);
    eng::Node* button = map->findDescendantByName("btn_" + std::to_string(k));
    if (!button) {
        say("autoplay: the campaign map has no button for level " + std::to_string(frontier) + "; stopping");
        step = Step::Done;
        eng::Director::getInstance().end();
        return;
    }
    // Buttons are numbered through all pages. If a page held 10 of them, button 13 would be
    // chapter 2, level 3.
    chapter = k / XuanGuanLayer::kButtonsPerPage + 1;
    level = k % XuanGuanLayer::kButtonsPerPage;
    tap(world_centre(*button));
    wait_frames = 10;
}

void AutoPlayer::play_loadout()
{
    auto* battle = dynamic_cast<FightScene*>(scene_root());
    if (!battle) {
        return;
    }
    // Running clocks show that the fight has begun. The counters kept for one battle start over
    // here, so nothing is carried from the battle before into this one.
    if (battle->get_clocks_running()) {
        step = Step::Battle;
        machines = 0;
        push_lane = 0;
        result_tries = 0;
        loadout_scrolls = 0;
        slot_buys = 0;
        map_width = battle->get_map_width();
        battle_started = std::chrono::steady_clock::now();
        return;
    }
    FightPeiZhiLayer* peizhi = nullptr;
    if (eng::Node* container = battle->getChildByName("Fight_fb_layer")) {
        for (const auto& child : container->getChildren()) {
            peizhi = peizhi ? peizhi : dynamic_cast<FightPeiZhiLayer*>(child.get());
        }
    }
    if (!peizhi || peizhi->get_slot_list().empty()) {
        return; // the loadout is still being built
    }
    // Slots are bought before units are chosen, because the number of unlocked slots decides how
    // many are taken.
    if (buy_slot(*peizhi)) {
        return;
    }
    const auto& owned = peizhi->get_unit_list();
    std::vector<int> ids;
    ids.reserve(owned.size());
    for (const auto& entry : owned) {
        ids.push_back(entry->get_sold_id());
    }
    // Every unlocked slot holds a chosen unit, the hero slot the strongest hero; then fight.
    for (const int id : choose_units(ids, peizhi->get_unlocked_slots())) {
        // A position other than -1 marks a unit that already has its slot; a second tap on it is
        // avoided, which lets this whole pass be repeated.
        for (size_t k = 0; k < owned.size(); ++k) {
            if (owned[k]->get_sold_id() != id || owned[k]->get_pos_shang() != -1) {
                continue;
            }
            auto* button = dynamic_cast<eng::Widget*>(peizhi->findDescendantByName("sold_button" + std::to_string(k)));
            auto* list = dynamic_cast<eng::Widget*>(peizhi->findDescendantByName("ScrollView_sold"));
            if (!button) {
                continue;
            }
            // Taps queued for earlier units are sent before the drag. The next pass starts from
            // the top, passes over those that have their slot by then and goes on with the rest.
            const eng::Vec2 at = world_centre(*button);
            if (list && !button->isClippingParentContainsPoint(at) && loadout_scrolls < 24) {
                // Outside the visible rows: bring it into view first, then try again.
                const eng::Vec2 middle = world_centre(*list);
                // A card below the middle of the list is brought up by dragging upwards, one above
                // it by dragging downwards. At most 24 such drags are made before a battle; after
                // that the card is tapped where it is.
                drag(middle, {middle.x, middle.y + (at.y < middle.y ? 200.0f : -200.0f)});
                ++loadout_scrolls;
                wait_frames = 20;
                return;
            }
            tap(at);
        }
    }
    const auto& heroes = peizhi->get_hero_list();
    int best = -1;
    for (size_t h = 0; h < heroes.size(); ++h) {
        // The first hero of the highest rank wins a tie, and an empty list leaves best at -1.
        if (best < 0 ||
            hero_rank(heroes[h]->get_sold_id()) > hero_rank(heroes[static_cast<size_t>(best)]->get_sold_id())) {
            best = static_cast<int>(h);
        }
    }
    // A hero already in the slot is not tapped again. The heroes' nodes carry their index in the
    // list as their tag.
    if (best >= 0 && heroes[static_cast<size_t>(best)]->get_pos_shang() == -1) {
        if (eng::Node* hero = peizhi->get_hero_layer()->getChildByTag(best)) {
            tap(world_centre(*hero));
        }
    }
    // Queued last, so it reaches the game after the choices above. If the battle does not begin,
    // the pass runs again after the wait.
    if (eng::Node* fight = peizhi->findDescendantByName("btn_Fight1")) {
        tap(world_centre(*fight));
    }
    wait_frames = 20;
}

// Buys in two passes: one taps the lock, and a later one finds the dialog that this opened and
// answers it. While it returns true, play_loadout() neither chooses units nor starts the fight.
bool AutoPlayer::buy_slot(FightPeiZhiLayer& peizhi)
{
    // The gems the campaign pays go into deployment slots: more kinds of soldier in the later chapters.
    LayerBuyTouFW* dialog = nullptr;
    for (const auto& child : peizhi.getChildren()) {
        dialog = dialog ? dialog : dynamic_cast<LayerBuyTouFW*>(child.get());
    }
    if (dialog) {
        eng::Node* button = dialog->findDescendantByName(slot_buys <= 4 ? "Button_ok" : "Button_cancel");
        if (button) {
            tap(world_centre(*button));
        }
        wait_frames = 20;
        return true;
    }
    const int unlocked = peizhi.get_unlocked_slots();
    const auto prices =
        MySelfFunction().to_vector(ReadStaticJson("data/gameinit.json").select_x_from_Json("tfwNeedYb", 1), ",");
    // The price list is indexed by the number of unlocked slots: with 3 unlocked, the next one
    // costs prices[3] and its lock is lock_button3. The end of the list means there is no further
    // slot to buy, and no more than four locks are tapped before a battle.
    if (slot_buys >= 4 || unlocked < 0 || static_cast<size_t>(unlocked) >= prices.size()) {
        return false;
    }
    const int price = MySelfFunction().stringToNum(prices[static_cast<size_t>(unlocked)]);
    // Read again for each purchase, so the gems already spent are taken into account.
    const int gems = MySelfFunction().stringToNum(SqliteData().select_x("rmb", 1, "user"));
    eng::Node* lock = peizhi.findDescendantByName("lock_button" + std::to_string(unlocked));
    if (!lock || price <= 0 || gems < price) {
        return false;
    }
    ++slot_buys;
    tap(world_centre(*lock));
    wait_frames = 20;
    return true;
}

void AutoPlayer::look_at_lanes(const FightScene& battle)
{
    // A lane without enemies keeps its front at the far end of the map, which makes it the least
    // pressing for the comparisons that follow.
    for (Lane& lane : lanes) {
        lane = Lane{};
        lane.enemy_front = map_width;
    }
    for (const auto& unit : battle.get_fight_sold_vector()) {
        const int l = unit->get_line();
        // Dead units, units outside lanes 1 to 4 and units without a node on the field have no
        // part in the totals. Index 0 stays free to mean "no lane" in the functions below.
        if (unit->get_yes_dead_no() == 1 || l < 1 || l > 4 || !unit->get_fight_sold()) {
            continue;
        }
        Lane& lane = lanes[l];
        const float x = unit->get_fight_sold()->getPositionX();
        // Type 1 is the enemy's side. Its towers add to tower_hp, by which a lane is chosen for
        // the attack, and not to the front or the power. The player's own towers are left out
        // altogether.
        if (unit->get_type() == 1) {
            if (unit->get_sold_type() == 5) {
                lane.tower_hp += unit->get_hp();
                continue;
            }
            lane.enemy_front = std::min(lane.enemy_front, x);
            ++lane.enemies;
            // Enemies still behind their towers are met there by the push; past them they count,
            // and the nearer the player's wall the more.
            const float reach = map_width * 0.6f;
            // On a map 2000 wide reach is 1200: an enemy at 600 counts one and a half times its
            // strength and one at 0 counts double. From 1200 on it adds no power, though it is
            // still counted and still moves the front.
            if (x < reach) {
                lane.enemy_power += strength_of(*unit) * (1.0f + (reach - x) / reach);
            }
        } else if (unit->get_sold_type() != 5) {
            lane.own_power += strength_of(*unit);
            // An own soldier of tool type 1 counts as ranged and any other unit, the hero
            // included, as front line; send_soldier() balances the two numbers.
            if (unit->get_sold_type() == 0 && unit->get_tool_type() == 1) {
                ++lane.ranged;
            } else {
                ++lane.front_liners;
            }
        }
    }
}

int AutoPlayer::lane_in_need() const
{
    int best = 0;
    float most = 0;
    for (int l = 1; l <= 4; ++l) {
        const Lane& lane = lanes[l];
        // The own side should be a quarter stronger than the enemy. Enemy power 100 against 50
        // gives a need of 75; with the front at half the map's width it weighs 75 * 1.5 = 112.5,
        // and at a tenth 75 * 1.9 = 142.5.
        const float need = lane.enemy_power * 1.25f - lane.own_power;
        // An enemy already near the wall outweighs one that has just come past its tower.
        const float weight = need * (2.0f - lane.enemy_front / std::max(map_width, 1.0f));
        if (need > 0 && weight > most) {
            most = weight;
            best = l;
        }
    }
    // Still 0 when the own side is strong enough in all four lanes.
    return best;
}

bool AutoPlayer::urgent(int l) const
{
    // Asks for the same margin as lane_in_need() and also for an enemy in the first 35 percent of
    // the map, which is below 700 on a map 2000 wide. Lane 0 is ruled out first.
    return l != 0 && lanes[l].enemy_front < map_width * 0.35f && lanes[l].enemy_power * 1.25f > lanes[l].own_power;
}

int AutoPlayer::choose_push_lane(const FightScene& battle) const
{
    // A lane once chosen is kept, so that the soldiers gather in one attack. play_loadout() sets
    // it back to 0 for the next battle.
    if (push_lane != 0) {
        return push_lane;
    }
    // With no lane chosen yet, the soldiers join a hero who is already on the field.
    if (const FightSold* hero = battle.living_hero()) {
        return hero->get_line();
    }
    // The middle lanes first: a skill that reaches the lanes beside the hero's covers the most from there.
    int best = 0;
    // After a loss at this level, the other middle lane first: the same plan would meet the same answers.
    static constexpr int kFirst[] = {2, 3, 1, 4};
    static constexpr int kAgain[] = {3, 2, 4, 1};
    for (int l : retrying() ? kAgain : kFirst) {
        // The strict comparison keeps the earlier lane on a tie: with equal towers the answer is
        // lane 2, or lane 3 after a loss. A lane whose towers are down has 0 here and so comes
        // before those that still stand.
        if (best == 0 || lanes[l].tower_hp < lanes[best].tower_hp) {
            best = l;
        }
    }
    return best;
}

void AutoPlayer::drag_card(const FightScene& battle, size_t card, eng::Vec2 to)
{
    // The drag starts in the middle of the card's portrait. The index is not checked, so it must
    // be one of the player's cards.
    const eng::Rect r = battle.get_player_sold_vector()[card]->get_touXiang_rect();
    drag({r.midX(), r.midY()}, to);
}

bool AutoPlayer::skill_pays(const FightScene& battle) const
{
    const FightSold* hero = battle.living_hero();
    const HeroSkill* skill = hero ? hero->get_heroSkill() : nullptr;
    if (!skill || hero->get_yes_in_konzhon_no() == 1) {
        return false;
    }
    // This kind of skill is judged by the cards alone; whom it would reach plays no part.
    if (skill->get_hurttype() == 3) {
        // Worth it when at least two of the first four cards still cool down.
        int cooling = 0;
        const auto& cards = battle.get_player_sold_vector();
        for (size_t i = 0; i < cards.size() && i < 4; ++i) {
            cooling += cards[i]->get_sold_type() != 2 && cards[i]->get_toufang_state() != 2 ? 1 : 0;
        }
        return cooling >= 2;
    }
    // Reach is measured from where the hero stands now, so the answer can change from one decision
    // to the next.
    const eng::Vec2 at = hero->get_fight_sold()->getPosition();
    const HeroSkillCast::Skill cast{skill->get_h_type(), skill->get_w(), skill->get_will_hit_who(),
                                    skill->get_hurttype(), skill->get_hurt()};
    float value = 0;
    for (const auto& unit : battle.get_fight_sold_vector()) {
        if (!unit->get_fight_sold()) {
            continue;
        }
        const eng::Vec2 p = unit->get_fight_sold()->getPosition();
        const HeroSkillCast::Target target{-1,  unit->get_type(), unit->get_line(),     p.x,
                                           p.y, unit->get_hp(),   unit->get_hp_limit(), unit->get_yes_dead_no() == 1};
        if (!HeroSkillCast::reaches(cast, at.x, at.y, hero->get_line(), target)) {
            continue;
        }
        // A unit counts for no more than the skill can do to it: for hurttype 1 the health it
        // lacks, otherwise the health it has left. With a hurt of 100, targets of 30, 250 and 80
        // health are worth 30 + 100 + 80 = 210.
        const int room = skill->get_hurttype() == 1 ? unit->get_hp_limit() - unit->get_hp() : unit->get_hp();
        value += static_cast<float>(std::clamp(room, 0, skill->get_hurt()));
    }
    const float hurt = static_cast<float>(skill->get_hurt());
    // A skill of 100 normally has to bring 160; a hero below half health settles for 80, as the
    // chance may not come again.
    const bool hurting = hero->get_hp() * 2 < hero->get_hp_limit();
    return value >= 1.6f * hurt || (hurting && value >= 0.8f * hurt);
}

// Gives the hero at most one order, retreat before skill. True means a tap is queued and this
// decision is spent; false lets play_battle() go on to the soldiers.
bool AutoPlayer::command_hero(FightScene& battle)
{
    const int card = battle.hero_card();
    const FightSold* hero = battle.living_hero();
    if (card < 0 || !hero) {
        return false;
    }
    auto press = [&battle, this](const char* name) {
        auto* widget = battle.get_fight_ui()
                           ? dynamic_cast<eng::Widget*>(battle.get_fight_ui()->findDescendantByName(name))
                           : nullptr;
        // A hidden or absent button queues nothing, and the false result frees the decision for
        // something else.
        if (!widget || !widget->isVisibleInTree()) {
            return false;
        }
        tap(world_centre(*widget));
        return true;
    };
    // Worn down: home to come back whole, rather than fall and wait out the death cooldown.
    if (battle.get_hero_run_enabled() && hero->get_yes_in_konzhon_no() == 0 &&
        hero->get_hp() * 10 < hero->get_hp_limit() * 3) {
        // The test in whole numbers means below 30 percent: with a limit of 1000, from 299 down.
        return press("btn_run");
    }
    const HeroSkill* skill = battle.get_player_sold_vector()[static_cast<size_t>(card)]->get_heroSkill();
    // The readiness checks come first, so the walk over the units in skill_pays() is made only
    // when the skill could be used.
    if (battle.get_hero_skill_enabled() && skill && skill->get_hero_skill_state() == 2 && skill_pays(battle)) {
        return press("Button_here_skill");
    }
    return false;
}

// Queues the drag of the hero's card and returns false if the hero cannot be placed now: no hero
// card, a hero already on the field, no lane, a card that is not ready or too little food.
bool AutoPlayer::place_hero(FightScene& battle, int lane)
{
    const int card = battle.hero_card();
    if (card < 0 || battle.get_the_hero_i() >= 0 || lane == 0) {
        return false;
    }
    const XSold& hero_card = *battle.get_player_sold_vector()[static_cast<size_t>(card)];
    if (hero_card.get_toufang_state() != 2 || battle.get_player_liangcao() < hero_card.get_cost()) {
        return false;
    }
    drag_card(battle, static_cast<size_t>(card), {640, release_y(lane)});
    // The attack follows the hero, even when an enemy's advance decided the lane.
    push_lane = lane;
    return true;
}

// Leaves the price out on purpose: a ready hero who cannot be paid for yet makes play_battle()
// hold back other spending, while place_hero() does check the price.
bool AutoPlayer::hero_waits(const FightScene& battle) const
{
    const int card = battle.hero_card();
    return card >= 0 && battle.get_the_hero_i() < 0 &&
           battle.get_player_sold_vector()[static_cast<size_t>(card)]->get_toufang_state() == 2;
}

bool AutoPlayer::build_machine(FightScene& battle)
{
    const auto& cards = battle.get_player_sold_vector();
    for (size_t i = 0; i < cards.size(); ++i) {
        const XSold& card = *cards[i];
        // The machine's card needs both stores: food for its cost and gold for its deduction.
        if (card.get_soldid() != 301 || card.get_toufang_state() != 2 ||
            battle.get_player_liangcao() < card.get_cost() || battle.get_player_golds() < card.get_kouchu_golds_pre()) {
            continue;
        }
        // Machines stand near the own wall, one lane each, a second row behind the first.
        const int lane = machines % 4 + 1;
        // The first four go to lanes 1 to 4 at x 460; the fifth is back in lane 1 at x 590. These
        // are screen positions and fit the field only while the map has not been scrolled.
        drag_card(battle, i, {460 + 130.0f * static_cast<float>(machines / 4), release_y(lane)});
        ++machines;
        return true;
    }
    return false;
}

bool AutoPlayer::send_soldier(FightScene& battle, int lane, bool hurry)
{
    // The test below keeps about two ranged units to each in front. An empty lane wants a front (0
    // <= 1), one front unit alone wants a ranged one (2 > 1), and one of each wants a front again
    // (2 <= 2).
    const Lane& l = lanes[lane];
    // A front line to hold, ranged units behind it.
    const bool want_front = l.front_liners * 2 <= l.ranged + 1;
    const auto& cards = battle.get_player_sold_vector();
    int best = -1;
    float best_score = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        const XSold& card = *cards[i];
        const int id = card.get_soldid();
        // Ids from 301 to 399 and above 400 are not sent as soldiers. A cost of zero or less is
        // passed over too, as the score divides by it.
        if (id > 400 || (id >= 301 && id <= 399) || card.get_toufang_state() != 2 || card.get_cost() <= 0 ||
            battle.get_player_liangcao() < card.get_cost()) {
            continue;
        }
        const bool front = card.get_tool_type() != 1;
        if (front != want_front && !hurry) {
            continue; // worth waiting for the card the lane lacks
        }
        // Strength for the price, three times as much for the kind the lane lacks. In a hurry a
        // strength of 120 for 30 scores 4 and loses to a wanted unit of 60 for 20, which scores 3
        // * 3 = 9.
        const float score =
            strength_of(card) / static_cast<float>(card.get_cost()) * (front == want_front ? 3.0f : 1.0f);
        if (score > best_score) {
            best_score = score;
            best = static_cast<int>(i);
        }
    }
    // No card fits or can be paid for, so the food is kept for the next decision.
    if (best < 0) {
        return false;
    }
    drag_card(battle, static_cast<size_t>(best), {640, release_y(lane)});
    return true;
}

// Scrolls the map by a drag to keep the fighting in view: the living hero or, without one, the own
// soldier who is farthest forward.
void AutoPlayer::follow_the_front(const FightScene& battle)
{
    eng::ScrollView* field = battle.get_maplayer_1();
    if (!field) {
        return;
    }
    float focus = -1;
    if (const FightSold* hero = battle.living_hero()) {
        focus = hero->get_fight_sold()->getPositionX();
    } else {
        for (const auto& unit : battle.get_fight_sold_vector()) {
            if (unit->get_type() == 0 && unit->get_sold_type() == 0 && unit->get_yes_dead_no() == 0 &&
                unit->get_fight_sold()) {
                focus = std::max(focus, unit->get_fight_sold()->getPositionX());
            }
        }
    }
    // Nobody of the player's is on the field yet, so the map stays where it is.
    if (focus < 0) {
        return;
    }
    // The container's x goes below zero as the map scrolls, so adding it turns a map position into
    // a screen position. Between 400 and 880 on the screen the map is left alone, which avoids a
    // drag for each small advance.
    const float shown = field->getInnerContainerPosition().x;
    const float on_screen = focus + shown;
    if (on_screen > 400 && on_screen < 880) {
        return;
    }
    // On a map 2000 wide the offset stays between -720 and 0. A focus of 1000 on an unscrolled map
    // wants -360, so the finger goes from 820 to 460. The inner minimum keeps the bounds in order
    // for a map narrower than the screen.
    const float wanted = std::clamp(640 - focus, std::min(0.0f, 1280 - map_width), 0.0f);
    const float by = std::clamp(wanted - shown, -1000.0f, 1000.0f);
    // Also ends the matter at the edge of the map, where the focus may be off centre but no
    // scrolling is left.
    if (std::fabs(by) < 80) {
        return;
    }
    // Across the open field between the lanes, and held still before letting go so the map does not fly on.
    const eng::Vec2 from{640 - by / 2, 400};
    const eng::Vec2 to{640 + by / 2, 400};
    touches.push_back({Touch::Kind::Down, from});
    for (int i = 1; i <= 6; ++i) {
        touches.push_back({Touch::Kind::Move, eng::Vec2::lerp(from, to, static_cast<float>(i) / 6.0f)});
    }
    for (int i = 0; i < 8; ++i) {
        touches.push_back({Touch::Kind::Move, to});
    }
    touches.push_back({Touch::Kind::Up, to});
}

// Makes one decision, in order of urgency: the hero's orders, a lane about to be overrun, the
// machines, a hero waiting to be placed, a lane in need, and last the attack. The early returns
// keep the food for the more important purpose.
void AutoPlayer::play_battle(FightScene& battle)
{
    if (battle.get_fight_second() > kStalledSeconds) {
        say("autoplay: level " + std::to_string(chapter) + "-" + std::to_string(level) + " stalled fight_second " +
            std::to_string(battle.get_fight_second()) + "; stopping");
        stuck = true;
        step = Step::Done;
        eng::Director::getInstance().end();
        return;
    }
    // Set first, so it holds for whichever return is taken. It starts to run down once the touches
    // are sent: after a drag, six touches and then twelve quiet frames pass before the next
    // decision.
    wait_frames = kDecisionFrames;
    // An idle player lets the battle run without giving orders, but the time limit above still
    // holds.
    if (idle) {
        return;
    }
    map_width = battle.get_map_width();
    look_at_lanes(battle);
    // One machine more on a second try at a lost level.
    const int wanted_machines = machines_wanted(FightScene::zhangjie) + (retrying() ? 1 : 0);
    if (machines >= wanted_machines) {
        follow_the_front(battle); // the machines are placed by screen position, on the field as it opens
    }
    if (command_hero(battle)) {
        return;
    }
    const int need = lane_in_need();
    // Against a pressing enemy the hero goes first if he can be placed; otherwise whichever
    // soldier scores best is sent, even of the kind the lane has enough of.
    if (urgent(need)) {
        if (!place_hero(battle, need)) {
            send_soldier(battle, need, true);
        }
        return;
    }
    if (machines < wanted_machines) {
        build_machine(battle);
        return; // the economy first while nothing presses
    }
    const int push = choose_push_lane(battle);
    if (hero_waits(battle)) {
        place_hero(battle, need != 0 ? need : push);
        return; // the hero is worth more than anything else for its price: saving for it
    }
    // A lane in need that is not yet urgent gets the kind of soldier it lacks, and the attack
    // waits meanwhile.
    if (need != 0) {
        send_soldier(battle, need, false);
        return;
    }
    // Fixes the lane for the attacks that follow in this battle, unless place_hero() moves it with
    // the hero.
    push_lane = push;
    send_soldier(battle, push, false);
}

// True when the battle last finished was a loss at the level now being played. The plan then
// differs in the order of lanes and the number of machines.
bool AutoPlayer::retrying() const
{
    return last_lost && last_position == FightScene::level_number();
}

void AutoPlayer::finish_battle(FightScene& battle)
{
    const auto wall_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - battle_started)
            .count();
    // Read while the battle scene is still there, before the tap that leaves it.
    const bool win = battle.get_is_lose() == 0;
    // Compared before last_position is overwritten. A second battle at the same level is attempt
    // 2, and a change of level starts again at 1.
    attempt = FightScene::level_number() == last_position ? attempt + 1 : 1;
    last_position = FightScene::level_number();
    last_lost = !win;
    balance.add(battle, attempt);
    ++played;
    // A first loss with 10 wanted makes it 11, so the retry does not cost one of the planned
    // battles. A second loss sets it to played, which has just been raised, and the comparison on
    // returning to the city then ends the run.
    if (per_level && !win) {
        // The level is played once more; a second loss there ends the run.
        wanted = attempt >= 2 ? played : wanted + 1;
    }
    won += win ? 1 : 0;
    say("autoplay: level " + std::to_string(FightScene::zhangjie) + "-" + std::to_string(FightScene::guanka) + " " +
        (win ? "win" : "lose") + " fight_second " + std::to_string(battle.get_fight_second()) + " wall_ms " +
        std::to_string(wall_ms) + " waves " + std::to_string(battle.get_wave_enemies_placed()) + " commander " +
        std::to_string(battle.get_commander_enemies_placed()));
    // Keeps update() from coming here a second time for the same battle.
    step = Step::Result;
    result_tries = 0;
    // What is still queued was meant for the fight. The release of a running drag goes with it,
    // which is why the finger is lifted separately below.
    touches.clear();
    if (pressing) {
        // A drag cut short by the end of the battle: let go of it, or the next battle starts with the finger down.
        eng::Director::getInstance().getEventDispatcher().dispatchTouchCancelled(kTouchId, pressed_at);
        pressing = false;
    }
    // Half a minute is not needed here, just 30 frames before the first tap that leaves the
    // result.
    wait_frames = 30;
}

} // namespace game
