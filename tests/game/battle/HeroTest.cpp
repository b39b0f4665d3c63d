/*
 * Plays the hero through a real battle: placed on a lane, casting its skill, going home, dying and
 * being ready again. The fixture opens a battle, drags cards onto lanes and holds units at a fixed
 * x, so that a meeting or a blow happens when a test calls for it and not when units walk into
 * each other. The tests then step frames or seconds and read the outcome from three places: the
 * battle's units and pairings, the named widgets and nodes, and the log. Units and pairings are
 * addressed by their index in the battle's vectors, so a deployment or spawn has to come before
 * its index is read.
 */
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleHud.h"
#include "game/battle/FightScene.h"
#include "tests/game/battle/BattleFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using battle_testing::BattleTest;

// Level 1-2 (its one wave comes at 20 s) with the machine, the soldier and hero 401.
class HeroInBattle : public BattleTest {
protected:
    // Picks the given units and the hero on the loadout, starts the fight and returns the battle,
    // or null when the battle or its loadout did not open. Tests with several cases call it once
    // per case and then fetch cards and units anew.
    FightScene* heroBattle(std::initializer_list<int> units = {0, 1})
    {
        FightScene* scene = openBattle(1, 2);
        FightPeiZhiLayer* peizhi = scene ? findLoadout() : nullptr;
        if (!peizhi) {
            return nullptr;
        }
        for (int k : units) {
            peizhi->listen_select_sold(k);
        }
        // A missing icon is passed over without a failure here; it would only show later, when a
        // test asks for the hero's card.
        if (eng::Node* icon = peizhi->get_hero_layer()->getChildByTag(0)) {
            tap(worldCenterOf(*icon));
        }
        // The handler is called directly with a null sender, so the start depends on no button
        // position.
        peizhi->ListenFight(nullptr, eng::Widget::TouchEventType::Ended);
        stepFrames(1);
        return battle();
    }

    // The index is not checked: it must lie within the cards chosen for this battle.
    XSold& card(int i) const { return *battle()->get_player_sold_vector()[static_cast<size_t>(i)]; }
    XSold& heroCard() const { return card(battle()->hero_card()); }
    FightSold& unit(int index) const { return *battle()->get_fight_sold_vector()[static_cast<size_t>(index)]; }
    // Needs a hero on the field. With none the index is -1, which the cast in unit() turns into a
    // huge one, so tests keep the reference they took while the hero was fielded.
    FightSold& hero() const { return unit(battle()->get_the_hero_i()); }
    eng::Widget* widget(const std::string& name) const
    {
        // Null when the name is absent or belongs to a node that is no widget; most callers use
        // the result unchecked.
        return dynamic_cast<eng::Widget*>(battle()->get_fight_ui()->findDescendantByName(name));
    }
    std::string digits() const
    {
        // The fallback text turns a missing label into a failed comparison instead of a crash.
        auto* text = dynamic_cast<eng::Text*>(widget("Num_LifeTime"));
        return text ? text->getString() : std::string("<none>");
    }
    std::string portrait() const { return dynamic_cast<eng::ImageView*>(widget("img_yingxiong1"))->getFile(); }

    // Drags a ready card onto a lane (1..4), released in the lane's band.
    void deploy(XSold& c, int lane)
    {
        // Readiness is forced, so a card can be deployed whatever its cooldown is doing.
        c.set_toufang_state(2);
        const eng::Rect r = c.get_touXiang_rect();
        // The drop point is 50 below the lane's line, which puts it inside the band and not on its
        // border.
        drag({r.midX(), r.midY()}, {400, static_cast<float>(FightScene::change_line_line_to_pix(lane) - 50)}, 6);
    }

    // Fields the hero on a lane and holds it at x.
    FightSold& fieldHero(int lane, float x = 1000)
    {
        // The order matters: placing the card is what gives the battle a hero index, and hero()
        // reads that index.
        deploy(heroCard(), lane);
        FightSold& h = hero();
        freeze(h, x);
        return h;
    }

    // An enemy swordsman on a lane, held at x.
    FightSold& enemyAt(int lane, float x)
    {
        // A failed spawn is only recorded, because a function that returns a reference cannot use
        // ASSERT. The last unit in the vector is then taken for the new one.
        EXPECT_TRUE(battle()->spawn_enemy(*battle()->get_enemy_sold_types().front(), lane));
        FightSold& e = unit(static_cast<int>(battle()->get_fight_sold_vector().size()) - 1);
        freeze(e, x);
        return e;
    }

