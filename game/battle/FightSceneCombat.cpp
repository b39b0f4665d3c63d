// Movement and combat: encounters, pairings, strikes, projectiles, splash,
// deaths and the city walls.
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/CallFunc.h"
#include "engine/ui/LoadingBar.h"
#include "game/battle/ArmatureTimings.h"
#include "game/battle/FightScene.h"
#include "game/battle/model/CombatRules.h"
#include "game/battle/model/EffectTimer.h"
#include "game/battle/model/OnHitRules.h"
#include "game/battle/model/Strike.h"
#include "game/widgets/MusicManger.h"

#include <vector>

#include <cmath>
#include <cstdlib>

// Carries a fight from the first encounter to the last blow. The encounter step opens a pairing of
// attacker and target, and the combat clock decides when each pairing's attacker swings. The
// "hurt" frame of that swing comes back through the movement clocks and either launches a
// projectile or resolves the strike at once; a projectile resolves its strike on landing. The
// model decides and the scene plays out the events it returns. Model unit u and
// fight_sold_vector[u] are the same unit, so a new unit has to join the model before anything here
// moves or animates it.
eng::Vec2 FightScene::unit_position(int u) const
{
    // The model's record comes first for a unit with a body, since walks advance there and the
    // body only follows. A wall, or a unit that has not joined yet, is located by its node.
    if (static_cast<size_t>(u) < model.unit_count() && model.unit(u).has_body) {
        const ModelUnit& m = model.unit(u);
        return {m.x, m.y};
    }
    const FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    if (unit.get_fight_sold()) {
        return unit.get_fight_sold()->getPosition();
    }
    if (unit.get_fight_wall()) {
        return unit.get_fight_wall()->getPosition();
    }
    return {};
}

void FightScene::update_position_hp_and_minisold(int i)
{
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(i)];
    eng::Armature* body = unit.get_fight_sold();
    if (unit.get_sold_type() == 3 || !body) {
        return;
    }
    const float x = model.unit(i).x;
    const float span = map_width - 2.0f * static_cast<float>(sold_start_x);
    if (eng::Sprite* marker = unit.get_mini_sold(); marker && span != 0) {
        // Maps the walkable stretch onto the strip: with a map 2000 wide, a start of 300 and a
        // strip of 372, x = 1000 gives 700 * 372 / 1400 = 186, the middle. The span test avoids a
        // division by zero.
        marker->setPositionX((x - static_cast<float>(sold_start_x)) * static_cast<float>(mini_map_lenth) / span);
    }
    if (eng::Layer* bar = unit.get_hp_jdt()) {
        const float a = body->getContentSize().width;
        const float b = bar->getContentSize().width;
        // The bar trails the unit on the side it came from. With a body 80 wide, a bar 60 wide and
        // x = 500, side 0 gets 500 - 40 - 30 = 430 and side 1 gets 500 + 40 - 30 = 510.
        bar->setPositionX(unit.get_type() == 0 ? x - a / 2 - b / 2 : x + a / 2 - b / 2);
    }
    // The fraction is dropped before the comparison, so on a map 2000 wide side 0 has not crossed
    // at 1000.7 but side 1 has at 999.9. The flag is only set here, so turning back does not clear
    // it.
    const float whole = static_cast<float>(static_cast<int>(x));
    if ((unit.get_type() == 0 && whole > map_width / 2) || (unit.get_type() == 1 && whole < map_width / 2)) {
        unit.set_yes_arrived_there_no(1);
    }
}

