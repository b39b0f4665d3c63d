#pragma once

#include "engine/anim/Armature.h"
#include "engine/base/Value.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/battle/FightSold.h"
#include "game/battle/GoldWriter.h"
#include "game/battle/GuanKa.h"
#include "game/battle/SmartConfig.h"
#include "game/battle/XSold.h"
#include "game/battle/model/BattleEconomy.h"
#include "game/battle/model/BattleModel.h"
#include "game/battle/model/CardCooldowns.h"
#include "game/battle/model/Census.h"
#include "game/battle/model/EffectRules.h"
#include "game/battle/model/Projectiles.h"
#include "game/battle/model/Strike.h"
#include "game/battle/model/WaveSchedule.h"
#include "game/tutorial/LayerFlowMe.h"
#include "game/units/Sold.h"

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The battle: the scrolling battlefield with four lanes and a city wall at
// each end, every unit on it, the HUD with its deploy cards and mini-map, and
// the clocks that drive the fight. Unit and pairing indices are positions in
// lists that only grow, so they stay valid for the whole battle.
class FightScene : public eng::Layer {
public:
    // Special pairing indices.
    static constexpr int kHeroSkillPairing = 100000;
    static constexpr int kNoPairing = 200000;
    // The loadout shown over the battle until fight is pressed, in "Fight_fb_layer".
    static constexpr const char* kLoadoutName = "FightPeiZhiLayer";

    static eng::RefPtr<eng::Scene> createScene();
    FightScene();
    ~FightScene() override;
    bool init() override;

    // The level of the battle, set by the level selection.
    static int zhangjie;
    static int guanka;
    static std::string guanka_path;
    // Deploy drag state.
    static int added_sold_body;
    static int added_neijian_body;
    static int player_sold_vector_i;
    static int hero_in_player_sold_vector_i;
    // Index of the next wave to release; reset in the first second of every battle.
    static int guanka_queue_i;

    // --- battlefield (building, geometry, HUD helpers)
    void get_data_from_FightPeiZhiLayer();
    void createUI();
    void createWall(int id, eng::Sprite* sprite);
    void create_Defensive_towers();
    eng::RefPtr<eng::Layer> create_hp_jdt(int kind);
    eng::RefPtr<eng::Sprite> create_miniMap_fightSold(int side, int lane, int x);
    void scrollEvent(eng::Ref* sender, eng::ScrollView::EventType event);
    void update(float dt) override;
    static int change_line_line_to_pix(int line);
    static int change_line_pix_to_line(int y);
    eng::ValueVector string_to_valueVector(const std::string& text);
    void set_playerSold(const eng::ValueVector& ids) { playerSold = ids; }
    void readPlayerSoldJson();
    void restore();
    // Starts the per-frame update and the battle clocks (the loadout's fight button).
    void start_clocks();
    // Stops every timer and the per-frame update.
    void stop_clocks();

    // --- loadout notifications
    void chuli_data_from_FightPeiZhiLayer(const std::string& ids);
    void chuli_data_from_FightPeiZhiLayer_2(const std::string& levels);
    void chuli_gold_from_peizhi(const std::string& gold);
    void chuli_data_from_FightPeiZhiLayer_3(const std::string& hero);

    // --- deployment
    void initSold(int from_file);
    void Sold_TouFang_Listener(eng::Node* node);
    void check_neijian_is_toufang();
    void set_who_will_if_be_toufanged_vec2(eng::Vec2 point);
    // Places a player unit; false (logged) when it cannot be built.
    bool CreateSoldMove(eng::Node* node, int card, int lane_y, int x);
    void cd_jishiqi(float dt);
    void go_cd(int card);
    // Every frame: the cards' cooldowns run on, their covers show what is left.
    void advance_cooldowns(float dt);