    // The unit is named by its index, so it must belong to the current battle; otherwise indexOf
    // hands over -1.
    void freeze(const FightSold& u, float x) const { battle()->place_unit(indexOf(u), x); }

    int indexOf(const FightSold& u) const
    {
        const auto& all = battle()->get_fight_sold_vector();
        for (size_t i = 0; i < all.size(); ++i) {
            // Compares addresses, since two units of the same kind may hold equal values.
            if (all[i].get() == &u) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The open pairing in which a strikes b, -1 for none.
    int pairing(const FightSold& a, const FightSold& b) const
    {
        const auto& all = battle()->get_fight_guanliqi_vector();
        for (size_t k = 0; k < all.size(); ++k) {
            // Ended pairings stay in the vector and are skipped. The striker is in player_i
            // whichever side it fights for, so an enemy striking the hero is found there too.
            if (!all[k].get_is_over() && all[k].get_player_i() == indexOf(a) && all[k].get_enemy_j() == indexOf(b)) {
                return static_cast<int>(k);
            }
        }
        return -1;
    }

    // The hero and an enemy close enough that each strikes the other.
    FightSold& enemyFightingTheHero()
    {
        // The enemy stands 50 to the left on the hero's own lane, for example at 950 against a
        // hero held at 1000. Calling xiangyu() directly opens both pairings without waiting for a
        // frame to do it.
        FightSold& e = enemyAt(hero().get_line(), hero().get_fight_sold()->getPositionX() - 50);
        battle()->xiangyu();
        EXPECT_GE(pairing(hero(), e), 0) << "the hero strikes the enemy";
        EXPECT_GE(pairing(e, hero()), 0) << "the enemy strikes the hero";
        return e;
    }

    // The enemy's next blow kills the hero.
    void strikeDown(FightSold& h, const FightSold& by)
    {
        // Needs an open pairing from the attacker to the hero. A failed ASSERT leaves only this
        // helper, and the calling test runs on.
        const int k = pairing(by, h);
        ASSERT_GE(k, 0);
        // With one point of health left, the test need not know how much damage the attacker does.
        h.set_hp(1);
        battle()->fighting_hp_fighted(k);
        ASSERT_EQ(h.get_yes_dead_no(), 1);
    }

    // The node must be a progress timer; a null or another type crashes here.
    static float percentOf(eng::Node* bar) { return dynamic_cast<eng::ProgressTimer*>(bar)->getPercentage(); }
    static float barPercent(const FightSold& u) { return percentOf(u.get_hp_jdt()->getChildByName("hp_bar")); }
    eng::Node* goHomeBar() const { return battle()->get_maplayer_1()->getChildByName("daojishi_bar"); }
    int goHomeBars() const
    {
        int n = 0;
        // Counts by hand because a lookup by name returns a single node and would hide a second
        // bar.
        for (const auto& child : battle()->get_maplayer_1()->getInnerContainer()->getChildren()) {
            n += child->getName() == "daojishi_bar" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(HeroInBattle, DamageToExactlyNothingKills)
{
    // The skill takes 100. From 101 one point is left, and 1 of 200 is half a percent, which the
    // bar shows as 0 although the unit lives; from 150 the remaining 50 of 200 give 25.
    const struct {
        int hp;
        bool dies;
        int left, percent;
    } cases[] = {{100, true, 0, 0}, {101, false, 1, 0}, {150, false, 50, 25}};
    for (const auto& c : cases) {
        ASSERT_NE(heroBattle(), nullptr);
        FightSold& h = fieldHero(2);
        FightSold& e = enemyAt(2, h.get_fight_sold()->getPositionX() + 60);
        e.set_hp(c.hp);
        // Hidden first, so that a visible bar afterwards proves the blow showed it; after a deadly
        // blow it has to stay hidden.
        e.get_hp_jdt()->setVisible(false);
        battle()->hero_skill_hurt();
        EXPECT_EQ(e.get_hp(), c.left) << c.hp;
        EXPECT_EQ(e.get_yes_dead_no(), c.dies ? 1 : 0) << c.hp;
        EXPECT_EQ(e.get_hp_jdt()->isVisible(), !c.dies) << c.hp;
        EXPECT_EQ(e.get_mini_sold()->isVisible(), !c.dies) << c.hp;
        if (c.dies) {
            EXPECT_EQ(e.get_fight_sold()->getAnimation()->getCurrentMovementID(), "dead");
        } else {
            EXPECT_FLOAT_EQ(barPercent(e), static_cast<float>(c.percent)) << c.hp;
        }
    }
}

TEST_F(HeroInBattle, HealingStopsAtFullHealth)
{
    // Each heal is 100. The soldier's full health is 300 and the hero's 1000, so 250 and 950 are
    // cut off at the top, 150 and 500 get the whole amount, and full units stay as they are.
    const struct {
        int soldier, soldierAfter, hero, heroAfter;
    } cases[] = {{250, 300, 950, 1000}, {150, 250, 500, 600}, {300, 300, 1000, 1000}};
    for (const auto& c : cases) {
        ASSERT_NE(heroBattle(), nullptr);
        FightSold& h = fieldHero(2);
        HeroSkill& skill = *h.get_heroSkill();
        // These settings turn the damaging skill into a heal, and the hurt value below becomes the
        // amount restored.
        skill.set_hurttype(1);
        skill.set_will_hit_who(0);
        skill.set_hurt(100);
        deploy(card(1), 2);
        // The soldier just deployed is the last unit, so this must be read before the enemy is
        // spawned.
        FightSold& soldier = unit(static_cast<int>(battle()->get_fight_sold_vector().size()) - 1);
        freeze(soldier, h.get_fight_sold()->getPositionX() + 40);
        // The enemy stands between hero and soldier, so its unchanged health cannot be put down to
        // distance.
        FightSold& e = enemyAt(2, h.get_fight_sold()->getPositionX() + 20);
        soldier.set_hp(c.soldier);
        h.set_hp(c.hero);
        battle()->hero_skill_hurt();
        EXPECT_EQ(soldier.get_hp(), c.soldierAfter) << c.soldier;
        // Integer division, as on the bar: 250 of 300 is 83 and not 83.33.
        EXPECT_FLOAT_EQ(barPercent(soldier), static_cast<float>(c.soldierAfter * 100 / 300)) << c.soldier;
        EXPECT_EQ(h.get_hp(), c.heroAfter) << c.hero;
        EXPECT_EQ(e.get_hp(), 200) << "healing is for the player's side";
    }
}

TEST_F(HeroInBattle, AWarCryReadiesTheFirstFourCardsButNeverTheHerosOwn)
{
    // With five units, card 4 lies beyond the first four. With two, the hero's card has index 2,
    // so it is within them and still has to be left alone.
    const struct {
        std::initializer_list<int> units;
        std::vector<int> readied, untouched; // card indices
    } cases[] = {
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3}, {4}}, {{0, 1}, {0, 1}, {2}}, // the hero's card is among the first four
    };
    for (const auto& c : cases) {
        // Gives the player five soldiers before the loadout opens, enough for the indices 0 to 4
        // of the first case.
        sql("update user set havedSold='301,25,26,27,28'");
        FightScene* scene = heroBattle(c.units);
        ASSERT_NE(scene, nullptr);
        stepFrames(8); // the first card tick starts every cooldown but the machine's
        FightSold& h = fieldHero(1);
        ASSERT_EQ(heroCard().get_toufang_state(), 1) << "in use while the hero is on the field";
        // Hurt type 3 is the war cry; calling the hurt step directly spares the cast and its
        // animation.
        h.get_heroSkill()->set_hurttype(3);
        scene->hero_skill_hurt();
        for (int i : c.readied) {
            EXPECT_EQ(card(i).get_toufang_state(), 2) << "card " << i;
            // Readying a card must also take away its cooldown clock, which is named after the
            // card's index.
            EXPECT_EQ(scene->getChildByName("progress" + std::to_string(i)), nullptr) << "card " << i;
        }
        for (int i : c.untouched) {
            EXPECT_EQ(card(i).get_toufang_state(), 1) << "card " << i;
            // The hero's card is in state 1 because it is in use, so no cooldown clock is demanded
            // for it.
            if (i != scene->hero_card()) {
                EXPECT_NE(scene->getChildByName("progress" + std::to_string(i)), nullptr) << "card " << i;
            }
        }
    }
}

TEST_F(HeroInBattle, TheSkillClockRunsOverTheSkillButtonUntilTheSkillIsReady)
{
    FightScene* scene = heroBattle();
    ASSERT_NE(scene, nullptr);
    HeroSkill& skill = *heroCard().get_heroSkill();
    // The skill's state goes from 0, clock not started, to 1, clock running, to 2, ready.
    EXPECT_EQ(skill.get_hero_skill_state(), 0);
    // Eight frames are enough to reach the card tick that starts the clock.
    stepFrames(8);
    EXPECT_EQ(skill.get_hero_skill_state(), 1);
    const std::string name = "progress_skill" + std::to_string(scene->hero_card());
    eng::Node* clock = scene->getChildByName(name);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(clock->getScale(), 1.22f);
    EXPECT_EQ(clock->getPosition(), heroCard().get_hero_skill_rect().origin);
    EXPECT_EQ(clock->getAnchorPoint(), eng::Vec2(0, 0));
    stepSeconds(5); // half of the skill's 10 s
    EXPECT_NEAR(percentOf(clock), 50, 2);
    EXPECT_FALSE(scene->get_hero_skill_enabled());
    // The HUD counts the seconds left over the button, and nothing once the skill is ready.
    auto* hud = dynamic_cast<BattleHud*>(scene->get_ui1_layer()->getChildByName("battle_hud"));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->get_skill_line(), "5");
    // Looks the clock up by name each time, because the pointer taken above is no longer valid
    // once the node is removed.
    ASSERT_TRUE(stepUntil([scene, &name] { return scene->getChildByName(name) == nullptr; }, 6));
    // One more frame lets the HUD pick up the finished clock.
    stepFrames(1);
    EXPECT_EQ(hud->get_skill_line(), "");
    EXPECT_NEAR(scene->get_fight_time(), 10, 0.3);
    EXPECT_EQ(skill.get_hero_skill_state(), 2);
    EXPECT_TRUE(scene->get_hero_skill_enabled());
}

TEST_F(HeroInBattle, ATouchBeforeTheSkillIsReadyIsSpentAndTheReadySkillIsCast)
{
    FightScene* scene = heroBattle();
    ASSERT_NE(scene, nullptr);
    stepFrames(8);
    FightSold& h = fieldHero(3, 800);
    // Enabled and ready are separate: the button accepts a touch here while the skill's state is
    // still 1. A cast needs both.
    ASSERT_TRUE(scene->get_hero_skill_enabled()) << "armed when the hero is placed";
    HeroSkill& skill = *heroCard().get_heroSkill();
    ASSERT_EQ(skill.get_hero_skill_state(), 1);

    // Released outside the button: cancelled, which counts as well. The skill is not ready.
    eng::Node* button = widget("Button_here_skill");
    touchDown(worldCenterOf(*button));
    stepFrames(1);
    touchMove({640, 600});
    touchUp({640, 600});
    stepFrames(1);
    EXPECT_FALSE(scene->get_hero_skill_enabled()) << "the touch is spent";
    EXPECT_EQ(skill.get_hero_skill_state(), 1);
    EXPECT_EQ(h.get_yes_in_konzhon_no(), 0);

    // Ready at the end of the clock; then the touch casts.
    ASSERT_TRUE(stepUntil([&skill] { return skill.get_hero_skill_state() == 2; }, 11));
    // The end of the clock enables the button again, undoing the touch spent above.
    EXPECT_TRUE(scene->get_hero_skill_enabled());
    // Placed 50 ahead of the hero with its full health of 200, to receive the skill's blow.
    FightSold& e = enemyAt(3, 850);
    // Cleared so that the search below finds only sounds played from the cast on.
    audio().clear();
    ASSERT_TRUE(tapNode("Button_here_skill"));
    EXPECT_EQ(skill.get_hero_skill_state(), 0);
    EXPECT_EQ(h.get_yes_in_konzhon_no(), 1);
    EXPECT_EQ(h.get_fight_sold()->getAnimation()->getCurrentMovementID(), "skill");
    EXPECT_FALSE(scene->get_hero_run_enabled());
    EXPECT_FALSE(widget("btn_run")->isTouchEnabled());
    EXPECT_FALSE(widget("btn_run")->isBright());
    const auto& calls = audio().calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.find("music/skill_1.mp3") != std::string::npos;
    }));
    stepFrames(8);
    EXPECT_EQ(skill.get_hero_skill_state(), 1) << "the next card tick restarts the clock";

    // The blow lands at the skill's hurt frame; the hero stands again at its end.
    ASSERT_TRUE(stepUntil([&e] { return e.get_hp() < 200; }, 2));
    EXPECT_EQ(e.get_hp(), 100);
    ASSERT_TRUE(stepUntil([&h] { return h.get_yes_in_konzhon_no() == 0; }, 2));
    EXPECT_TRUE(scene->get_hero_skill_enabled());
    EXPECT_TRUE(scene->get_hero_run_enabled());
    EXPECT_TRUE(widget("btn_run")->isTouchEnabled());
    EXPECT_TRUE(widget("btn_run")->isBright());
}