// Starts at the model's unit count, so repeated calls add nothing twice and cost little. That is
// why methods about to use a unit's model record can call it first. Units must be added in list
// order, or model indices and fight_sold_vector would drift apart.
void FightScene::join_model()
{
    for (size_t i = model.unit_count(); i < fight_sold_vector.size(); ++i) {
        FightSold& unit = *fight_sold_vector[i];
        ModelUnit m;
        m.side = unit.get_type();
        m.lane = unit.get_line();
        m.kind = unit.get_sold_type();
        m.soldid = unit.get_soldid();
        if (const eng::Armature* body = unit.get_fight_sold()) {
            // The body's box is fixed by the armature data and the unit's facing.
            const eng::Rect box = body->getBoundingBox();
            const eng::Vec2 at = body->getPosition();
            m.x = at.x;
            m.y = at.y;
            m.has_body = true;
            // The box is stored as an offset from the position, so it stays valid while the unit
            // walks: a body at x = 500 whose box begins at 460 gives -40.
            m.box_dx = box.origin.x - at.x;
            m.box_dy = box.origin.y - at.y;
            m.box_w = box.size.width;
            m.box_h = box.size.height;
        }
        if (const eng::Sprite* picture = unit.get_fight_wall(); picture && m.kind == ModelUnit::kWall) {
            const eng::Rect box = picture->getBoundingBox();
            // A wall is registered twice: here with its extent under its list index, and below as
            // an ordinary unit, so that a pairing can name it as its target.
            model.add_wall({static_cast<int>(i), m.soldid, box.origin.x, box.origin.y, box.size.width, box.size.height,
                            picture->getContentSize().width});
        }
        const int u = model.add_unit(m);
        unit.join(&model, u);
        if (eng::Armature* body = unit.get_fight_sold()) {
            const std::string& name = body->getArmatureName();
            const MotionSet* timings = model.motions().timings(name);
            // Timings are kept per armature name, so only the first unit of a kind has them worked
            // out from the armature data.
            if (!timings) {
                timings = &model.motions().keep_timings(name, timings_of(body->getArmatureData()));
            }
            // The body shows the clock: it moves when the clock does, not on its own.
            body->setAnimatedByOwner(true);
            // Units on the field before the battle began animate ahead of its encounter step.
            model.motions().set_body(u, timings, eng::Director::getInstance().getScheduler().frame(),
                                     clocks_running ? Motions::Pass::AfterEncounters : Motions::Pass::BeforeEncounters);
        }
    }
    // Views are made only after the loop, when every new unit has its model record; show_spawned
    // reads the position from there.
    for (const BattleEvent& e : model.take_spawned()) {
        show_spawned(e.unit);
    }
}

void FightScene::show_spawned(int u)
{
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    eng::Armature* body = unit.get_fight_sold();
    if (!body) {
        return; // a city wall: its picture is part of the map
    }
    const int side = unit.get_type();
    auto bar = create_hp_jdt(side == 1 ? 1 : (unit.get_sold_type() == ModelUnit::kHero ? 2 : 0));
    // The marker starts at 0 because show_position, at the end of this method, moves it to the
    // unit's real place.
    auto marker = create_miniMap_fightSold(side, unit.get_line(), 0);
    if (auto* map_bg = hud<eng::Widget>("img_MapBg")) {
        map_bg->addChild(marker);
    }
    unit.set_mini_sold(marker.get());
    unit.set_hp_jdt(bar.get());
    // Buildings stand in front of the troops of their lane.
    const int lane = unit.get_line();
    // Lane 1 is drawn at 16 and lane 2 at 12. A building of lane 2 gets 13, in front of its own
    // lane's troops but still behind lane 1. A lane outside 1 to 4 falls back to 1 instead of
    // reading past the array.
    const int z = (lane >= 1 && lane <= 4 ? line_zorder[lane - 1] : 1) + (unit.get_sold_type() == 5 ? 1 : 0);
    maplayer_1->addChild(body, z);
    maplayer_1->addChild(bar, z);
    show_position(u);
}

// The unit stops without an idle movement because changeAnimation starts the first attack right
// away. If a stun prevents that, the pairing is already open and the combat clock takes the strike
// up later.
void FightScene::reach_wall(int i, int wall)
{
    FightSold& me = *fight_sold_vector[static_cast<size_t>(i)];
    me.set_is_hitWall(true);
    eng::log("wall baohan shibing");
    re_or_stop(0, i, 0);
    changeAnimation(
        model.open_pairing(Pairing::opened(i, wall, me.get_line(), Pairing::kWall, me.get_act_jiange(), fight_time)),
        0);
}

// The pairing runs one way: i attacks and stops, while j is only marked as a target and keeps
// doing what it did. For j to strike back it needs a pairing of its own.
void FightScene::meet(int i, int j)
{
    FightSold& me = *fight_sold_vector[static_cast<size_t>(i)];
    FightSold& other = *fight_sold_vector[static_cast<size_t>(j)];
    // While this flag is set, re_or_stop ignores requests to walk, so whoever ends the fight must
    // clear it before sending the unit on.
    me.set_yes_xiangyu_no(1);
    me.set_is_hitWall(false);
    me.set_xiangyu_cishu(1);
    re_or_stop(0, i, 0);
    if (eng::Layer* bar = other.get_hp_jdt(); bar && !bar->isVisible()) {
        bar->setVisible(true);
    }
    const int k =
        model.open_pairing(Pairing::opened(i, j, me.get_line(), Pairing::kUnit, me.get_act_jiange(), fight_time));
    // Both units remember the index, so the pairing has to be opened before these marks are set.
    me.set_locked_who(k);
    me.set_is_which_WFW(k);
    other.set_be_locked_who(k);
    other.set_is_which_WFW(k);
    changeAnimation(k, 0);
}

void FightScene::xiangyu()
{
    // Units placed since the last step have to be in the model before it looks for encounters, or
    // they would be missed this time round.
    join_model();
    for (const BattleEvent& e : model.step()) {
        if (e.kind == BattleEvent::Kind::WallReached) {
            reach_wall(e.unit, e.other);
        } else {
            meet(e.unit, e.other);
        }
    }
}

