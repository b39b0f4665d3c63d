// The hero in battle: its skill and the cooldown clock over its card, the
// way home and the death cooldown.
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/actions/Action.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/ImageView.h"
#include "game/battle/FightScene.h"
#include "game/battle/model/HeroSkillCast.h"
#include "game/widgets/MusicManger.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// These texts are the keys for both schedule and unschedule; the two sides must use the same one
// or the countdown would keep running.
constexpr const char* kGoHomeTick = "hero_go_home_daojishi";
constexpr const char* kDeadTick = "go_hero_dead_cd";
// The bar is found and removed by this name, as no pointer to it is kept.
constexpr const char* kGoHomeBar = "daojishi_bar";

// Feeds the frame's time to the skill's cooldown in the model until it says the skill is
// ready. Like any timed action it starts counting on the frame after it is run.
class CooldownFeed : public eng::Action {
public:
    static eng::RefPtr<CooldownFeed> create(std::function<bool(float)> feed)
    {
        return eng::makeInitialized<CooldownFeed>(std::move(feed));
    }
    bool init(std::function<bool(float)> feed)
    {
        feed_ = std::move(feed);
        // An empty function is refused here, because step calls it without checking.
        return static_cast<bool>(feed_);
    }
    [[nodiscard]] bool isDone() const override { return done_; }
    void step(float dt) override
    {
        if (done_) {
            return;
        }
        // The first step still calls the feed, but with 0: the frame time it receives passed
        // before the cooldown began.
        const float counted = first_ ? 0.0f : dt;
        first_ = false;
        done_ = true; // the feed may remove the clock, and this action with it
        // The call runs on a copy, so the name and card it captured stay alive even if the feed
        // removes the clock and with it this action.
        const std::function<bool(float)> feed = feed_;
        done_ = feed(counted);
    }

private:
    std::function<bool(float)> feed_;
    bool first_ = true;
    bool done_ = false;
};

} // namespace

