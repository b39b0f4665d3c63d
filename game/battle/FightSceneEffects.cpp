// Effects in battle: the effect clock that moves every unit's effect entries
// through their states, what applying and removing each kind of effect does,
// and the effect animations drawn over a unit.
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/actions/RepeatForever.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/TintTo.h"
#include "game/battle/FightScene.h"
#include "game/battle/model/EffectRules.h"
#include "game/battle/model/EffectTimer.h"

#include <algorithm>
#include <string>

namespace {

// The lancers: their repeated effect is held while they fight.
bool holds_while_fighting(int soldid)
{
    return soldid == 11 || soldid == 31;
}

} // namespace

// Walks the model's effect store in unit order; a unit's own record is reached only
// when a tick has something for it to do (or a health trigger to look at).
void FightScene::bdSkill_jishiqi(float)
{
    join_model();
    // The frame time passed in is ignored and a fixed 0.1 is added per call, so effect time counts
    // calls: ten calls move the clock by about 1.0. The sum is made in double and then narrowed;
    // adding 0.1f in float could round differently and shift a tick.
    buff_clock = static_cast<float>(static_cast<double>(buff_clock) + 0.1);
    EffectStore& store = model.effects();
    for (int u = 0; u < static_cast<int>(model.unit_count()); ++u) {
        const ModelUnit& holder = model.unit(u);
        // A dead unit's entries stay as they are; go_effect would refuse them as well.
        if (holder.dead) {
            continue;
        }
        // Applying an effect may give the unit another, so the run is looked up afresh.
        for (size_t j = 0; j < store.count(u); ++j) {
            // This reference and the timing taken from it are used only before go_effect runs,
            // because a growing run of effects may move its entries.
            const CarriedEffect& carried = store.of(u)[j];
            if (carried.handed_over) {
                continue; // acts by being handed over
            }
            const EffectTimer::Timing& timing = carried.timing;
            // Only attack- and giver-bound effects look at the in-force mark and the giver.
            const bool bound = timing.duration_kind == 2 || timing.duration_kind == 5;
            const int g = bound ? carried.entry.giver : -1;
            // For duration kinds other than 2 and 5 the last two facts are false. For those two,
            // the in-force fact holds only if the entry in force is this very index, and a giver
            // index outside the units counts as not dead.
            const EffectTimer::Holder facts{
                EffectTimer::reads_hp(carried.entry) ? fight_sold_vector[static_cast<size_t>(u)]->get_hp() : 0,
                holder.hit_times,
                holder.xiangyu_cishu,
                holder.arrived,
                holder.engaged,
                holds_while_fighting(holder.soldid),
                store.in_force(u),
                bound && store.in_force_entry(u) == static_cast<int>(j),
                g >= 0 && static_cast<size_t>(g) < model.unit_count() && model.unit(g).dead,
            };
            // The tick works on this copy, so the stored entry keeps its old state until the write
            // at the end of the pass.
            ActiveEffect entry = carried.entry;
            const EffectTimer::Step step = EffectTimer::tick(entry, timing, facts, buff_clock);
            // What the effect does sees the entry as it was before this tick.
            const int index = static_cast<int>(j);
            // The mark is taken before the effect is applied and given up only after it is
            // removed, so go_effect runs with the unit marked in both cases.
            if (step.take_in_force) {
                store.set_in_force(u, true);
                store.set_in_force_entry(u, index);
            }
            if (step.apply) {
                go_effect(0, index, fight_sold_vector[static_cast<size_t>(u)]->buff_at(j)->get_effect_type(), 0, u);
            }
            if (step.remove) {
                go_effect(1, index, fight_sold_vector[static_cast<size_t>(u)]->buff_at(j)->get_effect_type(), 0, u);
            }
            if (step.free_in_force) {
                store.set_in_force(u, false);
                store.set_in_force_entry(u, -1);
            }
            // Looked up again rather than written through the reference above, since go_effect may
            // have added an effect to this unit in between.
            store.of(u)[j].entry = entry;
        }
    }
}