TEST_F(HeroInBattle, AfterTheSkillTheHeroGoesBackToWhatItWasDoing)
{
    enum class Before { Walking, Fighting, FightingOneTheSkillKills, AtTheWall };
    for (Before before : {Before::Walking, Before::Fighting, Before::FightingOneTheSkillKills, Before::AtTheWall}) {
        FightScene* scene = heroBattle();
        ASSERT_NE(scene, nullptr);
        // Not held in place here, since the walking case needs a hero that moves.
        deploy(heroCard(), 2);
        FightSold& h = hero();
        FightSold* enemy = nullptr;
        if (before == Before::Fighting || before == Before::FightingOneTheSkillKills) {
            freeze(h, 1000);
            enemy = &enemyFightingTheHero();
            // 100 is exactly the skill's damage, so that enemy dies of it, while one with 200
            // survives and the fight goes on.
            enemy->set_hp(before == Before::Fighting ? 200 : 100);
        } else if (before == Before::AtTheWall) {
            // Far enough along the lane for xiangyu() to find the hero at the wall.
            freeze(h, 2850);
            scene->xiangyu();
            ASSERT_TRUE(h.get_is_hitWall());
        }
        // Taken before the cast, because an ended pairing could not be looked up as open
        // afterwards. The walking case does not use it as an index.
        const int k = scene->hero_pairing();
        scene->skill_fighting();
        if (h.get_yes_xiangyu_no() == 1) {
            // A next strike time of 0 marks a pairing that is on hold.
            EXPECT_FLOAT_EQ(scene->get_fight_guanliqi_vector()[static_cast<size_t>(k)].get_next_the_time_to_fight(), 0)
                << "the fight waits for the skill";
        }
        const float x = h.get_fight_sold()->getPositionX();
        ASSERT_TRUE(stepUntil([&h] { return h.get_yes_in_konzhon_no() == 0; }, 2));
        const std::string movement = h.get_fight_sold()->getAnimation()->getCurrentMovementID();
        switch (before) {
        case Before::Walking:
            EXPECT_EQ(movement, "move");
            stepSeconds(0.5);
            EXPECT_GT(h.get_fight_sold()->getPositionX(), x) << "walks on";
            break;
        case Before::Fighting:
        case Before::AtTheWall: {
            const Pairing& p = scene->get_fight_guanliqi_vector()[static_cast<size_t>(k)];
            EXPECT_FALSE(p.get_is_over());
            // The new strike time is set when the cast ends, but stepUntil may notice the end a
            // little later. If 0.1 s has passed, 1.4 s remain, hence a range instead of an exact
            // value.
            EXPECT_GT(p.get_next_the_time_to_fight() - scene->get_fight_time(), 1.35f) << "strikes again after 1.5 s";
            EXPECT_LE(p.get_next_the_time_to_fight() - scene->get_fight_time(), 1.5f);
            break;
        }
        case Before::FightingOneTheSkillKills:
            EXPECT_EQ(enemy->get_yes_dead_no(), 1);
            EXPECT_TRUE(scene->get_fight_guanliqi_vector()[static_cast<size_t>(k)].get_is_over());
            EXPECT_EQ(h.get_yes_xiangyu_no(), 0);
            EXPECT_EQ(movement, "move");
            break;
        }
    }
}