// op 0 stops the walk, and with idle 1 also plays the idle movement; op 1 walks on, but only for a
// unit that is not engaged. Bad indices, dead units and units without a body are ignored, so
// callers need not check.
void FightScene::re_or_stop(int op, int u, int idle)
{
    if (u < 0 || static_cast<size_t>(u) >= fight_sold_vector.size()) {
        return;
    }
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    eng::Armature* body = unit.get_fight_sold();
    if (!body || unit.get_yes_dead_no() == 1) {
        return;
    }
    join_model();
    if (op == 0) {
        model.movement().stop(u);
        if (idle == 1) {
            play_motion(u, kIdle, 1);
        }
    } else if (op == 1 && unit.get_yes_xiangyu_no() == 0) {
        model.movement().resume(u);
    }
}

void FightScene::show_position(int u)
{
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    eng::Armature* body = unit.get_fight_sold();
    if (!body || unit.get_sold_type() == 3) {
        return;
    }
    const ModelUnit& m = model.unit(u);
    body->setPosition(m.x, m.y);
    // A dead unit's body still follows the model, but its bar and marker, hidden by kill_unit, are
    // left alone.
    if (unit.get_yes_dead_no() == 0) {
        update_position_hp_and_minisold(u);
    }
}

void FightScene::walk_units(float dt)
{
    // Out of the running scene, or held by a guide, the field stands still.
    if (!isRunning() || guide_holds_field()) {
        return;
    }
    for (const int u : model.walk(dt)) {
        show_position(u);
    }
}

void FightScene::place_unit(int u, float x)
{
    join_model();
    // The walk goes first; a walk left in place would carry the unit off again from its new x. The
    // unit's y is not touched.
    model.movement().take_away(u);
    model.unit(u).x = x;
    show_position(u);
}

void FightScene::fight_jishiqi(float)
{
    const double previous_time = fight_time;
    // The clock moves by a fixed 0.1 per call whatever time really passed, and the previous value
    // is kept so that a strike is due when its time falls within this tick.
    fight_time = static_cast<float>(static_cast<double>(fight_time) + 0.1);
    for (size_t k = 0; k < model.pairings().size(); ++k) {
        Pairing& pairing = model.pairing(static_cast<int>(k));
        if (pairing.get_is_over()) {
            continue;
        }
        // The flags from the model's records, side by side; the unit itself only for a due
        // strike, as most pairings wait and a look into every attacker is what a crowded
        // field's clock paid for.
        const ModelUnit& attacker = model.unit(pairing.get_player_i());
        CombatRules::PairingOnClock on_clock;
        on_clock.at_wall = pairing.get_who_act_who() == Pairing::kWall;
        on_clock.attacker_engaged = attacker.engaged;
        on_clock.attacker_dead = attacker.dead;
        on_clock.target_dead = model.unit(pairing.get_enemy_j()).dead;
        on_clock.next = pairing.get_next_the_time_to_fight();
        if (CombatRules::strike_due(static_cast<double>(on_clock.next), previous_time,
                                    static_cast<double>(fight_time))) {
            // Being held matters only for a due strike, so the movement clock is asked only then;
            // otherwise the field keeps its default.
            on_clock.attacker_held = attacker.in_air || model.motions().paused(pairing.get_player_i());
        }
        switch (CombatRules::on_fight_clock(on_clock, previous_time, static_cast<double>(fight_time))) {
        case CombatRules::ClockAction::None: break;
        case CombatRules::ClockAction::End: pairing.set_is_over(true); break;
        // Resolve deals the strike directly, without an attack movement. Strike below only starts
        // the movement, and the damage follows from its "hurt" frame or from the projectile that
        // frame launches.
        case CombatRules::ClockAction::Resolve: fighting_hp_fighted(static_cast<int>(k)); break;
        case CombatRules::ClockAction::Hold: pairing.set_next_the_time_to_fight(0.1f, 1); break;
        case CombatRules::ClockAction::Strike: changeAnimation(static_cast<int>(k), 0); break;
        }
        // A strike can decide the battle in the middle of the loop. The remaining pairings then do
        // nothing more.
        if (is_win_lose) {
            return;
        }
    }
}

void FightScene::changeAnimation(int k, int)
{
    const Pairing& pairing = model.pairing(k);
    FightSold& attacker = *fight_sold_vector[static_cast<size_t>(pairing.get_player_i())];
    const FightSold& target = *fight_sold_vector[static_cast<size_t>(pairing.get_enemy_j())];
    // A stunned unit starts no attack; its strike waits on the combat clock until the stun ends.
    if (attacker.get_yes_dead_no() == 1 || target.get_yes_dead_no() == 1 || !attacker.get_fight_sold() ||
        carries_stun(pairing.get_player_i())) {
        return;
    }
    play_motion(pairing.get_player_i(), kAttack, 0);
    // Ties the movement to the pairing: without it the "hurt" frame could not tell whose strike
    // has landed.
    animation_listener(pairing.get_player_i(), pairing.get_which_line(), k);
}

