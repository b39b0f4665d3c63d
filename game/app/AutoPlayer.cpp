/*
 * Plays battles without a person by sending touches through the event dispatcher, as a finger
 * would. The scheduler calls update, which first sends queued touches, then lets wait_frames run
 * out, and only then takes a decision for the current step. The steps run from the city to the
 * map, the loadout, the battle and its result, then back to the map until enough battles are
 * played. The step methods mostly queue touches and look at the game again later to see whether
 * they worked.
 */
#include "game/app/AutoPlayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/app/MainCityScreen.h"
#include "game/battle/FightScene.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "game/prepare/XuanGuanLayer.h"

#include <cstdio>

namespace game {

namespace {

// The same id for down, move and up makes them one finger's touch.
constexpr int kTouchId = 7;
// Frames between two decisions in battle, and how long a screen may take to appear.
constexpr int kDecisionFrames = 12;
// Counted in decisions that find no map, so updates spent on touches or waiting do not use it up.
constexpr int kPatienceFrames = 600;

eng::Vec2 world_centre(const eng::Node& node)
{
    const eng::Size& s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
}

// The screens are looked for as the first child of the running scene. Null when there is no scene
// or it has no children yet, and the casts made on the result then give null too.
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

} // namespace

AutoPlayer::AutoPlayer(int battles, std::function<void(const std::string&)> report_line)
    : wanted(battles), report(std::move(report_line))
{
}

AutoPlayer::~AutoPlayer()
{
    // The scheduled callback holds `this`, so it must be removed before the object goes. The
    // hasInstance check avoids asking for a Director that is already gone.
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
        // Flushed so each line shows at once even when the output goes to a pipe or file.
        std::fflush(stdout);
    }
}

// Only queues the touches; update sends them one at a time over the next two calls.
void AutoPlayer::tap(eng::Vec2 point)
{
    touches.push_back({Touch::Kind::Down, point});
    touches.push_back({Touch::Kind::Up, point});
}

void AutoPlayer::drag(eng::Vec2 from, eng::Vec2 to)
{
    touches.push_back({Touch::Kind::Down, from});
    // Moves at 25, 50, 75 and 100 percent of the way, so the last one is already at the target
    // before the release. From x 100 to 500 they fall at 200, 300, 400 and 500. A drag takes six
    // updates in all.
    for (int i = 1; i <= 4; ++i) {
        touches.push_back({Touch::Kind::Move, eng::Vec2::lerp(from, to, static_cast<float>(i) / 4.0f)});
    }
    touches.push_back({Touch::Kind::Up, to});
}