TEST_F(HeroInBattle, TouchingTheWayHomeTwiceStartsOneCountdown)
{
    FightScene* scene = heroBattle();
    ASSERT_NE(scene, nullptr);
    FightSold& h = fieldHero(3);
    ASSERT_TRUE(scene->get_hero_run_enabled());
    ASSERT_TRUE(tapNode("btn_run"));
    EXPECT_FALSE(scene->get_hero_run_enabled());
    EXPECT_FALSE(scene->get_hero_skill_enabled());
    EXPECT_TRUE(widget("img_JiNengZZ")->isVisible());
    // The second touch comes while the first countdown is running and must not add another bar.
    ASSERT_TRUE(tapNode("btn_run"));
    EXPECT_EQ(goHomeBars(), 1);
    eng::Node* bar = goHomeBar();
    ASSERT_NE(bar, nullptr);
    // The countdown starts at 99 and loses 33 a tick, so the third tick uses it up.
    EXPECT_FLOAT_EQ(percentOf(bar), 99);
    EXPECT_EQ(bar->getAnchorPoint(), eng::Vec2(1, 1));
    EXPECT_EQ(bar->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 1000);
    EXPECT_FLOAT_EQ(bar->getPositionY(),
                    h.get_fight_sold()->getPositionY() - h.get_fight_sold()->getContentSize().height / 2);
    EXPECT_EQ(h.get_yes_xiangyu_no(), 1) << "holds still while it waits";
    // Just past the third one-second tick. A second countdown would show as a second line in the
    // log.
    stepSeconds(3.2);
    EXPECT_EQ(scene->get_the_hero_i(), -1);
    EXPECT_EQ(countLogged("goes home"), 1);
}