// The index given here comes back as the pairing of each motion event. It may also be a special
// value, such as kHeroSkillPairing, which the handlers test for. The lane is not used.
void FightScene::animation_listener(int u, int, int k)
{
    model.motions().listen(u, k);
}

// Clock and body are started together with the same loop setting, because the body no longer
// advances by itself: step_motions updates it along with the clock. Starting only one would let
// the picture and the rules disagree.
void FightScene::play_motion(int u, const std::string& movement, int loop)
{
    join_model();
    model.motions().play(u, movement, loop);
    if (eng::Armature* body = fight_sold_vector[static_cast<size_t>(u)]->get_fight_sold()) {
        body->getAnimation()->play(movement, -1, loop);
    }
}

void FightScene::hold_motion(int u, bool held)
{
    join_model();
    eng::Armature* body = fight_sold_vector[static_cast<size_t>(u)]->get_fight_sold();
    if (held) {
        // The combat clock reads this same pause: a strike that comes due meanwhile is reported as
        // held by its attacker.
        model.motions().pause(u);
        if (body) {
            body->getAnimation()->pause();
        }
    } else {
        model.motions().resume(u);
        if (body) {
            body->getAnimation()->resume();
        }
    }
}

void FightScene::step_motions(float dt, Motions::Pass pass)
{
    // Out of the running scene the bodies do not animate, and neither do their clocks.
    if (!isRunning()) {
        return;
    }
    model.motions().step(
        dt, eng::Director::getInstance().getScheduler().frame(), pass, [this](const MotionEvent& e) { on_motion(e); },
        [this, dt](int u) { fight_sold_vector[static_cast<size_t>(u)]->get_fight_sold()->update(dt); });
}

void FightScene::on_motion(const MotionEvent& e)
{
    if (e.kind == MotionEvent::Kind::Frame) {
        animation_frame_callback(e.name, e.pairing);
    } else {
        movement_event(e.unit, e.kind, e.movement, e.pairing);
    }
}

void FightScene::animation_frame_callback(std::string_view event, int k)
{
    if (event != "hurt" || is_win_lose) {
        return;
    }
    // The hero's skill uses an index of 100000, which is no position in the pairing list, so it
    // has to be caught before the range check. kNoPairing, 200000, is meant to fail that check.
    if (k == kHeroSkillPairing) {
        hero_skill_hurt();
        return;
    }
    if (k < 0 || static_cast<size_t>(k) >= model.pairings().size()) {
        return;
    }
    const Pairing& pairing = model.pairing(k);
    const FightSold& attacker = *fight_sold_vector[static_cast<size_t>(pairing.get_player_i())];
    if (attacker.get_tool_type() == 1) {
        // A shooter leaves here: the hit effect, the sound and the damage wait until land_tools,
        // when the projectile arrives.
        go_tool(k);
        return;
    }
    if (attacker.get_sold_type() != 2) {
        go_actTx(k);
    }
    if (!attacker.get_act_music_path().empty()) {
        MusicManger::getinstance()->playMusic(1, attacker.get_act_music_path());
    }
    // Without a projectile the blow lands on this very frame. The sound and the effect come before
    // it, while the target may still be alive; go_actTx shows nothing on a dead one.
    fighting_hp_fighted(k);
}

void FightScene::go_tool(int k)
{
    eng::log("in go_tool");
    const Pairing& pairing = model.pairing(k);
    const int i = pairing.get_player_i();
    const int j = pairing.get_enemy_j();
    const FightSold& attacker = *fight_sold_vector[static_cast<size_t>(i)];
    const FightSold& target = *fight_sold_vector[static_cast<size_t>(j)];
    const eng::Vec2 s = unit_position(i);
    const auto range = static_cast<float>(attacker.get_range());
    eng::Vec2 e;
    if (target.get_sold_type() == 3) {
        // A wall is hit at the limit of the attacker's range, not at the wall's own position: from
        // x = 900 with a range of 300, side 0 aims at 1200 and side 1 at 600.
        e = {attacker.get_type() == 0 ? s.x + range : s.x - range, s.y};
    } else {
        // The target's x is read once, at launch, and the height is the attacker's own. The flight
        // is not aimed anew here if the target moves on.
        e = {unit_position(j).x, s.y};
    }
    eng::log("in go_tool:-----1");
    Projectile flight;
    flight.pairing = k;
    flight.attacker = i;
    flight.start_x = s.x;
    flight.start_y = s.y;
    flight.end_x = e.x;
    flight.end_y = e.y;
    flight.path = attacker.get_tool_move_type() == 1 ? Projectile::Path::Arc : Projectile::Path::Straight;
    const auto id = static_cast<size_t>(projectiles.launch(flight));
    auto arrow = eng::Sprite::create(attacker.get_sold_tool_path());
    if (!arrow) {
        // An empty sprite stands in when the picture cannot be loaded, so the projectile still
        // flies and strikes, only unseen.
        arrow = eng::Sprite::create();
    }
    arrow->setName("tool_sprite");
    arrow->setPosition(s);
    // Side 0 shoots towards larger x, so its picture is mirrored.
    if (attacker.get_type() == 0) {
        arrow->setScaleX(-1);
    }
    maplayer_1->addChild(arrow, 7);
    if (tool_views.size() <= id) {
        // The projectile's id is the index into tool_views; growing the list fills any gap with
        // null, which the users of the list test for.
        tool_views.resize(id + 1);
    }
    tool_views[id] = arrow;
}