void AutoPlayer::update(float)
{
    if (step == Step::Done) {
        return;
    }
    auto& events = eng::Director::getInstance().getEventDispatcher();
    // One touch per update gives the game a frame between press and release. No decision is taken
    // until the queue is empty. The touch is copied because pop_front destroys the one in the
    // queue.
    if (!touches.empty()) {
        const Touch touch = touches.front();
        touches.pop_front();
        switch (touch.kind) {
        case Touch::Kind::Down: events.dispatchTouchBegan(kTouchId, touch.point); break;
        case Touch::Kind::Move: events.dispatchTouchMoved(kTouchId, touch.point); break;
        case Touch::Kind::Up: events.dispatchTouchEnded(kTouchId, touch.point); break;
        }
        return;
    }
    // Counts only after the touches are sent. A tap with a wait of 10 uses two updates for touches
    // and ten for waiting, and the next decision falls on the thirteenth.
    if (wait_frames > 0) {
        --wait_frames;
        return;
    }
    eng::Node* root = scene_root();
    auto* battle = dynamic_cast<FightScene*>(root);
    auto* city = dynamic_cast<MainCityScreen*>(root);
    // Checked ahead of the steps, so a decided battle gets no more moves. The Result step is left
    // out so that one battle is counted once.
    if (battle && battle->get_is_win_lose() && step != Step::Result) {
        finish_battle(*battle);
        return;
    }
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
            // The count is compared only after a battle, so even a wanted of 0 plays one. The next
            // round goes straight to Map without tapping btn_chuzheng, so the map must appear
            // within the patience limit.
            step = played >= wanted ? Step::Done : Step::Map;
            if (step == Step::Done) {
                eng::Director::getInstance().end();
            }
            break;
        }
        if (battle) {
            // The touch that leaves a decided battle; another corner if a widget took the first.
            static const eng::Vec2 corners[] = {{5, 795}, {1275, 795}, {1275, 5}, {640, 400}};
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
    // The button is tapped again after each wait until the map's content is found, so a lost tap
    // does no harm.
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
    eng::Node* content = root ? root->findDescendantByName("xuan_guan_ui") : nullptr;
    auto* map = content ? dynamic_cast<XuanGuanLayer*>(content->getParent()) : nullptr;
    // A running fight scene shows that the level tap worked. Until then the step stays at Map and
    // the level button is tapped again.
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
    idle_frames = 0;
    // At least 1, so that with nothing reached the index passed on is 0, the first level.
    const int frontier = std::max(map->get_reached_count(), 1);
    const int k = XuanGuanLayer::button_of_level(frontier - 1);
    eng::Node* button = map->findDescendantByName("btn_" + std::to_string(k));
    if (!button) {
        say("autoplay: the campaign map has no button for level " + std::to_string(frontier) + "; stopping");
        step = Step::Done;
        eng::Director::getInstance().end();
        return;
    }
    // Chapters count from 1 here and levels from 0. play_battle names them in its stall message,
    // while finish_battle takes its numbers from FightScene.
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
    // Running clocks are the sign that the fight has begun. The per-battle counters and the
    // wall-clock start are set here, so time spent on the loadout is not measured.
    if (battle->get_clocks_running()) {
        step = Step::Battle;
        machines = 0;
        lane_turn = 0;
        result_tries = 0;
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
    // Every owned unit that finds a free slot, the first hero, then fight.
    const size_t units =
        std::min<size_t>(peizhi->get_unit_list().size(), static_cast<size_t>(peizhi->get_unlocked_slots()));
    // This method runs again while the fight has not started, so units already placed (position
    // not -1) are passed over. With six units and four unlocked slots, only the first four are
    // tried.
    for (size_t k = 0; k < units; ++k) {
        if (peizhi->get_unit_list()[k]->get_pos_shang() != -1) {
            continue;
        }
        if (eng::Node* button = peizhi->findDescendantByName("sold_button" + std::to_string(k))) {
            tap(world_centre(*button));
        }
    }
    if (!peizhi->get_hero_list().empty() && peizhi->get_hero_list()[0]->get_pos_shang() == -1) {
        if (eng::Node* hero = peizhi->get_hero_layer()->getChildByTag(0)) {
            tap(world_centre(*hero));
        }
    }
    // Queued last, so the unit and hero taps reach the game before the fight button does.
    if (eng::Node* fight = peizhi->findDescendantByName("btn_Fight1")) {
        tap(world_centre(*fight));
    }
    wait_frames = 20;
}

// Counts living enemies per lane, and units of sold_type 5 add nothing. Index 0 stays unused so
// that 0 can mean no lane has any. Only a larger count replaces the best, so ties go to the lower
// lane: counts 0, 2, 2, 1 for lanes 1 to 4 give lane 2.
int AutoPlayer::busiest_lane(const FightScene& battle)
{
    int enemies[5] = {0, 0, 0, 0, 0};
    for (const auto& unit : battle.get_fight_sold_vector()) {
        if (unit->get_type() == 1 && unit->get_yes_dead_no() == 0 && unit->get_line() >= 1 && unit->get_line() <= 4) {
            enemies[unit->get_line()] += unit->get_sold_type() == 5 ? 0 : 1;
        }
    }
    int best = 0;
    for (int lane = 1; lane <= 4; ++lane) {
        if (enemies[lane] > (best ? enemies[best] : 0)) {
            best = lane;
        }
    }
    return best;
}

void AutoPlayer::play_battle(FightScene& battle)
{
    if (battle.get_fight_second() > kStalledSeconds) {
        say("autoplay: level " + std::to_string(chapter) + "-" + std::to_string(level) + " stalled fight_second " +
            std::to_string(battle.get_fight_second()) + "; stopping");
        step = Step::Done;
        eng::Director::getInstance().end();
        return;
    }
    // Set before looking at the cards, so a round with nothing to play waits as well. After a drag
    // it runs once the six touches are sent.
    wait_frames = kDecisionFrames;
    const auto& cards = battle.get_player_sold_vector();
    for (size_t i = 0; i < cards.size(); ++i) {
        const XSold& card = *cards[i];
        // The first card that is ready and affordable is played, and each drag returns, so one
        // decision plays at most one card and the next one sees the new state.
        if (card.get_toufang_state() != 2 || battle.get_player_liangcao() < card.get_cost()) {
            continue;
        }
        const eng::Rect r = card.get_touXiang_rect();
        const eng::Vec2 from(r.midX(), r.midY());
        const int id = card.get_soldid();
        if (id == 301) {
            // Skips only this card, leaving later ones a chance. `machines` counts drags made, not
            // machines seen on the field; its values 0 and 1 give lanes 1 and 2.
            if (machines >= 2 || battle.get_player_golds() < card.get_kouchu_golds_pre()) {
                continue;
            }
            // Machines stand near the own wall, one lane each.
            const int lane = machines % 4 + 1;
            drag(from, {460, release_y(lane)});
            ++machines;
            return;
        }
        if (id >= 301 && id <= 399) {
            // The x position cycles through 520, 580 and 640 while the lane cycles through 1 to 4,
            // so a spot repeats only after twelve turns. A lane_turn of 4 gives x 580 in lane 1.
            drag(from, {520 + 60.0f * static_cast<float>(lane_turn % 3), release_y(lane_turn % 4 + 1)});
            ++lane_turn;
            return;
        }
        // Other cards go where most enemies are. With none on the field they take lanes in turn,
        // sharing lane_turn with the branch above.
        int lane = busiest_lane(battle);
        if (lane == 0) {
            lane = lane_turn % 4 + 1;
            ++lane_turn;
        }
        drag(from, {400, release_y(lane)});
        return;
    }
}

// Counts and reports the battle, then moves to Result, which keeps update from calling this again
// for the same battle. wall_ms runs from the moment play_loadout saw the clocks start.
void AutoPlayer::finish_battle(FightScene& battle)
{
    const auto wall_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - battle_started)
            .count();
    const bool win = battle.get_is_lose() == 0;
    ++played;
    won += win ? 1 : 0;
    say("autoplay: level " + std::to_string(FightScene::zhangjie) + "-" + std::to_string(FightScene::guanka) + " " +
        (win ? "win" : "lose") + " fight_second " + std::to_string(battle.get_fight_second()) + " wall_ms " +
        std::to_string(wall_ms) + " waves " + std::to_string(battle.get_wave_enemies_placed()) + " commander " +
        std::to_string(battle.get_commander_enemies_placed()));
    step = Step::Result;
    result_tries = 0;
    touches.clear();
    wait_frames = 30;
}

} // namespace game