TEST_F(HeroInBattle, TheWayHomeCountsDownAndTheHeroLeavesOnTheThirdTick)
{
    // Both runs are alike except for the enemy, which must walk on when the hero leaves, but not
    // if a stun holds it.
    for (bool stunned : {false, true}) {
        FightScene* scene = heroBattle();
        ASSERT_NE(scene, nullptr);
        FightSold& h = fieldHero(2);
        FightSold& e = enemyFightingTheHero();
        if (stunned) {
            auto stun = SkillEffect::create(0, 1);
            stun->skillEffect_create();
            stun->set_effect_type(8);
            stun->set_bd_skill_param_zero(1);
            // In force and already applied, ending long after this test: the effect clock keeps it.
            e.add_effect(*stun, 2, 100, 1, -1);
            e.set_buff_chufaing_cishuORshijian(100000, 1, static_cast<int>(e.buff_count()) - 1);
            scene->hold_motion(indexOf(e), true); // what a stun does
        }
        // Remembered now, since pairing() skips ended pairings and would return -1 once the hero
        // has left.
        const int theirs = pairing(e, h);
        ASSERT_TRUE(tapNode("btn_run"));
        EXPECT_FLOAT_EQ(
            scene->get_fight_guanliqi_vector()[static_cast<size_t>(pairing(h, e))].get_next_the_time_to_fight(), 0)
            << "the hero strikes no more";
        const struct {
            double after;
            int percent;
        } ticks[] = {{0.9, 99}, {1.1, 66}, {2.1, 33}, {2.9, 33}};
        // The times are counted from the touch, so each step is only the difference: 0.9, 0.2, 1.0
        // and 0.8 s. They fall on both sides of the ticks, which pins each change to its second.
        double elapsed = 0;
        for (const auto& t : ticks) {
            stepSeconds(t.after - elapsed);
            elapsed = t.after;
            EXPECT_EQ(scene->get_hero_go_home_percent(), t.percent) << t.after;
            ASSERT_NE(goHomeBar(), nullptr) << t.after;
            EXPECT_FLOAT_EQ(percentOf(goHomeBar()), static_cast<float>(t.percent)) << t.after;
            EXPECT_EQ(scene->get_the_hero_i(), indexOf(h)) << "still on the field at " << t.after;
        }
        // The last 0.2 s cross the third tick.
        stepSeconds(3.1 - elapsed);
        EXPECT_EQ(scene->get_the_hero_i(), -1);
        EXPECT_EQ(goHomeBar(), nullptr);
        EXPECT_EQ(h.get_yes_dead_no(), 1);
        EXPECT_FALSE(h.get_fight_sold()->isVisible());
        EXPECT_FALSE(h.get_hp_jdt()->isVisible());
        EXPECT_EQ(h.get_mini_sold()->getParent(), nullptr);
        EXPECT_FALSE(widget("img_yxzz")->isVisible());
        EXPECT_EQ(heroCard().get_toufang_state(), 2) << "ready again at once";
        EXPECT_TRUE(scene->get_fight_guanliqi_vector()[static_cast<size_t>(theirs)].get_is_over());
        EXPECT_EQ(e.get_yes_xiangyu_no(), 0);
        EXPECT_EQ(e.get_fight_sold()->getAnimation()->getCurrentMovementID() == "move", !stunned)
            << (stunned ? "a stunned enemy stays" : "the enemy walks on");
        EXPECT_EQ(countLogged("has fallen"), 0) << "going home is no death";

        // And it can be placed again.
        deploy(heroCard(), 1);
        // The hero comes back as a new unit with a new index. The old one stays in the vector,
        // which is why h can still be read here.
        EXPECT_NE(scene->get_the_hero_i(), -1);
        EXPECT_NE(scene->get_the_hero_i(), indexOf(h));
        EXPECT_TRUE(scene->get_hero_run_enabled());
    }
}