void FightScene::tool_flight(float dt)
{
    std::vector<Projectiles::Landing> landed = projectiles.advance(dt);
    for (const int id : projectiles.in_flight()) {
        if (eng::Sprite* arrow = tool_views[static_cast<size_t>(id)].get()) {
            eng::Vec2 p;
            projectiles.at(id).position(p.x, p.y);
            arrow->setPosition(p);
        }
    }
    if (landed.empty()) {
        return;
    }
    // Landings are appended, not assigned, because an earlier batch may still be waiting for its
    // action to run.
    tools_landing.insert(tools_landing.end(), landed.begin(), landed.end());
    // The strikes land after this frame's walks have stepped, where a flight's own action
    // used to land them: a knock-back or a slowed walk on landing starts from the same place.
    if (!tool_lander) {
        tool_lander = eng::Node::create();
        tool_lander->setName("tool_lander");
        maplayer_1->addChild(tool_lander);
    }
    // If two such actions are queued, the first takes the whole list and the second finds it
    // empty, so no landing strikes twice.
    tool_lander->runAction(eng::CallFunc::create([this] { land_tools(); }));
}

void FightScene::land_tools()
{
    // The batch is moved into a local and the member cleared before any strike runs, so a landing
    // added meanwhile goes into the next batch and cannot disturb this loop.
    const std::vector<Projectiles::Landing> landed = std::move(tools_landing);
    tools_landing.clear();
    for (const Projectiles::Landing& landing : landed) {
        const auto id = static_cast<size_t>(landing.id);
        // The picture goes before the checks below, so a projectile that no longer counts does not
        // stay hanging on the map.
        if (id < tool_views.size() && tool_views[id]) {
            tool_views[id]->removeFromParent();
            tool_views[id] = nullptr;
        }
        const int k = landing.projectile.pairing;
        // A strike that lands after the battle is decided, or for a pairing gone, does nothing.
        if (is_win_lose || k < 0 || static_cast<size_t>(k) >= model.pairings().size()) {
            continue;
        }
        go_actTx(k);
        const std::string sound =
            fight_sold_vector[static_cast<size_t>(landing.projectile.attacker)]->get_act_music_path();
        if (!sound.empty()) {
            MusicManger::getinstance()->playMusic(1, sound);
        }
        fighting_hp_fighted(k);
    }
}

// Clearing tools_landing matters as well as the flights: a land_tools action already queued then
// finds nothing to do.
void FightScene::drop_tools()
{
    projectiles.clear();
    tools_landing.clear();
    for (const auto& arrow : tool_views) {
        if (arrow) {
            arrow->removeFromParent();
        }
    }
    tool_views.clear();
}

void FightScene::go_actTx(int k)
{
    const Pairing& pairing = model.pairing(k);
    const int i = pairing.get_player_i();
    const int j = pairing.get_enemy_j();
    const FightSold& attacker = *fight_sold_vector[static_cast<size_t>(i)];
    const FightSold& target = *fight_sold_vector[static_cast<size_t>(j)];
    // When two arrows are bound for the same unit and the first kills it, the second shows no hit
    // effect.
    if (target.get_yes_dead_no() == 1) {
        return;
    }
    eng::Vec2 p;
    if (target.get_sold_type() == 3) {
        const eng::Vec2 s = unit_position(i);
        const auto range = static_cast<float>(attacker.get_range());
        // The same point as go_tool's end for a wall, so the effect appears where the projectile
        // stopped.
        p = {attacker.get_type() == 0 ? s.x + range : s.x - range, s.y};
    } else {
        p = unit_position(j);
        // A wide hero is struck where it counts as standing.
        if (const ModelUnit& m = model.unit(j); m.has_body) {
            p.x = m.meeting_x();
        }
    }
    auto effect = make_armature(attacker.get_actTx_path(), attacker.get_actTx_name());
    if (!effect) {
        return;
    }
    effect->setPosition(p);
    // Hit effects end transparent; each goes once its animation is over, so a long battle keeps no litter.
    effect->getAnimation()->setMovementEventCallback(
        [](eng::Armature* body, eng::MovementEventType type, const std::string&) {
            if (type == eng::MovementEventType::Complete) {
                body->removeFromParent();
            }
        });
    effect->getAnimation()->play("use");
    eng::log("in go_actTx 12");
    const int lane = pairing.get_which_line();
    maplayer_1->addChild(effect, lane >= 1 && lane <= 4 ? line_zorder[lane - 1] : 1);
}

