#pragma once

#include "engine/base/Geometry.h"
#include "game/autoplay/BalanceReport.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>

class FightPeiZhiLayer;
class FightScene;
class MainCityScreen;

namespace game {

// A scripted player for the whole loop: from the city it opens the campaign
// map, chooses the frontier level, fills the loadout (the machine, a front line,
// ranged units and its strongest hero), presses fight and plays the battle:
// machines first, then soldiers to the lanes under pressure and a push on one
// lane; the hero casts its skill when enough enemies stand in its area and goes
// home when worn down. After the result it touches to return. It acts through
// touches only, injected into the event dispatcher once a frame, and reads
// the screens just to decide where to touch. After each battle it prints one
// line; after the last one it ends the game.
class AutoPlayer {
public:
    // A battle still undecided after this many battle seconds ends the run.
    static constexpr int kStalledSeconds = 1200;
    // Frames on one screen, or in a battle whose clock stands still, after which the player gives up (two minutes).
    static constexpr int kStuckFrames = 120 * 60;

    explicit AutoPlayer(int battles, std::function<void(const std::string&)> report = {});
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Starts following the frames.
    void start();
    void update(float dt);

    [[nodiscard]] int battles_played() const { return played; }
    [[nodiscard]] int battles_won() const { return won; }
    // It could not go on (a screen without the way it takes): the run should end as failed.
    [[nodiscard]] bool gave_up() const { return stuck; }
    // Writes one CSV row per battle to `path` (the balance report); false when it cannot be written.
    bool write_report(const std::string& path) { return balance.open(path); }
    // Fills the loadout and presses fight, then places nothing: how a battle goes undefended.
    void set_idle(bool on) { idle = on; }
    // Counts levels instead of battles: a lost level is played once more, and a second loss there ends the run.
    void set_per_level(bool on) { per_level = on; }

private:
    enum class Step { City, Map, Loadout, Battle, Result, Done };
    struct Touch {
        enum class Kind { Down, Move, Up } kind;
        eng::Vec2 point;
    };

    void tap(eng::Vec2 point);
    void drag(eng::Vec2 from, eng::Vec2 to);
    void play_city(MainCityScreen& city);
    void play_map();
    void play_loadout();
    // Buys the next deployment slot when the gems earned pay for it; true while it is at it.
    bool buy_slot(FightPeiZhiLayer& peizhi);
    void play_battle(FightScene& battle);
    void finish_battle(FightScene& battle);
    void say(const std::string& line);
    // Ends the run when one screen has held it too long.
    bool watch_for_stuck();
    // While a tutorial guide is on screen the player does what it shows: touches inside its
    // rectangle, dragging the card it points at onto a lane. True while it follows one.
    bool follow_guide();

    // What the player sees of one lane.
    struct Lane {
        float enemy_power = 0; // living enemy soldiers, the nearer the player's wall the more
        float own_power = 0;   // the player's fighting units, the hero included
        float enemy_front = 0; // x of the enemy soldier nearest the player's wall
        int enemies = 0;
        int front_liners = 0; // the player's melee units
        int ranged = 0;
        int tower_hp = 0; // the enemy tower still standing on the lane, 0 without one
    };
    void look_at_lanes(const FightScene& battle);
    // Calls the hero home or casts its skill; true when it touched something.
    bool command_hero(FightScene& battle);
    // Places the hero on a lane when its card is ready and paid for; true when it did.
    bool place_hero(FightScene& battle, int lane);
    // The hero's card is ready and the hero not on the field.
    [[nodiscard]] bool hero_waits(const FightScene& battle) const;
    // Whether the skill would be worth casting now.
    [[nodiscard]] bool skill_pays(const FightScene& battle) const;
    // Places a provision machine; true when it did.
    bool build_machine(FightScene& battle);
    // Sends a soldier of the kind the lane lacks (any kind in a hurry); true when it did.
    bool send_soldier(FightScene& battle, int lane, bool hurry);
    [[nodiscard]] int lane_in_need() const;
    // Enemies close to the player's wall and not held.
    [[nodiscard]] bool urgent(int lane) const;
    [[nodiscard]] int choose_push_lane(const FightScene& battle) const;
    void drag_card(const FightScene& battle, size_t card, eng::Vec2 to);
    // Drags the battlefield so that the hero, or else the player's foremost soldier,
    // is in the middle of the screen, as a player follows the fight.
    void follow_the_front(const FightScene& battle);

    int wanted;
    int played = 0;
    int won = 0;
    Step step = Step::City;
    std::deque<Touch> touches;
    bool pressing = false; // a touch is down
    eng::Vec2 pressed_at;
    int wait_frames = 0;
    int idle_frames = 0;
    int machines = 0;
    Lane lanes[5];
    int push_lane = 0;
    float map_width = 0;
    int loadout_scrolls = 0;
    int slot_buys = 0;
    int result_tries = 0;
    int chapter = 0;
    int level = 0;
    std::chrono::steady_clock::time_point battle_started;
    std::function<void(const std::string&)> report;
    bool started = false;
    Step watched_step = Step::City;
    int frames_on_step = 0;
    int watched_second = -1; // the battle's clock when it last moved
    bool stuck = false;
    BalanceReport balance;
    bool idle = false;
    bool per_level = false;
    int attempt = 0;       // tries at the level of the last battle, in a row
    int last_position = 0; // campaign position of the last battle
    bool last_lost = false;
    // This battle plays again the level the last one lost.
    [[nodiscard]] bool retrying() const;
    // The guide step last seen (its number and rectangle), to read it before touching.
    int guide_step = -1;
    eng::Rect guide_rect;
};

} // namespace game