TEST_F(HeroInBattle, AHeroKilledOnItsWayHomeGetsItsDeathCooldownInstead)
{
    FightScene* scene = heroBattle();
    ASSERT_NE(scene, nullptr);
    FightSold& h = fieldHero(2);
    ASSERT_TRUE(tapNode("btn_run"));
    // It has not fought yet: an enemy that comes meets a hero that strikes nobody.
    FightSold& e = enemyAt(2, 950);
    scene->xiangyu();
    // One tick has passed by now, so the death interrupts a countdown that is really under way.
    stepSeconds(1.2);
    strikeDown(h, e);
    EXPECT_FALSE(scene->isScheduled("hero_go_home_daojishi"));
    EXPECT_EQ(goHomeBar(), nullptr);
    EXPECT_TRUE(widget("Num_LifeTime")->isVisible());
    EXPECT_EQ(digits(), "20");
    EXPECT_EQ(portrait(), "png/hero1-4.png");
    EXPECT_TRUE(widget("img_JiNengZZ")->isVisible());
    EXPECT_FALSE(widget("img_yxzz")->isVisible());
    EXPECT_FALSE(scene->get_hero_run_enabled());
    // Long enough for the old countdown to have finished, had it survived the death. Three seconds
    // of the cooldown pass meanwhile, from 20 to 17.
    stepSeconds(3.1);
    EXPECT_EQ(scene->get_the_hero_i(), indexOf(h)) << "a fallen hero does not go home";
    EXPECT_EQ(heroCard().get_toufang_state(), 1);
    EXPECT_EQ(digits(), "17");
}