// The pairing k says whom the death movement reports to. With -1 the unit keeps the pairing it
// already reports to; with kNoPairing, 200000, it reports to none, and movement_event then plays
// no death sound.
void FightScene::kill_unit(int u, int k)
{
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    // The dead flag is set first, because re_or_stop and the position updates go by it;
    // play_motion does not test it, so the death movement still starts.
    unit.set_yes_dead_no(1);
    if (eng::Layer* bar = unit.get_hp_jdt()) {
        bar->setVisible(false);
    }
    if (eng::Sprite* marker = unit.get_mini_sold()) {
        marker->setVisible(false);
    }
    // A unit may be killed before it has joined the model, and then it has no walk to take away.
    if (static_cast<size_t>(u) < model.unit_count()) {
        model.movement().take_away(u);
    }
    if (eng::Armature* body = unit.get_fight_sold()) {
        eng::Director::getInstance().getActionManager().removeAllActionsFromTarget(body);
        play_motion(u, kDeath, 0);
        if (k >= 0) {
            animation_listener(u, unit.get_line(), k);
        }
    }
    // Whatever struck the blow: a hero that falls outside a pairing has no handler to report it.
    if (unit.get_sold_type() == 2) {
        hero_dead(u);
    }
}

void FightScene::movement_event(int u, MotionEvent::Kind type, std::string_view movement, int k)
{
    const bool valid = k >= 0 && static_cast<size_t>(k) < model.pairings().size();
    if (movement == kAttack && type == MotionEvent::Kind::Complete) {
        if (!valid) {
            return;
        }
        const Pairing& pairing = model.pairing(k);
        FightSold& attacker = *fight_sold_vector[static_cast<size_t>(pairing.get_player_i())];
        const FightSold& target = *fight_sold_vector[static_cast<size_t>(pairing.get_enemy_j())];
        // The target may have fallen to someone else while this attack was playing. The attacker
        // is freed only now, at the end of its swing, so the movement is not cut short.
        if (target.get_yes_dead_no() == 1 && attacker.get_yes_dead_no() == 0 && attacker.get_fight_sold()) {
            // This comes before the stun test, so a stunned unit is already free and can walk once
            // released; re_or_stop below would refuse a unit still engaged.
            attacker.set_yes_xiangyu_no(0);
            if (!carries_stun(pairing.get_player_i())) {
                play_motion(pairing.get_player_i(), kWalk, 1);
                re_or_stop(1, pairing.get_player_i());
            }
        }
    } else if (movement == kDeath && type == MotionEvent::Kind::Start) {
        if (valid) {
            const Pairing& pairing = model.pairing(k);
            // The sound belongs to the pairing's attacker. That is the dying unit itself when it
            // keeps reporting to the fight it was attacking in.
            const std::string sound =
                fight_sold_vector[static_cast<size_t>(pairing.get_player_i())]->get_dead_music_path();
            if (!sound.empty()) {
                MusicManger::getinstance()->playMusic(1, sound);
            }
        }
        if (fight_sold_vector[static_cast<size_t>(u)]->get_sold_type() == 2) {
            hero_dead(u);
        }
    } else if (movement == kSkill && type == MotionEvent::Kind::Complete && k == kHeroSkillPairing) {
        hero_skill_over();
    } else if (movement == kDeath && type == MotionEvent::Kind::Complete) {
        if (eng::Armature* body = fight_sold_vector[static_cast<size_t>(u)]->get_fight_sold()) {
            // The body is hidden, not removed, so the unit's index and its body pointer stay
            // usable by pairings that still name it.
            body->setVisible(false);
        }
    }
}

void FightScene::hand_over_effect(int from, int to, const SkillEffect& effect, float over)
{
    auto given = effect.copy();
    // The copy is marked as one not to be handed on, so it does not spread further with the
    // receiver's own hits; the attacker's effect is unchanged.
    given->set_will_hit_who(0);
    fight_sold_vector[static_cast<size_t>(to)]->add_effect(*given, 8, over, 0, from);
}