// Only an active stun whose hit-who value is 0 counts. The index in besides is left out: go_effect
// passes the stun it is removing, which the clock has not yet written back with its new state and
// which would otherwise be found here. An unknown unit carries none.
bool FightScene::carries_stun(int u, size_t besides) const
{
    if (u < 0 || static_cast<size_t>(u) >= fight_sold_vector.size()) {
        return false;
    }
    const FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    for (size_t j = 0; j < unit.buff_count(); ++j) {
        const SkillEffect& e = *unit.buff_at(j);
        if (j != besides && e.get_effect_type() == EffectRules::kStun && e.get_will_hit_who() == 0 &&
            unit.state_at(j) == EffectTimer::kActive) {
            return true;
        }
    }
    return false;
}

namespace {

// The values are matched to the fields of Stats by position, so this order has to follow that
// struct; two swapped numbers could still compile.
EffectRules::Stats stats_of(const FightSold& unit)
{
    return {unit.get_hp(),         unit.get_hp_limit(), unit.get_act(), unit.get_hj(),
            unit.get_act_jiange(), unit.get_speed(),    unit.get_wudi()};
}

// The health limit goes into the rules but is not written back, so an effect can measure against
// it without changing it here.
void set_stats(FightSold& unit, const EffectRules::Stats& s)
{
    unit.set_hp(s.hp);
    unit.set_act(s.act);
    unit.set_hj(s.hj);
    unit.set_act_jiange(s.act_jiange);
    unit.set_speed(s.speed);
    unit.set_wudi(s.wudi);
}

} // namespace

// Phase 0 applies entry j of unit u and phase 1 removes it. The method gathers what the rules
// need, lets EffectRules::go decide, and then carries out the outcome: numbers and health bar
// first, then animation, then motion. Optional parts of the outcome that are empty leave that side
// of the unit alone.
void FightScene::go_effect(int phase, int j, int kind, int, int u)
{
    if (u < 0 || static_cast<size_t>(u) >= fight_sold_vector.size()) {
        return;
    }
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    // For a dead unit nothing is applied and nothing is undone either, so its numbers stay as they
    // were when it fell.
    if (j < 0 || static_cast<size_t>(j) >= unit.buff_count() || unit.get_yes_dead_no() == 1) {
        return;
    }
    const auto entry = static_cast<size_t>(j);
    SkillEffect& e = *unit.buff_at(entry);
    EffectRules::Applied applied;
    applied.unit = u;
    applied.entry = j;
    applied.kind = kind;
    applied.value = static_cast<int>(e.get_bd_skll_param_three());
    applied.armid = e.get_armid();
    applied.duration_kind = static_cast<int>(e.get_bd_skill_param_zero());
    applied.count = unit.count_at(entry);
    applied.holds_while_fighting = holds_while_fighting(unit.get_soldid());
    // Searched only when a stun is being removed. With two active stuns on the unit, removing one
    // finds the other and reports true, so the rules can tell that the unit is still held.
    applied.another_stun_in_force = kind == EffectRules::kStun && phase == 1 && carries_stun(u, entry);
    applied.engaged = unit.get_yes_xiangyu_no() != 0;
    applied.at_wall = unit.get_is_hitWall();
    const EffectRules::Outcome out = EffectRules::go(phase, applied, stats_of(unit));
    // Written back before the motion steps, because knock_back reads the unit's speed again and
    // must get the new one.
    set_stats(unit, out.stats);
    if (out.value) {
        e.set_bd_skill_param_three(std::to_string(*out.value));
    }
    if (out.bar_percent) {
        set_bar_percent(unit, *out.bar_percent);
    }
    eng::Armature* body = unit.get_fight_sold();
    // An empty value leaves the motion as it is, while true and false are both passed on to
    // hold_motion.
    if (body && out.stunned) {
        hold_motion(u, *out.stunned);
    }
    if (out.event) {
        show_effect_event(*out.event, out);
    }
    // An empty optional compares unequal to true, so this stops the unit only when a stun was just
    // put on it.
    if (out.stunned == true) {
        re_or_stop(0, u, 0);
    }
    if (body && out.walks_on) {
        // A walk that is already playing is not started again, which would make it jump back to
        // its beginning.
        if (model.motions().movement(u) != kWalk) {
            play_motion(u, kWalk, 1);
        }
        re_or_stop(1, u, 0);
    }
    if (out.pace) {
        change_walk_speed(u, out.pace->from, out.pace->to);
    }
    // This comes last because it closes the unit's fights and may stop the unit again, which has
    // to win over a walk resumed above.
    if (out.knock_back) {
        knock_back(u, *out.knock_back);
    }
}