TEST_F(HeroInBattle, TheDeathCooldownShowsWholeSecondsAndReadiesTheCardWhenItEnds)
{
    FightScene* scene = heroBattle();
    ASSERT_NE(scene, nullptr);
    FightSold& h = fieldHero(2);
    // The fraction is dropped: 20.7 counts as 20 whole seconds.
    h.set_dead_cd(20.7f);
    FightSold& e = enemyFightingTheHero();
    strikeDown(h, e);
    EXPECT_EQ(digits(), "20");
    stepSeconds(1.1);
    EXPECT_EQ(digits(), "19");
    // A one-second tick fires on the first frame past its second, so twenty of them take a little over 20 s.
    stepSeconds(18.4);
    EXPECT_EQ(digits(), "1");
    EXPECT_EQ(heroCard().get_toufang_state(), 1);
    EXPECT_TRUE(widget("Num_LifeTime")->isVisible());
    // Now 20.5 s after the death, past the twentieth tick, which ends the cooldown.
    stepSeconds(1.0);
    EXPECT_EQ(heroCard().get_toufang_state(), 2) << "20 s after the death";
    EXPECT_FALSE(widget("Num_LifeTime")->isVisible());
    EXPECT_FALSE(widget("img_JiNengZZ")->isVisible());
    EXPECT_EQ(portrait(), "png/hero1.png");
    EXPECT_FALSE(scene->isScheduled("go_hero_dead_cd"));
}