void FightScene::on_hit_effects(int i, int j)
{
    FightSold& attacker = *fight_sold_vector[static_cast<size_t>(i)];
    if (attacker.buff_count() == 0) {
        return; // most units carry nothing to count or hand over
    }
    const FightSold& target = *fight_sold_vector[static_cast<size_t>(j)];
    std::vector<OnHitRules::Carried> carried;
    carried.reserve(attacker.buff_count());
    bool hands_over = false;
    for (size_t q = 0; q < attacker.buff_count(); ++q) {
        const SkillEffect& e = *attacker.buff_at(q);
        const EffectTimer::Timing& timing = attacker.clocked_at(q).timing;
        // Each effect is added in the order the attacker carries it, so the entry numbers in the
        // outcome lead straight back to the attacker's own effects.
        carried.push_back({e.get_effect_id(), e.get_will_hit_who(), attacker.trigger_at(q), timing.count_goal,
                           attacker.over_param_at(q), timing.duration_kind, timing.interval});
        hands_over = hands_over || e.get_will_hit_who() != 0;
    }
    // What the target carries matters only to effects that may be handed to it.
    std::vector<int> target_effects;
    if (hands_over) {
        target_effects.reserve(target.buff_count());
        for (size_t t = 0; t < target.buff_count(); ++t) {
            target_effects.push_back(target.buff_at(t)->get_effect_id());
        }
    }
    const OnHitRules::Outcome out = OnHitRules::on_hit(carried, target_effects);
    for (const auto& counter : out.counters) {
        attacker.set_buff_over_param(counter.over, 1, counter.entry);
    }
    for (const auto& handed : out.handed) {
        hand_over_effect(i, j, *attacker.buff_at(static_cast<size_t>(handed.entry)), handed.over);
    }
}

// Takes a snapshot by value. Strike::resolve can work on it without touching the unit, whose hit
// points change only when the resulting event is shown.
Fighter FightScene::fighter(int u) const
{
    const FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    Fighter f;
    f.unit = u;
    f.side = unit.get_type();
    f.lane = unit.get_line();
    f.kind = unit.get_sold_type();
    f.hp = unit.get_hp();
    f.armour = unit.get_hj();
    f.wudi = unit.get_wudi();
    f.x = unit_position(u).x;
    f.dead = unit.get_yes_dead_no() == 1;
    return f;
}

void FightScene::fighting_hp_fighted(int k)
{
    if (k < 0 || static_cast<size_t>(k) >= model.pairings().size() || is_win_lose) {
        return;
    }
    Pairing& pairing = model.pairing(k);
    const int i = pairing.get_player_i();
    const int j = pairing.get_enemy_j();
    FightSold& attacker = *fight_sold_vector[static_cast<size_t>(i)];
    const FightSold& target = *fight_sold_vector[static_cast<size_t>(j)];
    eng::log("in fighting_hp_fighted");

    StrikeInput strike;
    strike.at_wall = pairing.get_who_act_who() == Pairing::kWall;
    strike.attacker = fighter(i);
    strike.target = fighter(j);
    strike.attack = attacker.get_act();
    strike.range = attacker.get_range();
    // Declared outside the block below so that it is still there when the strike is resolved.
    std::vector<Fighter> field;
    // Charge and splash need a unit as the target and an attacker with hit points left, so an
    // arrow whose shooter has died since lands as a plain strike.
    if (!strike.at_wall && strike.attacker.hp > 0) {
        if (target.get_wudi() == 0) {
            bd_xiaoguo_donhua(4, j, 0, 0); // one-shot: a flash for every strike it shrugs off
        }
        for (size_t q = 0; q < attacker.buff_count(); ++q) {
            const SkillEffect& e = *attacker.buff_at(q);
            if (e.get_effect_id() == 15) {
                if (attacker.state_at(q) == EffectTimer::kActive) {
                    strike.charge = StrikeInput::Charge{static_cast<int>(e.get_bd_skll_param_three()),
                                                        static_cast<int>(e.get_bd_skill_param_five())};
                }
                // The search ends at the first effect 15, active or not; a second one further on
                // is not considered.
                break;
            }
        }
        for (size_t q = 0; q < attacker.buff_count(); ++q) {
            const SkillEffect& e = *attacker.buff_at(q);
            // Unlike the charge above, this effect is taken whatever its state, and again only the
            // first match counts.
            if (e.get_effect_id() == 16 || e.get_effect_id() == 18) {
                strike.splash =
                    StrikeInput::Splash{static_cast<int>(e.get_bd_skll_param_three()), e.get_bd_skill_param_five()};
                break;
            }
        }
        if (strike.splash) {
            // The whole field, dead units and walls included, is copied only for a strike that
            // splashes; a plain strike is spared that cost. Each entry carries its own dead flag.
            field.reserve(fight_sold_vector.size());
            for (size_t u = 0; u < fight_sold_vector.size(); ++u) {
                field.push_back(fighter(static_cast<int>(u)));
            }
            strike.field = field;
        }
    }

    const StrikeOutcome outcome = Strike::resolve(strike);
    if (outcome.over) {
        pairing.set_is_over(true);
    }
    if (outcome.next == StrikeOutcome::Next::FromNow) {
        // The next strike is counted from the moment this one landed, not from when the swing
        // began.
        pairing.set_next_the_time_to_fight(fight_time, 0);
    } else if (outcome.next == StrikeOutcome::Next::Cleared) {
        pairing.set_next_the_time_to_fight(0, 0);
    }
    for (const BattleEvent& e : outcome.events) {
        show_strike_event(e, k);
    }
    if (outcome.attacker_walks_on) {
        // Frees the attacker before re_or_stop is asked to walk it on, as that call refuses an
        // engaged unit.
        attacker.set_yes_xiangyu_no(0);
        // A stunned attacker stays put; the end of its stun sends it on.
        if (!carries_stun(i)) {
            play_motion(i, kWalk, 1);
            re_or_stop(1, i);
        }
    }
    eng::log("-------------------------------------------------------------------------------------------------");
    attacker.set_hit_times(1);
    // The result waits for a second pass, so that every wound and death of the strike has been
    // shown and the attacker's own state settled before the battle ends. is_lose is set first
    // because over() takes no argument.
    for (const BattleEvent& e : outcome.events) {
        if (e.kind == BattleEvent::Kind::Result) {
            is_lose = e.value;
            over();
        }
    }
}