void FightScene::show_effect_event(const BattleEvent& event, const EffectRules::Outcome& outcome)
{
    if (outcome.animation) {
        const EffectRules::Animation& a = *outcome.animation;
        bd_xiaoguo_donhua(a.id, event.unit, a.lasting, a.phase);
    }
}

// The index must be that of an existing unit, as it is not checked here; a unit without a body
// gets no walk.
void FightScene::install_walk(int u, float goal_x, float goal_y, float duration, float rate)
{
    join_model();
    if (!fight_sold_vector[static_cast<size_t>(u)]->get_fight_sold()) {
        return;
    }
    model.movement().start(model.unit(u), u, goal_x, goal_y, duration, rate);
}

void FightScene::change_walk_speed(int u, int old_speed, int new_speed)
{
    join_model();
    if (!fight_sold_vector[static_cast<size_t>(u)]->get_fight_sold()) {
        return;
    }
    model.movement().change_speed(model.unit(u), u, old_speed, new_speed);
}

// The unit is moved first and then freed from its fights, since an opponent it was facing is no
// longer in front of it.
void FightScene::knock_back(int u, int distance)
{
    join_model();
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    if (!unit.get_fight_sold()) {
        return;
    }
    model.movement().knock_back(model.unit(u), u, distance, unit.get_speed());
    show_position(u);
    release_from_fights(u);
    // A stunned unit stays stopped at its new place. release_from_fights does not see to this when
    // the unit had no open pairing.
    if (carries_stun(u)) {
        re_or_stop(0, u, 0);
    }
}

// Both sides of each open pairing are let go, not just u, so the opponent does not go on standing
// against a unit that has been moved away.
void FightScene::release_from_fights(int u)
{
    for (Pairing& pairing : model.pairings()) {
        if (pairing.get_is_over() || (pairing.get_player_i() != u && pairing.get_enemy_j() != u)) {
            continue;
        }
        // Pairings are marked and not erased, so the loop stays valid and indices into the list,
        // such as the one hero_pairing returns, keep their meaning.
        pairing.set_is_over(true);
        for (const int m : {pairing.get_player_i(), pairing.get_enemy_j()}) {
            FightSold& member = *fight_sold_vector[static_cast<size_t>(m)];
            if (member.get_sold_type() == 3 || member.get_yes_dead_no() == 1) {
                continue;
            }
            member.set_yes_xiangyu_no(0);
            if (pairing.get_who_act_who() == Pairing::kWall && m == pairing.get_player_i()) {
                member.set_is_hitWall(false); // it walks back to the wall and meets it again
            }
            // The engaged mark is already cleared by now, so a stunned member is out of the fight
            // and only its walk is held back.
            if (carries_stun(m)) {
                continue;
            }
            play_motion(m, kWalk, 1);
            re_or_stop(1, m, 0);
        }
    }
}