    // --- movement and combat
    void xiangyu();
    void update_position_hp_and_minisold(int unit);
    void fight_jishiqi(float dt);
    void changeAnimation(int pairing, int unused);
    // From now on unit u's movements report to this fight.
    void animation_listener(int u, int lane, int pairing);
    // A frame event of a movement reporting to this fight: "hurt" is where its strike lands.
    void animation_frame_callback(std::string_view event, int pairing);
    // Unit u plays a movement (loop: -1 as its file says, 0 once, more looping): its clock in the
    // model, which the rules go by, and its body, which shows it.
    void play_motion(int u, const std::string& movement, int loop = -1);
    // A stunned unit's movement stands still where it is, and goes on when let go.
    void hold_motion(int u, bool held);
    void go_tool(int pairing);
    void go_actTx(int pairing);
    // Every frame: the projectiles fly on and the ones that arrive strike.
    void tool_flight(float dt);
    void fighting_hp_fighted(int pairing);
    void re_or_stop(int op, int unit, int idle = 0);
    // Holds unit u at x: its walk is taken away and it stands there.
    void place_unit(int u, float x);
    // Unit u walks from where it stands to the goal over duration seconds, run at rate.
    void install_walk(int u, float goal_x, float goal_y, float duration, float rate = 1);
    [[nodiscard]] const BattleModel& get_model() const { return model; }

    // --- waves
    void readGuankaJson();
    void initEnemys();
    void Jishiqi(float dt);
    void createGkEnemys();
    void tishi_the_time_of_enemy_coming(int unused, int text);
    // Enemy spawn steps for one unit of a type; false (logged) when it cannot be placed.
    // Only wave units mark that the enemy has come (yes_xiangyu_enemy_no).
    bool spawn_enemy(const Sold& type_def, int lane, bool wave_unit = true);

    // --- economy
    void modify_player_liangcao(int type, int amount);
    int modify_player_golds(int type, int amount, int unit);
    void liangcao_jishiqi(float dt);
    void save_golds();
    // Blocks until every gold write of the battle has landed.
    void drain_gold_writes();
    [[nodiscard]] long long gold_writes_finished() const { return gold_writer ? gold_writer->finished() : 0; }

    // --- end of battle
    void over();
    void over_over();
    void update_guanka_db();
    std::string fen_zhuang_geshi_meg() const;
    void send_data_to_WinLoseLayer();
    // Leaves the battle for the city (the touch after the result, the pause dialog).
    void leave_to_city();
    // Leaves the battle for what go() runs once the battle has let go (the result layer's Retry and Next).
    void leave_for(const std::function<void()>& go);

    // --- enemy commander
    // Reads the commander's settings and builds its unit pool for this level.
    void initZnEnemys();
    void zn_enemy_jishiqi(float dt);
    // One commander tick: the census, then its rules in order.
    void smart_enemy();
    // Places one unit of pool entry `position` on `lane`; nothing in levels 1 to 6 of a chapter.
    void createEnemys(int position, int lane);
    [[nodiscard]] SmartConfig* get_smart_config() const { return smart_config.get(); }
    [[nodiscard]] int get_wave_enemies_placed() const { return wave_enemies_placed; }
    [[nodiscard]] int get_commander_enemies_placed() const { return commander_enemies_placed; }
    // What the player paid and cast this battle, for the balance report.
    [[nodiscard]] int get_liangcao_spent() const { return liangcao_spent; }
    [[nodiscard]] int get_hero_skills_cast() const { return hero_skills_cast; }

    // --- hints and pause
    // Index of the hint shown next; carries over from battle to battle.
    static int int_times;
    // Builds tishi_list for the level of the battle.
    void read_fight_tishi();
    void FightTishi_jishiqi(float dt);
    // Fades the hint line over to the next hint.
    void update_fight_tishi();
    // "btn_Stop": freezes the battle under the pause dialog.
    void pause_game(eng::Ref* sender, eng::Widget::TouchEventType type);
    [[nodiscard]] const std::vector<std::string>& get_tishi_list() const { return tishi_list; }