void FightScene::show_strike_event(const BattleEvent& e, int k)
{
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(e.unit)];
    // A splash can wound or kill units outside this pairing; this tells the unit aimed at from
    // those.
    const bool the_target = e.unit == model.pairing(k).get_enemy_j();
    switch (e.kind) {
    case BattleEvent::Kind::OnHit: on_hit_effects(e.unit, e.other); break;
    case BattleEvent::Kind::Struck:
        unit.set_hp(e.value);
        if (eng::Layer* bar = unit.get_hp_jdt(); bar && !bar->isVisible()) {
            bar->setVisible(true);
        }
        // With 150 of 400 hit points the bar shows 150 * 100 / 400 = 37, rounded down. Hit points
        // below zero show as 0, and a limit of 0 does not divide.
        set_bar_percent(unit, unit.get_hp_limit() > 0 ? std::max(e.value, 0) * 100 / unit.get_hp_limit() : 0);
        eng::log("line:%d thenum:%d sold:%d hp:%d", unit.get_line(), k, unit.get_soldid(), e.value);
        break;
    case BattleEvent::Kind::Died:
        if (the_target && unit.get_sold_type() == 2) {
            hero_run_enabled = false;
            if (auto* run = hud<eng::Widget>("btn_run")) {
                run->setTouchEnabled(false);
                run->setBright(false);
                run->setEnabled(false);
            }
            hero_skill_enabled = false;
            if (auto* cover = hud<eng::Widget>("img_JiNengZZ")) {
                cover->setVisible(true);
                cover->setTouchEnabled(true);
            }
        }
        if (unit.get_soldid() == 301) {
            // The provision machines are keyed by unit index, so the entry goes by e.unit and not
            // by the soldid.
            economy.remove_machine(e.unit);
        }
        // A target that was itself fighting keeps the pairing it reports to, and so has its own
        // death sound. A splash victim, or a target not engaged, reports to no pairing and dies
        // without one.
        kill_unit(e.unit, the_target && unit.get_yes_xiangyu_no() == 1 ? -1 : kNoPairing);
        eng::log("sold:%d is dead", unit.get_soldid());
        break;
    case BattleEvent::Kind::WallHit: {
        const int limit = unit.get_hp_limit();
        // Each city wall has its own bar in the HUD, chosen by soldid: 200 takes the first and any
        // other wall the second.
        if (auto* bar = hud<eng::LoadingBar>(unit.get_soldid() == 200 ? "LoadingBar_458" : "LoadingBar_459")) {
            bar->setPercent(limit > 0 ? static_cast<float>(e.value * 100 / limit) : 0.0f);
        }
        unit.set_hp(e.value);
        eng::log("wall_hp:%d", e.value);
        break;
    }
    // A result is acted on in fighting_hp_fighted, after this method has run for all the events.
    // Naming the kinds instead of using a default lets the compiler point out a newly added one.
    case BattleEvent::Kind::Result:
    case BattleEvent::Kind::Spawned:
    case BattleEvent::Kind::Met:
    case BattleEvent::Kind::WallReached:
    case BattleEvent::Kind::EffectOn:
    case BattleEvent::Kind::EffectOff: break;
    }
}