// Phase 0 starts an animation and other phases end it. Numbers 50 to 52 change the unit's own look
// or projectiles; the rest are armatures hung on its body. The id -1 means there is nothing to
// draw.
void FightScene::bd_xiaoguo_donhua(int id, int u, int lasting, int phase)
{
    if (id == -1 || u < 0 || static_cast<size_t>(u) >= fight_sold_vector.size()) {
        return;
    }
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    eng::Armature* body = unit.get_fight_sold();
    if (!body) {
        return;
    }
    if (id == 50) {
        // Flaming projectiles while it lasts; swapping back ends it.
        const std::string other = unit.get_bd_sold_tool_path();
        // The two paths trade places whatever the phase: with a in use and b as the other, the
        // first call puts b in use and the second puts a back. Starts and ends must therefore come
        // in pairs. An empty other path is left alone, or the unit would lose its projectile.
        if (!other.empty()) {
            unit.set_bd_sold_tool_path(unit.get_sold_tool_path());
            unit.set_sold_tool_path(other);
        }
        return;
    }
    if (id == 51 || id == 52) {
        // The tag is the effect's id, so applying the same tint again replaces its pulse instead
        // of running two at once.
        body->stopActionByTag(id);
        if (phase == 0) {
            const eng::Color3B colour = id == 51 ? eng::Color3B{255, 0, 0} : eng::Color3B{0, 0, 255};
            auto pulse = eng::RepeatForever::create(eng::Sequence::create(
                eng::TintTo::create(1.0f, colour), eng::TintTo::create(1.0f, eng::Color3B::white())));
            pulse->setTag(id);
            body->runAction(pulse);
        } else {
            // Stopping the pulse leaves the body at whatever shade it had reached, so the colour
            // has to be reset.
            body->setColor(eng::Color3B::white());
        }
        return;
    }
    const std::string name = "bd" + std::to_string(id);
    if (phase != 0) {
        // Only the effect's own lasting animation goes: another effect may have put its own there since.
        eng::Armature* shown = unit.get_bd_armature();
        if (lasting == 1 && shown && shown->getArmatureName() == name) {
            // The field is cleared along with the removal, because the next lasting animation
            // removes whatever it finds there.
            shown->removeFromParent();
            unit.set_bd_armature(nullptr);
        }
        return;
    }
    int loop = -1;
    bool known = true;
    bool mirrored = false;
    // Only the numbers listed here are drawn. A new one needs a case as well as its file: number
    // 7, for example, is named bd7 and read from bd/bd7.ExportJson.
    switch (id) {
    case 1:
    case 2:
    case 3: break;
    case 4:
        mirrored = true;
        loop = 0;
        break;
    case 7: loop = 0; break;
    case 10:
    case 14: loop = 1; break;
    default: known = false; break;
    }
    if (!known) {
        return; // no animation of that number
    }
    auto shown = make_armature("bd/" + name + ".ExportJson", name);
    if (!shown) {
        eng::log("FightScene: effect animation %s cannot be built", name.c_str());
        return;
    }
    if (mirrored) {
        shown->setScaleX(-1);
        // Mirrored about its left edge: shifted by its width it covers the unit as the others do.
        shown->setPositionX(shown->getContentSize().width);
    }
    shown->getAnimation()->play("use", -1, loop);
    if (lasting == 1) {
        // One lasting animation at a time: the newest replaces the one shown, which would otherwise stay forever.
        if (eng::Armature* before = unit.get_bd_armature()) {
            before->removeFromParent();
        }
        unit.set_bd_armature(shown.get());
    } else {
        // An animation that is not lasting is not recorded in the unit, so it has to take itself
        // off when it has played.
        animation_listener(shown.get());
    }
    body->addChild(shown, 10);
}

void FightScene::animation_listener(eng::Armature* armature)
{
    if (!armature) {
        return;
    }
    // The callback is given the armature as an argument and captures nothing, so it holds no
    // pointer that could outlive the animation.
    armature->getAnimation()->setMovementEventCallback(
        [](eng::Armature* shown, eng::MovementEventType type, const std::string& movement) {
            // A movement played once ends with Complete, a looping one with LoopComplete.
            if (movement == "use" &&
                (type == eng::MovementEventType::LoopComplete || type == eng::MovementEventType::Complete)) {
                shown->removeFromParent();
            }
        });
}