    // --- hero
    // Starts the skill cooldown clock over the hero's card.
    void go_hero_skill_cd(int card);
    void litener_hero_skill_button(eng::Ref* sender, eng::Widget::TouchEventType type);
    void skill_fighting();
    // The skill lands: the "hurt" frame of the hero's "skill" movement.
    void hero_skill_hurt();
    // The "skill" movement has ended: the hero goes back to what it was doing.
    void hero_skill_over();
    void hero_go_home(eng::Ref* sender, eng::Widget::TouchEventType type);
    void hero_go_home_daojishi(float dt);
    // Unit u, a hero, has died: its death cooldown starts. Once per death.
    void hero_dead(int u);
    void go_hero_dead_cd(float dt);
    // Index of the hero's card in player_sold_vector, -1 without one.
    [[nodiscard]] int hero_card() const;
    // The hero on the field, alive; null when there is none.
    [[nodiscard]] FightSold* living_hero() const;
    // The pairing the hero fights in as the attacker (one with a living target first), -1 for none.
    [[nodiscard]] int hero_pairing() const;
    [[nodiscard]] int get_hero_dead_seconds() const { return model.hero().dead_seconds(); }
    [[nodiscard]] int get_hero_go_home_percent() const { return model.hero().way_home_percent(); }

    // --- effects
    // The effect clock (every 0.1 s): moves each living unit's own effects through their states.
    void bdSkill_jishiqi(float dt);
    // Applies (phase 0) or removes (phase 1) effect j of a unit; kind is the effect's kind.
    void go_effect(int phase, int j, int kind, int unused, int unit);
    // Starts (phase 0) or ends (phase 1) effect animation id on a unit: lasting (1) or one-shot (0).
    void bd_xiaoguo_donhua(int id, int unit, int lasting, int phase);
    // A one-shot effect animation removes itself once its "use" has played.
    void animation_listener(eng::Armature* armature);
    // The unit carries a stun that is in force (besides its effect `besides`).
    [[nodiscard]] bool carries_stun(int unit, size_t besides = SIZE_MAX) const;
    [[nodiscard]] float get_buff_clock() const { return buff_clock; }

    // --- tutorial
    // The game advances the guide (a unit placed, the hero's skill over); a guide that closed itself,
    // or whose next step only a touch can end, is forgotten.
    void advance_guide();
    // The guide of this battle holds the troops.
    [[nodiscard]] bool guide_holds_troops() const;
    // A decided battle takes its guide away, so that nothing masks the result.
    void close_guide();
    [[nodiscard]] LayerFlowMe* get_flow_me_layer() const { return flow_me_layer.get(); }