// The result is an index into the player's cards, or -1 without a hero card. It must not be mixed
// up with the_hero_i, which is an index into the units on the field.
int FightScene::hero_card() const
{
    for (size_t i = 0; i < player_sold_vector.size(); ++i) {
        if (player_sold_vector[i]->get_sold_type() == 2) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns null when no hero is on the field, when it is dead or when it has no body, so callers
// may use the body of the hero they get without checking it.
FightSold* FightScene::living_hero() const
{
    if (the_hero_i < 0 || static_cast<size_t>(the_hero_i) >= fight_sold_vector.size()) {
        return nullptr;
    }
    FightSold* hero = fight_sold_vector[static_cast<size_t>(the_hero_i)].get();
    if (hero->get_sold_type() != 2 || hero->get_yes_dead_no() == 1 || !hero->get_fight_sold()) {
        return nullptr;
    }
    return hero;
}

int FightScene::hero_pairing() const
{
    // A hero's pairing stays open when its target dies, so old ones linger: the live fight counts first.
    int first = -1;
    for (size_t k = 0; k < model.pairings().size(); ++k) {
        const Pairing& pairing = model.pairing(static_cast<int>(k));
        if (pairing.get_is_over() || pairing.get_player_i() != the_hero_i) {
            continue;
        }
        // A living target decides at once; a pairing with a dead one is only remembered. If
        // pairing 2 has a dead target and pairing 5 a living one, the answer is 5; with pairing 2
        // alone it is 2, and with none -1.
        if (fight_sold_vector[static_cast<size_t>(pairing.get_enemy_j())]->get_yes_dead_no() == 0) {
            return static_cast<int>(k);
        }
        if (first < 0) {
            first = static_cast<int>(k);
        }
    }
    return first;
}

void FightScene::arm_hero_run(bool on)
{
    // Set even if the button is missing, since hero_go_home asks this flag and not the button.
    hero_run_enabled = on;
    if (auto* run = hud<eng::Widget>("btn_run")) {
        run->setTouchEnabled(on);
        run->setBright(on);
        // The button is enabled here but not disabled when switched off: then it only turns dim
        // and takes no touch.
        if (on) {
            run->setEnabled(true);
        }
    }
}

void FightScene::show_hero_skill_cover(bool on)
{
    if (auto* cover = hud<eng::Widget>("img_JiNengZZ")) {
        cover->setVisible(on);
        cover->setTouchEnabled(on);
    }
}

// Stuns are not looked at here; hero_go_home_daojishi asks carries_stun before it sends a partner
// on.
void FightScene::walk_on(int u)
{
    FightSold& unit = *fight_sold_vector[static_cast<size_t>(u)];
    if (unit.get_yes_dead_no() == 1 || !unit.get_fight_sold()) {
        return;
    }
    play_motion(u, kWalk, 1);
    re_or_stop(1, u);
}

// --- the skill

void FightScene::go_hero_skill_cd(int card)
{
    // The cooldown itself is counted in the model. The node built below shows it and carries the
    // action that feeds it time, and when the time is up the skill is made ready again.
    if (card < 0 || static_cast<size_t>(card) >= player_sold_vector.size() ||
        !player_sold_vector[static_cast<size_t>(card)]->get_heroSkill()) {
        return;
    }
    eng::RefPtr<XSold> hero = player_sold_vector[static_cast<size_t>(card)];
    const std::string name = "progress_skill" + std::to_string(card);
    model.hero().start_cooldown(static_cast<float>(hero->get_heroSkill()->get_cd()));
    eng::RefPtr<eng::Node> clock;
    eng::ProgressTimer* shown = nullptr;
    if (auto picture = eng::Sprite::create("ui/cdHSProgressBG.png")) {
        auto progress = eng::ProgressTimer::create(picture);
        progress->setType(eng::ProgressTimer::Type::Radial);
        progress->setPercentage(100);
        shown = progress.get();
        clock = progress;
    } else {
        // Without the picture a plain node still has to be there, because the action that counts
        // the cooldown runs on it.
        clock = eng::Node::create();
    }
    clock->setName(name);
    clock->setScale(1.22f);
    clock->setAnchorPoint({0, 0});
    clock->setPosition(hero->get_hero_skill_rect().origin);
    // A clock still running for this card is taken away first; two of them would feed the same
    // cooldown and make it run twice as fast.
    removeChildByName(name);
    addChild(clock, 1);
    // The function holds its own reference to the card. The raw pointer to the timer is usable
    // because the action runs on that very node.
    clock->runAction(CooldownFeed::create([this, name, hero, shown](float dt) {
        HeroCommand& command = model.hero();
        if (!command.advance_cooldown(dt)) {
            if (shown) {
                shown->setPercentage(command.cooldown_percent());
            }
            return false;
        }
        hero_skill_enabled = true;
        // This removes the node whose action is being stepped, which is the case
        // CooldownFeed::step prepares for with its copy of the function.
        removeChildByName(name);
        hero->get_heroSkill()->set_hero_skill_state(2);
        return true;
    }));
}

void FightScene::litener_hero_skill_button(eng::Ref*, eng::Widget::TouchEventType type)
{
    // A cancelled touch counts like a finished one, so sliding the finger off the button still
    // casts.
    if (type != eng::Widget::TouchEventType::Ended && type != eng::Widget::TouchEventType::Canceled) {
        return;
    }
    const int card = hero_card();
    HeroSkill* skill = card >= 0 ? player_sold_vector[static_cast<size_t>(card)]->get_heroSkill() : nullptr;
    // The clock may run out while nobody can cast: no hero on the field, or one on its way home.
    const bool can_cast = living_hero() && !model.hero().going_home();
    // A missing skill is reported as state -1, which is neither the 0 of a cast skill nor the 2
    // set when the cooldown ends.
    const auto touch =
        HeroCommand::skill_touch(hero_skill_enabled, can_cast, skill ? skill->get_hero_skill_state() : -1);
    if (touch != HeroCommand::SkillTouch::Ignored) {
        hero_skill_enabled = false; // spent until the clock or the cast ends, whether it casts or not
    }
    if (touch != HeroCommand::SkillTouch::Cast || !skill) {
        return;
    }
    skill->set_hero_skill_state(0);
    ++hero_skills_cast;
    // The way home cannot be started during the cast; hero_skill_over opens it again, or hero_dead
    // keeps it shut if the hero falls.
    hero_run_enabled = false;
    if (auto* run = hud<eng::Widget>("btn_run")) {
        run->setTouchEnabled(false);
        run->setBright(false);
    }
    skill_fighting();
}

void FightScene::skill_fighting()
{
    FightSold* hero = living_hero();
    if (!hero) {
        return;
    }
    hero->set_yes_in_konzhon_no(1);
    MusicManger::getinstance()->playMusic(1, "music/skill_" + std::to_string(hero->get_skill_id()) + ".mp3");
    // An engaged hero has its pairing's next fight time set to 0 for the length of the cast, and
    // hero_skill_over sets it to the current fight time afterwards. A hero that is not engaged is
    // stopped where it walks.
    if (hero->get_yes_xiangyu_no() != 0) {
        if (const int k = hero_pairing(); k >= 0) {
            model.pairing(k).set_next_the_time_to_fight(0, 0);
        }
    } else {
        re_or_stop(0, the_hero_i, 0);
    }
    play_motion(the_hero_i, kSkill, 0);
    animation_listener(the_hero_i, hero->get_line(), kHeroSkillPairing);
}

void FightScene::hero_skill_hurt()
{
    FightSold* hero = living_hero();
    // If the hero fell or left before the blow lands, the skill does nothing.
    HeroSkill* skill = hero ? hero->get_heroSkill() : nullptr;
    if (!skill) {
        return;
    }
    const eng::Vec2 at = unit_position(the_hero_i);
    eng::log("hero skill %d: %s on lanes by pattern %d from lane %d", skill->get_id(), skill->get_name().c_str(),
             skill->get_h_type(), hero->get_line());
    if (skill->get_hurttype() == HeroSkillCast::kReadyCards) {
        // Only the first four cards are made ready, or fewer if the player holds fewer. Card 1,
        // for example, loses its node progress1 and gets state 2. The method then goes on to the
        // hits as for other skills.
        const size_t cards = std::min<size_t>(4, player_sold_vector.size());
        for (size_t i = 0; i < cards; ++i) {
            XSold& card = *player_sold_vector[i];
            // The hero's own card is in use while the hero is on the field; readying it would field a second hero.
            if (card.get_sold_type() == 2) {
                continue;
            }
            removeChildByName("progress" + std::to_string(i));
            card.set_toufang_state(2);
        }
    }
    // The whole field is copied before anyone is hurt, dead units included and flagged as such.
    // The hits are worked out from this picture, so a unit killed in the loop below does not
    // change what the skill does to the next.
    std::vector<HeroSkillCast::Target> field;
    field.reserve(fight_sold_vector.size());
    for (size_t u = 0; u < fight_sold_vector.size(); ++u) {
        const FightSold& unit = *fight_sold_vector[u];
        const eng::Vec2 p = unit_position(static_cast<int>(u));
        field.push_back({static_cast<int>(u), unit.get_type(), unit.get_line(), p.x, p.y, unit.get_hp(),
                         unit.get_hp_limit(), unit.get_yes_dead_no() == 1});
    }
    const HeroSkillCast::Skill cast{skill->get_h_type(), skill->get_w(), skill->get_will_hit_who(),
                                    skill->get_hurttype(), skill->get_hurt()};
    for (const HeroSkillCast::Hit& hit : HeroSkillCast::hurt(cast, at.x, at.y, hero->get_line(), field).hits) {
        FightSold& unit = *fight_sold_vector[static_cast<size_t>(hit.unit)];
        unit.set_hp(hit.hp);
        set_bar_percent(unit, hit.bar_percent);
        if (eng::Layer* bar = unit.get_hp_jdt()) {
            bar->setVisible(true);
        }
        if (hit.dies) {
            // This kind is also kept by the economy, so it is taken off there before the unit is
            // killed.
            if (unit.get_soldid() == 301) {
                economy.remove_machine(hit.unit);
            }
            // The death comes from the skill and not from a fight, so there is no pairing to name.
            kill_unit(hit.unit, kNoPairing);
        }
    }
}

void FightScene::hero_skill_over()
{
    // Called before the hero is looked up, so the guide moves on even if the hero fell during the
    // cast.
    advance_guide();
    FightSold* hero = living_hero();
    if (!hero) {
        return; // fallen or gone home meanwhile: its buttons stay as its end left them
    }
    const int k = hero_pairing();
    Pairing* pairing = k >= 0 ? &model.pairing(k) : nullptr;
    if (hero->get_yes_xiangyu_no() == 0) {
        hero->set_yes_in_konzhon_no(0);
        // A hero at the wall can be unengaged and still have an open pairing; it takes up that
        // fight again instead of walking on.
        if (pairing && pairing->get_who_act_who() == Pairing::kWall) {
            pairing->set_next_the_time_to_fight(fight_time, 0);
            play_motion(the_hero_i, kIdle, 1);
        } else {
            walk_on(the_hero_i);
        }
    } else if (pairing) {
        hero->set_yes_in_konzhon_no(0);
        // The target may have died during the cast. hero_pairing returns a dead target only when
        // no living one is left, so the hero can be freed and sent on without dropping a fight.
        if (fight_sold_vector[static_cast<size_t>(pairing->get_enemy_j())]->get_yes_dead_no() == 1) {
            pairing->set_is_over(true);
            hero->set_yes_xiangyu_no(0);
            walk_on(the_hero_i);
        } else {
            pairing->set_next_the_time_to_fight(fight_time, 0);
            play_motion(the_hero_i, kIdle, 1);
        }
    }
    // Touches count again, but the cast set the skill's state to 0 and the cooldown sets it to 2
    // when it ends; skill_touch is given both the flag and the state.
    hero_skill_enabled = true;
    arm_hero_run(true);
}

// --- the way home

void FightScene::hero_go_home(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    FightSold* hero = living_hero();
    // start_way_home stands last because it changes the model: a touch refused by the earlier
    // checks must not begin the countdown.
    if (!hero_run_enabled || !hero || !model.hero().start_way_home(hero_go_home_seconds)) {
        return;
    }
    arm_hero_run(false);
    hero_skill_enabled = false;
    show_hero_skill_cover(true);

    eng::RefPtr<eng::Node> bar;
    if (auto picture = eng::Sprite::create("ui/pgs_ZdSm3.png")) {
        auto progress = eng::ProgressTimer::create(picture);
        progress->setType(eng::ProgressTimer::Type::Bar);
        progress->setMidpoint({0, 0.5f});
        progress->setBarChangeRate({1, 0});
        progress->setPercentage(static_cast<float>(model.hero().way_home_percent()));
        bar = progress;
    } else {
        bar = eng::Node::create();
    }
    bar->setName(kGoHomeBar);
    bar->setAnchorPoint({1, 1});
    eng::Armature* body = hero->get_fight_sold();
    // The bar hangs half a body height below the body's position: at y 200 with a height of 80 it
    // is put at 160. It is placed once, as the hero is held in place for the countdown.
    bar->setPosition(body->getPositionX(), body->getPositionY() - body->getContentSize().height / 2);
    maplayer_1->removeChildByName(kGoHomeBar);
    maplayer_1->addChild(bar, 7);

    if (hero->get_yes_xiangyu_no() != 0) {
        play_motion(the_hero_i, kIdle, 1);
        if (const int k = hero_pairing(); k >= 0) {
            model.pairing(k).set_next_the_time_to_fight(0, 0);
        }
    } else {
        // The mark is set though there may be no pairing, so go_effect reports the waiting hero as
        // engaged to the effect rules.
        hero->set_yes_xiangyu_no(1);
        re_or_stop(0, the_hero_i, 1);
    }
    // The count is of repeats after the first call, so 5 seconds give 4 repeats and 5 ticks in
    // all. The lower limit of 0 keeps a setting of 0 from turning into a huge unsigned number.
    schedule([this](float dt) { hero_go_home_daojishi(dt); }, 1.0f,
             static_cast<unsigned>(std::max(hero_go_home_seconds - 1, 0)), 0.0f, kGoHomeTick);
}

void FightScene::hero_go_home_daojishi(float)
{
    const bool leaves = model.hero().way_home_tick();
    // The cast gives null when the bar is the plain node used without a picture; the countdown
    // then runs on unseen.
    if (auto* bar = dynamic_cast<eng::ProgressTimer*>(maplayer_1->getChildByName(kGoHomeBar))) {
        bar->setPercentage(static_cast<float>(std::max(model.hero().way_home_percent(), 0)));
    }
    if (!leaves) {
        return;
    }
    // The countdown and its bar are ended before the hero is looked up, so they go away even if
    // there is no hero left to leave.
    unschedule(kGoHomeTick);
    maplayer_1->removeChildByName(kGoHomeBar);
    FightSold* hero = living_hero();
    if (!hero) {
        return;
    }
    eng::log("the hero %d goes home", hero->get_soldid());
    for (Pairing& pairing : model.pairings()) {
        if (pairing.get_is_over() || (pairing.get_player_i() != the_hero_i && pairing.get_enemy_j() != the_hero_i)) {
            continue;
        }
        // Pairings of every kind are closed, but only those between units go on to release a
        // partner.
        pairing.set_is_over(true);
        if (pairing.get_who_act_who() != Pairing::kUnit) {
            continue;
        }
        for (const int u : {pairing.get_player_i(), pairing.get_enemy_j()}) {
            FightSold& partner = *fight_sold_vector[static_cast<size_t>(u)];
            if (partner.get_sold_type() == 2 || partner.get_yes_dead_no() == 1) {
                continue;
            }
            partner.set_yes_xiangyu_no(0);
            // A stunned partner is freed from the fight but stays where it is.
            if (!carries_stun(u)) {
                walk_on(u);
            }
        }
    }
    eng::Armature* body = hero->get_fight_sold();
    // The body is hidden and not destroyed, and the unit keeps its place in the list so that other
    // units' indices still fit. Its actions and its movement in the model must therefore be ended
    // one by one.
    eng::Director::getInstance().getActionManager().removeAllActionsFromTarget(body);
    model.movement().take_away(the_hero_i);
    body->setVisible(false);
    if (eng::Layer* bar = hero->get_hp_jdt()) {
        bar->setVisible(false);
    }
    for (const auto& card : player_sold_vector) {
        // Going home makes the card ready at once, while after a death it waits for the cooldown
        // in go_hero_dead_cd.
        if (card->get_sold_type() == 2) {
            card->set_toufang_state(2);
        }
    }
    if (eng::Sprite* marker = hero->get_mini_sold()) {
        marker->removeFromParent();
    }
    hero->set_yes_dead_no(1);
    // The hero carries the dead mark without having fallen. With the index at -1, hero_dead turns
    // away a call for this unit, so no death cooldown is started.
    the_hero_i = -1;
    if (auto* mark = hud<eng::Widget>("img_yxzz")) {
        mark->setVisible(false);
    }
}

// --- death and the death cooldown

void FightScene::hero_dead(int u)
{
    // Only the current hero is accepted, and only once for its index, so a repeated report of the
    // same death does not restart the cooldown.
    if (u < 0 || static_cast<size_t>(u) >= fight_sold_vector.size() || u != the_hero_i || u == hero_death_handled) {
        return;
    }
    const FightSold& hero = *fight_sold_vector[static_cast<size_t>(u)];
    if (hero.get_sold_type() != 2 || hero.get_yes_dead_no() != 1) {
        return;
    }
    hero_death_handled = u;
    eng::log("the hero %d has fallen; it can come back in %d s", hero.get_soldid(),
             static_cast<int>(hero.get_dead_cd()));
    // A hero can fall while it waits to go home; its countdown must stop, or it would keep ticking
    // beside the death cooldown.
    if (model.hero().going_home()) {
        model.hero().stop_way_home();
        unschedule(kGoHomeTick);
        maplayer_1->removeChildByName(kGoHomeBar);
    }
    // A fallen hero has nothing to command, however it fell.
    arm_hero_run(false);
    hero_skill_enabled = false;
    if (auto* portrait = hud<eng::ImageView>("img_yingxiong1")) {
        portrait->loadTexture(hero.get_hero_deadImage());
    }
    if (auto* mark = hud<eng::Widget>("img_yxzz")) {
        mark->setVisible(false);
    }
    show_hero_skill_cover(true);
    // Started before the text is set, as the seconds shown are read back from the model.
    model.hero().start_death_cooldown(hero.get_dead_cd());
    set_hud_text("Num_LifeTime", std::to_string(model.hero().dead_seconds()));
    if (auto* digits = hud<eng::Widget>("Num_LifeTime")) {
        digits->setVisible(true);
    }
    // No repeat count is given: this ticks until go_hero_dead_cd takes it off the schedule.
    schedule([this](float dt) { go_hero_dead_cd(dt); }, 1.0f, kDeadTick);
}

void FightScene::go_hero_dead_cd(float)
{
    // While the cooldown runs, a tick only refreshes the number. On the tick that ends it, the
    // number is hidden, the portrait and the cover are restored and the hero's card becomes ready.
    if (!model.hero().death_tick()) {
        set_hud_text("Num_LifeTime", std::to_string(model.hero().dead_seconds()));
        return;
    }
    unschedule(kDeadTick);
    if (auto* digits = hud<eng::Widget>("Num_LifeTime")) {
        digits->setVisible(false);
    }
    const int card = hero_card();
    if (auto* portrait = hud<eng::ImageView>("img_yingxiong1"); portrait && card >= 0) {
        // The living portrait comes from the card, since hero_dead replaced the picture with the
        // fallen unit's own.
        portrait->loadTexture(player_sold_vector[static_cast<size_t>(card)]->get_sold_touXiang());
    }
    show_hero_skill_cover(false);
    for (const auto& held : player_sold_vector) {
        if (held->get_sold_type() == 2) {
            held->set_toufang_state(2);
        }
    }
}