TEST_F(HeroInBattle, EveryDeathOfTheHeroIsHandledOnceWhateverKilledIt)
{
    enum class Killed { Fighting, OnItsWayHome, BySplash, Casting };
    for (Killed how : {Killed::Fighting, Killed::OnItsWayHome, Killed::BySplash, Killed::Casting}) {
        // The log lines are counted, so those of the previous case must go first.
        clearLog();
        FightScene* scene = heroBattle();
        ASSERT_NE(scene, nullptr);
        if (how == Killed::BySplash) {
            // A soldier in front takes the blow; the hero behind it is caught by the splash.
            deploy(card(1), 2);
            FightSold& soldier = unit(static_cast<int>(scene->get_fight_sold_vector().size()) - 1);
            freeze(soldier, 1000);
            FightSold& h = fieldHero(2, 1000);
            h.set_yes_in_konzhon_no(1); // it meets nobody
            FightSold& e = enemyAt(2, 1040);
            auto splash = SkillEffect::create(16, 1);
            splash->skillEffect_create();
            e.add_effect(*splash, 2, 0, 0, -1);
            scene->xiangyu();
            // The blow is struck through the soldier's pairing; the hero has none, so only the
            // splash can reach it.
            const int k = pairing(e, soldier);
            ASSERT_GE(k, 0);
            h.set_hp(1);
            scene->fighting_hp_fighted(k);
            ASSERT_EQ(h.get_yes_dead_no(), 1);
            EXPECT_EQ(soldier.get_yes_dead_no(), 0);
        } else {
            FightSold& h = fieldHero(2);
            if (how == Killed::OnItsWayHome) {
                ASSERT_TRUE(tapNode("btn_run"));
                enemyAt(2, 950);
                scene->xiangyu();
                // The enemy spawned two lines above is the last unit.
                strikeDown(h, unit(static_cast<int>(scene->get_fight_sold_vector().size()) - 1));
            } else {
                FightSold& e = enemyFightingTheHero();
                if (how == Killed::Casting) {
                    // The hero dies in the middle of its cast, with its own strike on hold.
                    scene->skill_fighting();
                }
                strikeDown(h, e);
            }
        }
        stepFrames(6); // the death movement starts and reports too
        EXPECT_EQ(countLogged("has fallen"), 1) << static_cast<int>(how);
        EXPECT_TRUE(scene->isScheduled("go_hero_dead_cd")) << static_cast<int>(how);
        EXPECT_EQ(digits(), "20") << static_cast<int>(how);
        EXPECT_FALSE(scene->get_hero_run_enabled()) << static_cast<int>(how);
        ASSERT_TRUE(stepUntil([this] { return heroCard().get_toufang_state() == 2; }, 21)) << static_cast<int>(how);
        // Counted again after the cooldown, to catch a death reported late.
        EXPECT_EQ(countLogged("has fallen"), 1) << static_cast<int>(how);
    }
}

TEST_F(HeroInBattle, NoSkillIsCastWithoutAHeroOnTheField)
{
    FightScene* scene = heroBattle();
    ASSERT_NE(scene, nullptr);
    HeroSkill& skill = *heroCard().get_heroSkill();
    ASSERT_TRUE(stepUntil([&skill] { return skill.get_hero_skill_state() == 2; }, 11));
    ASSERT_TRUE(scene->get_hero_skill_enabled()) << "the clock has run out";
    // Hidden and closed to touches by hand, so that the tap reaches the button although no hero is
    // on the field.
    widget("img_JiNengZZ")->setVisible(false);
    widget("img_JiNengZZ")->setTouchEnabled(false);
    ASSERT_TRUE(tapNode("Button_here_skill"));
    EXPECT_EQ(skill.get_hero_skill_state(), 2) << "kept for the hero";
    EXPECT_EQ(scene->get_the_hero_i(), -1);
    FightSold& h = fieldHero(2);
    // The tap without a hero used up neither the skill nor the button, so this one casts at once,
    // with no new clock to wait for.
    ASSERT_TRUE(tapNode("Button_here_skill"));
    EXPECT_EQ(h.get_yes_in_konzhon_no(), 1);
}

} // namespace