    // --- accessors
    // clang-format off
    [[nodiscard]] int get_player_golds() const { return economy.gold(); }
    void set_player_golds(int v) { economy.set_gold(v); }
    [[nodiscard]] int get_player_liangcao() const { return economy.provisions(); }
    void set_player_liangcao(int v) { economy.set_provisions(v); }
    [[nodiscard]] bool get_is_win_lose() const { return is_win_lose; }
    void set_is_win_lose(bool v) { is_win_lose = v; }
    [[nodiscard]] int get_is_lose() const { return is_lose; }
    void set_is_lose(int v) { is_lose = v; }
    [[nodiscard]] int get_the_hero_i() const { return the_hero_i; }
    void set_the_hero_i(int v) { the_hero_i = v; }
    [[nodiscard]] int get_player_fight_sold_count() const { return player_fight_sold_count; }
    void set_player_fight_sold_count(int v) { player_fight_sold_count = v; }
    [[nodiscard]] int get_enemy_fight_sold_count() const { return enemy_fight_sold_count; }
    void set_enemy_fight_sold_count(int v) { enemy_fight_sold_count = v; }
    [[nodiscard]] int get_yes_xiangyu_enemy_no() const { return yes_xiangyu_enemy_no; }
    void set_yes_xiangyu_enemy_no(int v) { yes_xiangyu_enemy_no = v; }
    [[nodiscard]] int get_mini_map_lenth() const { return mini_map_lenth; }
    void set_mini_map_lenth(int v) { mini_map_lenth = v; }
    [[nodiscard]] int get_fight_second() const { return fight_second; }
    [[nodiscard]] float get_fight_time() const { return fight_time; }
    [[nodiscard]] bool get_is_last_wave() const { return is_last_wave; }
    [[nodiscard]] float get_map_width() const { return map_width; }
    [[nodiscard]] int get_sold_start_x() const { return sold_start_x; }
    [[nodiscard]] GuanKa* get_guan_ka() const { return guan_ka.get(); }
    [[nodiscard]] const std::vector<eng::RefPtr<FightSold>>& get_fight_sold_vector() const { return fight_sold_vector; }
    [[nodiscard]] const std::vector<Pairing>& get_fight_guanliqi_vector() const { return model.pairings(); }
    Pairing& get_pairing(int k) { return model.pairing(k); }
    [[nodiscard]] const std::vector<eng::RefPtr<XSold>>& get_player_sold_vector() const { return player_sold_vector; }
    [[nodiscard]] const std::vector<eng::RefPtr<Sold>>& get_enemy_sold_types() const { return enemy_sold_types; }
    [[nodiscard]] const std::map<int, int>& get_liangcao_build_time() const { return economy.machines(); }
    [[nodiscard]] int get_liangcao_second() const { return economy.machine_second(); }
    [[nodiscard]] eng::ValueVector get_playerSold() const { return playerSold; }
    [[nodiscard]] eng::ValueVector get_start_skill_level() const { return start_skill_level; }
    [[nodiscard]] int get_hero_which_selected() const { return hero_which_selected; }
    [[nodiscard]] eng::ScrollView* get_maplayer_1() const { return maplayer_1.get(); }
    [[nodiscard]] eng::Node* get_maplayer_2() const { return maplayer_2.get(); }
    [[nodiscard]] eng::Widget* get_fight_ui() const { return fight_ui.get(); }
    [[nodiscard]] eng::Layer* get_ui1_layer() const { return ui1_layer.get(); }
    [[nodiscard]] bool get_is_neijian_toufang() const { return is_neijian_toufang; }
    [[nodiscard]] bool get_is_who_will_be_toufang() const { return is_who_will_be_toufang; }
    [[nodiscard]] eng::Vec2 get_who_will_if_be_toufanged_vec2() const { return who_will_if_be_toufanged_vec2; }
    [[nodiscard]] int get_neijian_line() const { return neijian_line; }
    void set_neijian_rect(const eng::Rect& r) { neijian_rect = r; }
    void set_neijian_line(int v) { neijian_line = v; }
    void set_is_neijian_toufang(bool v) { is_neijian_toufang = v; }
    [[nodiscard]] bool get_hero_run_enabled() const { return hero_run_enabled; }
    [[nodiscard]] bool get_hero_skill_enabled() const { return hero_skill_enabled; }
    [[nodiscard]] bool get_clocks_running() const { return clocks_running; }
    // clang-format on

    // The level's running number: (chapter - 1) * 14 + level.
    static int level_number() { return (zhangjie - 1) * 14 + guanka; }

    // Animation names every unit armature has.
    static constexpr const char* kIdle = "daiji";
    static constexpr const char* kWalk = "move";
    static constexpr const char* kAttack = "gongji";
    static constexpr const char* kDeath = "dead";
    static constexpr const char* kSkill = "skill";

private:
    // A HUD widget, or null when the layout lacks it.
    template <typename T> T* hud(const std::string& name) const
    {
        return fight_ui ? eng::findWidget<T>(fight_ui.get(), name) : nullptr;
    }
    void set_hud_text(const std::string& name, const std::string& text) const;
    void colour_card_costs();
    void set_bar_percent(FightSold& unit, int percent) const;
    void kill_unit(int u, int pairing);
    // Adds a copy of the attacker's effect to the unit struck, its counter starting at over.
    void hand_over_effect(int from, int to, const SkillEffect& effect, float over);
    void on_hit_effects(int i, int j);
    // A unit as a strike sees it, and what the scene shows of a strike's events.
    [[nodiscard]] Fighter fighter(int u) const;
    void show_strike_event(const BattleEvent& e, int pairing);
    void movement_event(int u, MotionEvent::Kind type, std::string_view movement, int pairing);
    // Every frame, among the nodes' updates: one pass of the units' movement clocks, what they
    // report played out as it happens.
    void step_motions(float dt, Motions::Pass pass);
    void on_motion(const MotionEvent& e);
    eng::RefPtr<eng::Armature> make_armature(const std::string& file, const std::string& name);
    void add_buffs_at_spawn(FightSold& unit, bool player);
    // A card whose unit the catalogue knows.
    static bool known_card(const XSold& card);
    void validate_level(const Json::Value& root);
    [[nodiscard]] eng::Vec2 unit_position(int u) const;
    // Units join the model as they join the field, in the same order; from then on
    // their flags keep the model's record of them up to date.
    void join_model();
    // The frame's last step: the walks advance and the bodies, bars and markers follow.
    void walk_units(float dt);
    // The view of a unit that joined the field: its body, bar and marker on the map.
    void show_spawned(int u);
    // Puts unit u's body, bar and marker where the model has it.
    void show_position(int u);
    // A guide's step that holds the whole field still.
    [[nodiscard]] bool guide_holds_field() const;
    void meet(int i, int j);
    void reach_wall(int i, int wall);

    // Census of the field kept for the enemy commander.
    int yes_xiangyu_player_no = 0;
    int yes_xiangyu_enemy_no = 0;
    bool is_last_wave = false;
    std::vector<std::string> tishi_list;
    Census census;

    // Provisions, gold and the provision machines.
    BattleEconomy economy;
    CardCooldowns card_cooldowns;
    // The projectiles in flight, and the picture of each, by projectile id.
    Projectiles projectiles;
    std::vector<eng::RefPtr<eng::Sprite>> tool_views;
    // What arrived this frame, and the node whose action lands it at the frame's end.
    std::vector<Projectiles::Landing> tools_landing;
    eng::RefPtr<eng::Node> tool_lander;
    void land_tools();
    // The battle has stopped: what is still in the air goes, harmlessly.
    void drop_tools();
    bool is_win_lose = false;
    int is_lose = 0;
    eng::RefPtr<eng::Widget> fight_ui;
    bool hero_run_enabled = false;
    bool hero_skill_enabled = false;
    int the_hero_i = -1;
    std::vector<eng::RefPtr<XSold>> player_sold_vector;
    std::vector<eng::RefPtr<Sold>> enemy_sold_types;
    int player_fight_sold_count = 0;
    int enemy_fight_sold_count = 0;
    std::string player_sold_data_path = "data/playerSoldData.json";
    int hero_go_home_seconds = 3;
    bool is_neijian_toufang = false;
    bool is_who_will_be_toufang = false;
    eng::Rect neijian_rect;
    eng::Vec2 who_will_if_be_toufanged_vec2;
    int neijian_line = 0;
    float body_offset_y = -20;
    float body_offset_x = 0;
    float build_offset_y = -20;
    float hero_lift = 40;
    float hero_scale = 0.9f;
    float map_width = 0;
    int mini_map_lenth = 372;
    int sold_start_x = 300;
    int line_zorder[4] = {16, 12, 8, 4};
    int drag_lift = 30;
    int result_value = 3;
    eng::RefPtr<GuanKa> guan_ka;
    WaveSchedule wave_schedule;
    int fight_second = 0;
    float fight_time = 0;
    float buff_clock = 0;
    eng::ValueVector playerSold;
    int hero_which_selected = -1;
    eng::ValueVector start_skill_level;
    eng::RefPtr<eng::Armature> the_armature;
    eng::RefPtr<eng::Layer> fight_fb_layer;
    eng::RefPtr<eng::ScrollView> maplayer_1;
    eng::RefPtr<eng::Layer> maplayer_2;
    eng::RefPtr<eng::Layer> ui1_layer;
    eng::RefPtr<LayerFlowMe> flow_me_layer;
    std::vector<eng::RefPtr<FightSold>> fight_sold_vector;
    int cd_first_done = 0;
    BattleModel model;

    bool clocks_running = false;
    bool leaving = false;
    std::unique_ptr<GoldWriter> gold_writer;

    // --- enemy commander
    std::unique_ptr<SmartConfig> smart_config;
    int wave_enemies_placed = 0;
    int commander_enemies_placed = 0;
    int liangcao_spent = 0;
    int hero_skills_cast = 0;
    // --- hero
    void arm_hero_run(bool on);
    void show_hero_skill_cover(bool on);
    // The unit walks on from where it stands.
    void walk_on(int u);
    // The hero unit whose death was last handled: a death is handled once, whatever reports it.
    int hero_death_handled = -1;
    // --- effects
    void change_walk_speed(int u, int old_speed, int new_speed);
    void knock_back(int u, int distance);
    void release_from_fights(int u);
    // An effect applied or taken back, as its animation shows it.
    void show_effect_event(const BattleEvent& event, const EffectRules::Outcome& outcome);
};
