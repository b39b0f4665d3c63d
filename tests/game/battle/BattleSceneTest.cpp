/*
 * Plays battles frame by frame in the headless engine and checks the rules of the fight: setting
 * up a level, placing units from cards, waves, provisions and gold, strikes and their effects, and
 * the end of a battle. Some tests let a battle run on its own clock. Others place two units by
 * hand, let xiangyu pair them and then call the strike directly, so that one rule is measured
 * without walking or timing. Units are reached by their index in the scene's unit vector, which
 * makes the order of placing and spawning part of each test.
 */
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/battle/ArmatureTimings.h"
#include "game/battle/FightScene.h"
#include "game/battle/LayerLose.h"
#include "game/battle/WinLoseLayer.h"
#include "game/data/ReadStaticJson.h"
#include "tests/game/battle/BattleFixture.h"

#include <algorithm>
#include <fstream>

namespace {

using battle_testing::BattleTest;
using battle_testing::cardPoint;

// Looks at direct children only and returns the first of the wanted type, or null.
template <typename T> T* childOf(eng::Node* node)
{
    for (const auto& child : node->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child.get())) {
            return found;
        }
    }
    return nullptr;
}

class BattleScene : public BattleTest {
protected:
    // Drags card i from the card bar to the point and releases it there.
    void deploy(int card, eng::Vec2 to) { drag(cardPoint(card), to, 6); }

    // Units of a side that are alive, walls excluded.
    int alive(int side) const
    {
        int n = 0;
        for (const auto& unit : battle()->get_fight_sold_vector()) {
            n += unit->get_type() == side && unit->get_sold_type() != 3 && unit->get_yes_dead_no() == 0 ? 1 : 0;
        }
        return n;
    }

    // The walls come first, the player's at 0 and the enemy's at 1; later units follow in the
    // order they appear. On a level without towers, such as 1-2, the first unit placed is
    // therefore unit 2 and the next one unit 3.
    FightSold& unit(size_t index) const { return *battle()->get_fight_sold_vector()[index]; }

    // A player soldier (unit 2) and an enemy (unit 3) held 40 px apart on lane 2
    // and engaged; the soldier's pairing.
    int engagedPair(FightScene* scene)
    {
        // Card 1 starts on cooldown outside the first level. The drag would place nothing before
        // it is ready, and the indices below would then be wrong.
        stepSeconds(2.3);
        deploy(1, {400, 300});
        EXPECT_TRUE(scene->spawn_enemy(*scene->get_enemy_sold_types().front(), 2));
        freeze(unit(2), 1000);
        freeze(unit(3), 1040);
        // Pairing goes by where the units stand, so both have to be in place before this call.
        scene->xiangyu();
        // The first entry locked is the index of the soldier's pairing, the number that
        // get_pairing and fighting_hp_fighted take; -1 says that the two did not meet.
        return unit(2).get_locked_who().empty() ? -1 : unit(2).get_locked_who()[0].asInt();
    }

    // A player archer (unit 2) at 1000 and an enemy (unit 3) at 1200 on lane 2, within
    // the archer's reach and far out of melee, once the archer's first arrow is in the air.
    // The arrow's picture, or null when none was loosed.
    eng::Node* arrowInFlight()
    {
        // Has to precede startBattle, which loads the row. The picks are positions in this list,
        // so pick 1 is unit 28, the archer.
        sql("update user set havedSold='301,28'");
        FightScene* scene = startBattle(1, 2, {0, 1});
        stepSeconds(2.3);
        deploy(1, {400, 300});
        EXPECT_TRUE(scene->spawn_enemy(*scene->get_enemy_sold_types().front(), 2));
        freeze(unit(2), 1000);
        freeze(unit(3), 1200);
        stepUntil([scene] { return scene->get_maplayer_1()->getChildByName("tool_sprite") != nullptr; }, 3);
        // Looked up again after the wait, because stepUntil can also end by running out of its 3
        // seconds.
        return scene->get_maplayer_1()->getChildByName("tool_sprite");
    }

    // Holds a unit where it is: its walk no longer moves it.
    void freeze(const FightSold& u, float x) const
    {
        const auto& all = battle()->get_fight_sold_vector();
        for (size_t i = 0; i < all.size(); ++i) {
            // place_unit wants an index, so the unit is found by its address. A unit that is not
            // in the vector is left alone.
            if (all[i].get() == &u) {
                battle()->place_unit(static_cast<int>(i), x);
            }
        }
    }
};

TEST_F(BattleScene, ABattleIsBuiltWithTheLoadoutOnTopAndNoClockRunning)
{
    FightScene* scene = openBattle(1, 2);
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(findLoadout(), nullptr);
    EXPECT_FALSE(scene->get_clocks_running());
    EXPECT_FLOAT_EQ(scene->get_map_width(), 3200);
    EXPECT_EQ(scene->get_player_liangcao(), 610);
    ASSERT_GE(scene->get_fight_sold_vector().size(), 2u);
    EXPECT_EQ(unit(0).get_soldid(), 200);
    EXPECT_EQ(unit(0).get_hp(), 1000);
    EXPECT_EQ(unit(0).get_line(), 100);
    EXPECT_EQ(unit(1).get_soldid(), 201);
    EXPECT_EQ(unit(1).get_type(), 1);
    // The battle's own controls stay hidden while the loadout is open.
    EXPECT_FALSE(scene->get_ui1_layer()->isVisible());
}

TEST_F(BattleScene, EnemyTowersStandFromTheFourthLevelOfTheFirstChapterOn)
{
    // 1-3 and 1-4 are the two sides of the limit. 2-1 shows that the rule is not on the level
    // number alone: level 1 of a later chapter has its towers.
    const struct {
        int chapter, level, towers;
    } cases[] = {{1, 1, 0}, {1, 3, 0}, {1, 4, 4}, {2, 1, 4}};
    for (const auto& c : cases) {
        FightScene* scene = openBattle(c.chapter, c.level);
        ASSERT_NE(scene, nullptr);
        int towers = 0;
        for (const auto& u : scene->get_fight_sold_vector()) {
            if (u->get_soldid() == 304) {
                ++towers;
                EXPECT_FLOAT_EQ(u->get_fight_sold()->getPositionX(), 2200);
                EXPECT_EQ(u->get_fight_sold()->getPositionY(), FightScene::change_line_line_to_pix(u->get_line()));
            }
        }
        EXPECT_EQ(towers, c.towers) << c.chapter << "-" << c.level;
    }
}

TEST_F(BattleScene, TheFirstLevelUsesMapNinetyNineHidesPauseAndStartsScrolled)
{
    FightScene* scene = openBattle(1, 1);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->get_fight_ui()->findDescendantByName("btn_Stop")->isVisible());
    EXPECT_NEAR(scene->get_maplayer_1()->getScrolledPercentHorizontal(), 10, 0.5);
    // This replaces the running scene, so the first battle is checked completely before the second
    // is opened.
    FightScene* later = openBattle(1, 2);
    EXPECT_TRUE(later->get_fight_ui()->findDescendantByName("btn_Stop")->isVisible());
}

TEST_F(BattleScene, AMapEntryThatIsNoNumberFallsBackToMapNinetyNine)
{
    for (const char* entry : {"../../../../tmp/x", "/etc/passwd", "1.tmx"}) {
        // The bad value is put second in the list because level 2 reads entry 2. The last of the
        // three begins with a digit, so reading just the leading number would wrongly accept it.
        ReadStaticJson("data/gameinit.json").update_x_to_Json("guankaMap", 1, std::string("99,") + entry, 0, "", 0);
        // Cleared on each round, or the message from the entry before would satisfy the check.
        clearLog();
        ASSERT_NE(openBattle(1, 2), nullptr) << entry;
        EXPECT_TRUE(logged("guankaMap entry 2 is not a map number; map 99 is used")) << entry;
    }
}

TEST_F(BattleScene, ScrollingMovesTheFarBackgroundFourTenthsAsFar)
{
    FightScene* scene = openBattle(1, 2);
    scene->get_maplayer_1()->setInnerContainerPosition({-1000, 0});
    // 0.4 * -1000 is -400. No frame is stepped in between, so the background has to follow within
    // the scroll call itself.
    EXPECT_FLOAT_EQ(scene->get_maplayer_2()->getPositionX(), -400);
}

TEST_F(BattleScene, ProvisionsStartAtSixHundredTenAndGrowOneASecond)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->get_clocks_running());
    EXPECT_EQ(scene->get_player_liangcao(), 610);
    ASSERT_TRUE(stepUntil([scene] { return scene->get_fight_second() == 10; }, 12));
    EXPECT_EQ(scene->get_player_liangcao(), 620);
}

TEST_F(BattleScene, CardCostsTurnRedWhileTheyCannotBePaid)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    auto* cost = dynamic_cast<eng::Widget*>(scene->get_fight_ui()->findDescendantByName("Num_TF2"));
    ASSERT_NE(cost, nullptr);
    scene->set_player_liangcao(0);
    scene->modify_player_liangcao(1, 99); // card 2 costs 100
    EXPECT_EQ(cost->getColor(), (eng::Color3B{255, 0, 0}));
    scene->modify_player_liangcao(1, 1);
    EXPECT_EQ(cost->getColor(), (eng::Color3B{255, 255, 255}));
    // The first argument chooses the change: 1 adds, 0 takes away, and 2 leaves the amount as it
    // is, here 100. Taking 101 from 100 would give -1, so that call changes nothing either.
    scene->modify_player_liangcao(2, 500);
    EXPECT_EQ(scene->get_player_liangcao(), 100);
    scene->modify_player_liangcao(0, 101);
    EXPECT_EQ(scene->get_player_liangcao(), 100) << "a change below 0 is refused";
}

TEST_F(BattleScene, OnlyTheProvisionMachineIsReadyAtTheStartElsewhereThanTheFirstLevel)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepFrames(8);
    // A card's state is 2 when it is ready and 1 while it cools down; right after a deploy it is 0
    // until the cooldown begins.
    EXPECT_EQ(scene->get_player_sold_vector()[0]->get_toufang_state(), 2);
    EXPECT_EQ(scene->get_player_sold_vector()[1]->get_toufang_state(), 1);
    stepSeconds(2.2);
    EXPECT_EQ(scene->get_player_sold_vector()[1]->get_toufang_state(), 2);

    FightScene* first = startBattle(1, 1, {0, 1});
    stepFrames(8);
    EXPECT_EQ(first->get_player_sold_vector()[1]->get_toufang_state(), 2);
}

TEST_F(BattleScene, AReleaseOutsideTheBandsPlacesNothingAndCostsNothing)
{
    // The heights 250 and 350 fall in the gaps between lanes, 50 and 600 below and above all of
    // them. The other four each lie within one lane's band.
    const struct {
        float y;
        int lane; // 0: nothing placed
    } cases[] = {{120, 1}, {300, 2}, {449, 3}, {500, 4}, {250, 0}, {350, 0}, {50, 0}, {600, 0}};
    for (const auto& c : cases) {
        // A new battle for each height, so that the count of player units can be only 0 or 1 and
        // the card is not cooling down from the case before.
        FightScene* scene = startBattle(1, 2, {0, 1});
        stepSeconds(2.3);
        const int before = scene->get_player_liangcao();
        deploy(1, {400, c.y});
        const bool placed = countUnits(0) == 1;
        EXPECT_EQ(placed, c.lane != 0) << "release at y " << c.y;
        if (placed) {
            EXPECT_EQ(unit(2).get_line(), c.lane) << c.y;
            // The release was at x 400, but a soldier takes only its lane from the release and
            // sets out from 300. A building, in contrast, goes where it is dropped.
            EXPECT_FLOAT_EQ(unit(2).get_fight_sold()->getPositionX(), 300);
            EXPECT_LT(unit(2).get_fight_sold()->getScaleX(), 0) << "player units face the enemy";
            EXPECT_EQ(scene->get_player_liangcao(), before - 100);
            EXPECT_EQ(scene->get_player_sold_vector()[1]->get_toufang_state(), 0);
        } else {
            EXPECT_EQ(scene->get_player_liangcao(), before);
        }
    }
}

TEST_F(BattleScene, ACardCannotBeTakenWhileItCoolsDownOrCannotBePaid)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepFrames(8);
    deploy(1, {400, 300}); // still cooling down
    EXPECT_EQ(countUnits(0), 0);
    stepSeconds(2.3);
    // One short of the price of 100. By now the cooldown is over, so the price alone refuses the
    // card.
    scene->set_player_liangcao(99);
    deploy(1, {400, 300});
    EXPECT_EQ(countUnits(0), 0);
    // The exact price is enough and leaves 0.
    scene->set_player_liangcao(100);
    deploy(1, {400, 300});
    EXPECT_EQ(countUnits(0), 1);
    EXPECT_EQ(scene->get_player_liangcao(), 0);
}

TEST_F(BattleScene, ADeployedCardsCoverShowsItsCooldownRunningDownAndGoesWhenItIsReady)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepSeconds(2.3);
    XSold& card = *scene->get_player_sold_vector()[1];
    ASSERT_EQ(card.get_toufang_state(), 2);
    const float cd = card.get_cd();
    // A very short cooldown would make the halfway reading below depend on single frames.
    ASSERT_GT(cd, 0.5f);
    deploy(1, {400, 300});
    // The state is 0 just after the deploy. The cover belongs to the cooldown, so the test waits
    // for state 1 before looking for it.
    ASSERT_TRUE(stepUntil([&card] { return card.get_toufang_state() == 1; }, 0.2));
    auto* cover = dynamic_cast<eng::ProgressTimer*>(scene->getChildByName("progress1"));
    ASSERT_NE(cover, nullptr);
    EXPECT_GT(cover->getPercentage(), 95);
    stepSeconds(cd / 2);
    // The cover runs from 100 down to 0 over the cooldown, so half of cd leaves about 50; the
    // margin takes up the frames spent waiting above.
    EXPECT_NEAR(cover->getPercentage(), 50, 5);
    ASSERT_TRUE(stepUntil([&card] { return card.get_toufang_state() == 2; }, cd));
    EXPECT_EQ(scene->getChildByName("progress1"), nullptr);
}

TEST_F(BattleScene, ABuildingNeedsAFreeSpotOnItsLane)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepFrames(8);
    // A machine at x 800 on lane 2, standing still.
    deploy(0, {800, 300});
    ASSERT_EQ(countUnits(0, 5), 1);
    const FightSold& machine = unit(2);
    const float machineX = machine.get_fight_sold()->getPositionX();
    // The machine's x is the release point plus half the width of its picture, not the release
    // point itself.
    EXPECT_NEAR(machineX, 800 + machine.get_fight_sold()->getBoundingBox().size.width / 2, 0.5);
    EXPECT_FLOAT_EQ(machine.get_fight_sold()->getPositionY(), 330);
    stepSeconds(3.2); // its cooldown
    EXPECT_EQ(scene->get_player_sold_vector()[0]->get_toufang_state(), 2);

    // Over the machine: the spot is taken, nothing is placed or paid.
    const int before = scene->get_player_liangcao();
    // The touch is held down here instead of using deploy, because the marker for a free or taken
    // spot shows only while the card is being dragged.
    touchDown(cardPoint(0));
    stepFrames(1);
    touchMove({800, 300});
    stepFrames(2);
    // True means that the spot under the finger is taken; on the free lane further down it is
    // false.
    EXPECT_TRUE(scene->get_is_who_will_be_toufang());
    EXPECT_TRUE(scene->get_maplayer_1()->getChildByName("neijian_cannot_toufang_sprite")->isVisible());
    touchUp({800, 300});
    stepFrames(1);
    EXPECT_EQ(countUnits(0, 5), 1);
    EXPECT_EQ(scene->get_player_liangcao(), before);

    // On a free lane it goes down.
    touchDown(cardPoint(0));
    stepFrames(1);
    touchMove({800, 400});
    stepFrames(2);
    EXPECT_FALSE(scene->get_is_who_will_be_toufang());
    EXPECT_TRUE(scene->get_maplayer_1()->getChildByName("neijian_can_toufang_sprite")->isVisible());
    EXPECT_EQ(scene->get_neijian_line(), 4);
    touchUp({800, 400});
    stepFrames(1);
    EXPECT_EQ(countUnits(0, 5), 2);
    EXPECT_EQ(unit(3).get_line(), 3);
}

TEST_F(BattleScene, AMachineTurnsGoldIntoProvisionsEveryCycleAndEveryGoldWriteLands)
{
    sql("update user set gold=100");
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepFrames(8);
    EXPECT_EQ(scene->get_player_golds(), 100);
    deploy(0, {800, 300});
    ASSERT_EQ(scene->get_liangcao_build_time().size(), 1u);
    // Cycle 5 s, 30 gold for 80 provisions: 100 -> 70 -> 40 -> 10, then it stops producing.
    stepSeconds(21);
    EXPECT_EQ(scene->get_player_golds(), 10);
    // Gold is written to the database apart from the battle's own count, so the pending writes
    // have to finish before the row is read.
    scene->drain_gold_writes();
    EXPECT_EQ(intColumn("gold"), 10);
    // One write for each cycle paid. The cycle due at 20 s finds 10 gold where 30 are needed, so
    // it writes nothing.
    EXPECT_EQ(scene->gold_writes_finished(), 3);
    EXPECT_TRUE(logged("is_ok"));
}

TEST_F(BattleScene, WavesComeOutOnTheirSecondOnTheirLanes)
{
    FightScene* scene = startBattle(2, 1, {0, 1});
    ASSERT_TRUE(stepUntil([scene] { return scene->get_fight_second() == 3; }, 5));
    // Kind 1 keeps the count to wave units; the four towers that stand on level 2-1 from the start
    // are not in it.
    EXPECT_EQ(countUnits(1, 1), 0);
    ASSERT_TRUE(stepUntil([scene] { return scene->get_fight_second() == 4; }, 2));
    // Second 4: two waves at once, three units.
    ASSERT_EQ(countUnits(1, 1), 3);
    std::vector<int> lanes;
    for (const auto& u : scene->get_fight_sold_vector()) {
        if (u->get_sold_type() == 1) {
            lanes.push_back(u->get_line());
            EXPECT_FLOAT_EQ(u->get_fight_sold()->getPositionY(), FightScene::change_line_line_to_pix(u->get_line()));
        }
    }
    // The lanes are collected in vector order, so this also checks the order in which the units
    // came out.
    EXPECT_EQ(lanes, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(stepUntil([scene] { return scene->get_fight_second() == 8; }, 5));
    EXPECT_EQ(countUnits(1, 1), 4);
    EXPECT_FALSE(scene->get_is_last_wave());
    // The tick after the last wave's second marks it.
    ASSERT_TRUE(stepUntil([scene] { return scene->get_fight_second() == 9; }, 2));
    EXPECT_TRUE(scene->get_is_last_wave());
}

TEST_F(BattleScene, TheFirstSecondAnnouncesTheEnemyExceptInTheFirstLevel)
{
    auto announced = [](FightScene& scene, const std::string& text) {
        for (const auto& child : scene.getChildren()) {
            // Matches the whole text of a label that is a direct child of the scene.
            if (auto* label = dynamic_cast<eng::Label*>(child.get()); label && label->getString() == text) {
                return true;
            }
        }
        return false;
    };
    FightScene* scene = startBattle(1, 2, {0, 1});
    ASSERT_TRUE(stepUntil([scene] { return scene->get_fight_second() == 1; }, 2));
    EXPECT_TRUE(announced(*scene, "The enemy attacks in 20 seconds!"));
    FightScene* first = startBattle(1, 1, {0, 1});
    ASSERT_TRUE(stepUntil([first] { return first->get_fight_second() == 1; }, 2));
    EXPECT_FALSE(announced(*first, "The enemy attacks in 5 seconds!"));
}

TEST_F(BattleScene, AFaultyLevelFileIsNamedInTheLogAndTheBattleGoesOn)
{
    // A fault costs no more than the part it touches. In level 3-4 the one unit that has a lane
    // still comes out, and in 3-5 the one wave that exists does. Without a readable file no
    // enemies come, but the clock must still reach second 8.
    const struct {
        int level;
        const char* fault;
        int enemies; // wave units that still come out in 8 s
    } cases[] = {
        {1, "guanka/levelSold3-1.json is missing or does not parse", 0},
        {2, "guanka/levelSold3-2.json: wave 0 unit 0 has lane 7 outside 1..4", 1},
        {3, "guanka/levelSold3-3.json: unknown unit id 77", 1},
        {4, "guanka/levelSold3-4.json: wave 0 lists 3 units but only 1 lanes", 1},
        {5, "guanka/levelSold3-5.json: TimesCnt is 3 but SoldInfo has no entry 1", 1},
        {0, "guanka/levelSold3-0.json is missing or does not parse", 0}, // a level that ships nowhere
    };
    for (const auto& c : cases) {
        clearLog();
        FightScene* scene = startBattle(3, c.level, {0, 1});
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(logged(c.fault)) << c.fault;
        EXPECT_TRUE(stepUntil([scene] { return scene->get_fight_second() == 8; }, 10)) << c.fault;
        EXPECT_EQ(countUnits(1, 1), c.enemies) << c.fault;
    }
}

TEST_F(BattleScene, AnUnknownUnitInTheLoadoutIsNamedAndNeverPlaced)
{
    FightScene* scene = openBattle(1, 2);
    scene->chuli_data_from_FightPeiZhiLayer_2("1,1,1");
    // The loadout is handed over as text, past the selection screen. Of cards 0, 1 and 2 only card
    // 0 has a known id, so it is the only one that can be placed.
    scene->chuli_data_from_FightPeiZhiLayer("301,45,399");
    EXPECT_TRUE(logged("unknown unit id 45 in the loadout"));
    EXPECT_TRUE(logged("unknown unit id 399 in the loadout"));
    EXPECT_FALSE(scene->CreateSoldMove(nullptr, 1, 350, 0));
    EXPECT_FALSE(scene->CreateSoldMove(nullptr, 2, 350, 600));
    EXPECT_TRUE(scene->CreateSoldMove(nullptr, 0, 350, 600));
    EXPECT_EQ(countUnits(0), 1);
}

TEST_F(BattleScene, AStrikeTakesArmourIntoAccountAndSparesTheInvincible)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    const int k = engagedPair(scene);
    FightSold& soldier = unit(2);
    FightSold& enemy = unit(3);
    ASSERT_EQ(soldier.get_yes_xiangyu_no(), 1);
    ASSERT_EQ(enemy.get_yes_xiangyu_no(), 1);
    // Each of the two has a pairing of its own, through which it strikes. k is the soldier's, so
    // the strikes below hit the enemy.
    ASSERT_EQ(scene->get_fight_guanliqi_vector().size(), 2u);

    // The results fit 100 * 100 / (100 + armour): armour 100 halves the strike to 50, and 300
    // leaves a quarter, 25. For wudi the value 0 is the invincible one and 1 the normal one.
    const struct {
        int armour, wudi, expected;
    } cases[] = {{0, 1, 100}, {100, 1, 50}, {300, 1, 25}, {0, 0, 0}};
    for (const auto& c : cases) {
        enemy.set_hp(1000);
        enemy.set_hj(c.armour);
        enemy.set_wudi(c.wudi);
        // The strike is called directly, so no clock or animation has a part in the number.
        scene->fighting_hp_fighted(k);
        EXPECT_EQ(1000 - enemy.get_hp(), c.expected) << "armour " << c.armour << " wudi " << c.wudi;
    }
    // Exactly 0 left is a death.
    enemy.set_hj(0);
    enemy.set_wudi(1);
    enemy.set_hp(100);
    scene->fighting_hp_fighted(k);
    EXPECT_EQ(enemy.get_yes_dead_no(), 1);
    // A death also closes the pairing and hides the health bar, so the soldier is no longer tied
    // to a fallen unit.
    EXPECT_TRUE(scene->get_fight_guanliqi_vector()[static_cast<size_t>(k)].get_is_over());
    EXPECT_FALSE(enemy.get_hp_jdt()->isVisible());
}

// The float combat clock can step from just over 0.1 before a strike to exactly
// on it; that tick must still start the strike, or the pairing holds both units for good.
TEST_F(BattleScene, AStrikeDueExactlyOnAClockTickStillStarts)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    const int k = engagedPair(scene);
    ASSERT_GE(k, 0);
    FightSold& soldier = unit(2);
    Pairing& pairing = scene->get_pairing(k);
    unit(3).set_hp(1000000);

    // Find a clock value whose next tick lands a full 0.1 or more later.
    int ticks = 0;
    for (; ticks < 5000; ++ticks) {
        const float now = scene->get_fight_time();
        const float next = static_cast<float>(static_cast<double>(now) + 0.1);
        // Rounding to float makes a step of 0.1 come out slightly short or slightly long. From 1.0
        // the next float value is about 1.10000002, a step just over 0.1, and such a step is what
        // the search is for.
        if (static_cast<double>(next) - static_cast<double>(now) >= 0.1) {
            break;
        }
        // A due time of 0 pauses the pairing, so no strike starts while the clock is stepped along
        // in the search.
        pairing.set_next_the_time_to_fight(0, 0);
        scene->fight_jishiqi(0.1f);
    }
    ASSERT_LT(ticks, 5000) << "no such clock step found";
    // Worked out by the same double sum and float rounding as in the search, so that the strike is
    // due exactly on the value the clock takes next.
    const float on_time = static_cast<float>(static_cast<double>(scene->get_fight_time()) + 0.1);
    pairing.set_next_the_time_to_fight(0, 0);
    pairing.set_next_the_time_to_fight(on_time, 1);
    // Puts the soldier into idle first, so that an attack seen after the tick was started by that
    // tick.
    scene->play_motion(2, FightScene::kIdle, 1);
    scene->fight_jishiqi(0.1f);
    ASSERT_FLOAT_EQ(scene->get_fight_time(), on_time);
    EXPECT_EQ(soldier.get_fight_sold()->getAnimation()->getCurrentMovementID(), FightScene::kAttack);

    // A paused pairing (next strike 0) stays paused, and a strike long overdue is not replayed.
    for (const float next : {0.0f, on_time - 1.0f}) {
        pairing.set_next_the_time_to_fight(0, 0);
        pairing.set_next_the_time_to_fight(next, 1);
        scene->play_motion(2, FightScene::kIdle, 1);
        scene->fight_jishiqi(0.1f);
        EXPECT_EQ(soldier.get_fight_sold()->getAnimation()->getCurrentMovementID(), FightScene::kIdle) << next;
    }
}

// A strike lands on the frame its attack passes the "hurt" frame of the unit's own
// armature file, the attack starting on the frame after the meeting; a stun in between
// holds the movement, and the strike, for as many frames as it lasts.
TEST_F(BattleScene, AStrikeLandsOnItsAttacksHurtFrameAndAStunHoldsIt)
{
    for (const int stun_frames : {0, 9}) {
        FightScene* scene = startBattle(1, 2, {0, 1});
        ASSERT_GE(engagedPair(scene), 0);
        FightSold& soldier = unit(2);
        FightSold& enemy = unit(3);
        ASSERT_EQ(soldier.get_tool_type(), 0) << "a soldier that strikes in melee";
        // Enough health to outlast the strike, so that neither a death nor an ended pairing cuts
        // the count short.
        enemy.set_hp(1000000);
        // The expected frame is read from the unit's own animation data, so the test still holds
        // when that data is changed.
        const MotionSet timings = timings_of(soldier.get_fight_sold()->getArmatureData());
        const auto attack = std::find_if(timings.begin(), timings.end(),
                                         [](const MotionTiming& m) { return m.name == FightScene::kAttack; });
        ASSERT_NE(attack, timings.end());
        const auto hurt = std::find_if(attack->events.begin(), attack->events.end(),
                                       [](const MotionTiming::Event& e) { return e.name == "hurt"; });
        ASSERT_NE(hurt, attack->events.end());
        // The frames of play it takes to pass the hurt frame at 60 frames a second.
        int playing = 0;
        // The hurt frame has to be passed, not just reached. With the hurt frame at 10 and an
        // animation of 30 frames a second, each screen frame adds 0.5: after 20 frames the attack
        // is exactly at 10, and the strike lands on the 21st.
        for (float at = 0; !(static_cast<float>(hurt->frame) < at); at += attack->frame_rate / 60.0f) {
            ++playing;
        }
        int frames = 0;
        while (enemy.get_hp() == 1000000 && frames < 600) {
            // The hold begins after two frames, when the attack is already under way. With 9 stun
            // frames it covers the steps taken at counts 2 to 10 and is lifted at 11.
            if (stun_frames > 0 && frames == 2) {
                scene->hold_motion(2, true);
            } else if (stun_frames > 0 && frames == 2 + stun_frames) {
                scene->hold_motion(2, false);
            }
            stepFrames(1);
            ++frames;
        }
        EXPECT_EQ(frames, playing + stun_frames) << "stunned " << stun_frames << " frames";
        EXPECT_LT(enemy.get_hp(), 1000000);
    }
}

TEST_F(BattleScene, AChargeAddsItsValueForEveryStepOfDistance)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    const int k = engagedPair(scene);
    FightSold& soldier = unit(2);
    FightSold& enemy = unit(3);
    auto charge = SkillEffect::create(15, 1);
    charge->skillEffect_create(); // +10 for every 100 px
    soldier.add_effect(*charge, 2, 0, 1, -1);
    // The plain strike is 100, and the charge changes it by 10 * (whole hundreds of distance - 1):
    // 40 px gives 90, 100 px gives 100, 250 px gives 110 and 420 px gives 130.
    const struct {
        float distance;
        int expected;
    } cases[] = {{40, 90}, {100, 100}, {250, 110}, {420, 130}};
    for (const auto& c : cases) {
        // The soldier stands at 1000, so this sets the distance the charge is measured by. The
        // direct strike lands even from 420 px, far beyond the soldier's reach.
        scene->place_unit(3, 1000 + c.distance);
        enemy.set_hp(1000);
        scene->fighting_hp_fighted(k);
        EXPECT_EQ(1000 - enemy.get_hp(), c.expected) << c.distance;
    }
    // A charge that is not active adds nothing.
    soldier.set_buff_chufa_state(0, 1, 0);
    enemy.set_hp(1000);
    scene->fighting_hp_fighted(k);
    EXPECT_EQ(1000 - enemy.get_hp(), 100);
}

TEST_F(BattleScene, SplashReachesTheLanesOfItsPatternWithinRangeAndKillsAtZero)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepSeconds(2.3);
    deploy(1, {400, 300}); // lane 2
    const Sold& type = *scene->get_enemy_sold_types().front();
    // The order gives the indices: units 3 to 7 stand on lanes 2, 1, 3, 4 and 2.
    for (int lane : {2, 1, 3, 4, 2}) {
        ASSERT_TRUE(scene->spawn_enemy(type, lane));
    }
    FightSold& soldier = unit(2);
    freeze(soldier, 1000);
    freeze(unit(3), 1040); // the target, lane 2
    freeze(unit(4), 1050); // lane 1
    freeze(unit(5), 1100); // lane 3
    freeze(unit(6), 1060); // lane 4: outside pattern 3
    // Only 60 px away, well within the 110 px the splash reaches, so the lane alone keeps this
    // unit out. Unit 7 is the opposite case: the right lane, but 200 px away.
    freeze(unit(7), 1200); // lane 2, beyond range 60 + 50
    scene->xiangyu();
    const int k = soldier.get_locked_who()[0].asInt();
    auto splash = SkillEffect::create(16, 1);
    splash->skillEffect_create(); // pattern 3, 50 px beyond range
    soldier.add_effect(*splash, 2, 0, 0, -1);
    unit(4).set_hp(100); // dies at exactly 0
    scene->fighting_hp_fighted(k);
    // 200 - 100: the target takes the strike once and is not hit a second time by its own splash.
    EXPECT_EQ(unit(3).get_hp(), 100) << "the target";
    EXPECT_EQ(unit(4).get_yes_dead_no(), 1);
    EXPECT_EQ(unit(5).get_hp(), 100);
    EXPECT_EQ(unit(6).get_hp(), 200);
    EXPECT_EQ(unit(7).get_hp(), 200);
}

TEST_F(BattleScene, ARangedStrikeFliesToItsTargetAndLandsOnArrival)
{
    eng::Node* arrow = arrowInFlight();
    ASSERT_NE(arrow, nullptr);
    FightSold& enemy = unit(3);
    EXPECT_EQ(enemy.get_hp(), 200) << "the arrow is still in the air";
    // The picture is mirrored towards the enemy, as player units are.
    EXPECT_LT(arrow->getScaleX(), 0);
    ASSERT_TRUE(stepUntil([&enemy] { return enemy.get_hp() < 200; }, 1));
    EXPECT_EQ(enemy.get_hp(), 150);
    EXPECT_TRUE(logged("in go_tool"));
}

TEST_F(BattleScene, AnArrowWhoseTargetFellOrWhoseBattleEndedInFlightLandsHarmlessly)
{
    for (const bool decided : {false, true}) {
        ASSERT_NE(arrowInFlight(), nullptr);
        FightScene* scene = battle();
        FightSold& enemy = unit(3);
        if (decided) {
            scene->over();
            EXPECT_EQ(scene->get_maplayer_1()->getChildByName("tool_sprite"), nullptr) << "nothing is left in the air";
        } else {
            // The target is felled by hand, health and flag together, while the arrow is still on
            // its way to it.
            enemy.set_hp(0);
            enemy.set_yes_dead_no(1);
        }
        // Cleared here so that the check below sees only what is logged from now on, when the
        // arrow would land.
        clearLog();
        stepSeconds(0.5);
        EXPECT_EQ(enemy.get_hp(), decided ? 200 : 0) << decided;
        EXPECT_FALSE(logged("in go_actTx 12")) << "no hit is shown on a fallen or decided target";
        EXPECT_EQ(scene->get_maplayer_1()->getChildByName("tool_sprite"), nullptr) << decided;
    }
}

TEST_F(BattleScene, StrikesHandTheirEffectsToTheUnitStruck)
{
    sql("update user set havedSold='301,27'");
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepSeconds(2.3);
    deploy(1, {400, 300});
    FightSold& soldier = unit(2);
    ASSERT_EQ(soldier.buff_count(), 3u);
    EXPECT_EQ(soldier.state_at(0), 2) << "an effect for the struck never acts on its owner";
    EXPECT_EQ(soldier.state_at(1), 0);
    ASSERT_TRUE(scene->spawn_enemy(*scene->get_enemy_sold_types().front(), 2));
    FightSold& enemy = unit(3);
    freeze(soldier, 1000);
    freeze(enemy, 1040);
    scene->xiangyu();
    const int k = soldier.get_locked_who()[0].asInt();
    // Raised so that the enemy outlives the three strikes below.
    enemy.set_hp(1000);
    scene->fighting_hp_fighted(k);
    ASSERT_EQ(enemy.buff_count(), 1u);
    EXPECT_EQ(enemy.buff_at(0)->get_effect_id(), 2);
    EXPECT_EQ(enemy.buff_at(0)->get_will_hit_who(), 0);
    EXPECT_EQ(enemy.trigger_at(0), 8);
    EXPECT_FLOAT_EQ(enemy.over_param_at(0), 4) << "a timed effect starts with its interval";
    // The receiver keeps the index of the unit the effect came from, here the soldier, unit 2.
    EXPECT_EQ(enemy.get_from_who_name_vector()[0], 2);
    EXPECT_FLOAT_EQ(soldier.over_param_at(1), 1) << "the owner counts its strikes";
    // The count is tested before the strike is added to it. The first strike brings it to 1 and
    // this one to 2, still without a handover; the third finds 2, hands the effect over and sets
    // the count back to 0.
    scene->fighting_hp_fighted(k);
    EXPECT_EQ(enemy.buff_count(), 1u) << "an effect is handed over once";
    scene->fighting_hp_fighted(k); // the count reached two: the second effect goes over
    ASSERT_EQ(enemy.buff_count(), 2u);
    EXPECT_EQ(enemy.buff_at(1)->get_effect_id(), 4);
    EXPECT_FLOAT_EQ(enemy.over_param_at(1), -5);
    EXPECT_FLOAT_EQ(soldier.over_param_at(1), 0);
}

TEST_F(BattleScene, AUnitAtTheWallThatMeetsAnEnemyLeavesTheWall)
{
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepSeconds(2.3);
    deploy(1, {400, 300});
    FightSold& soldier = unit(2);
    freeze(soldier, 2870); // reach 60 touches the wall picture's inner three quarters
    scene->xiangyu();
    ASSERT_TRUE(soldier.get_is_hitWall());
    ASSERT_EQ(scene->get_fight_guanliqi_vector().size(), 1u);
    EXPECT_EQ(scene->get_fight_guanliqi_vector()[0].get_who_act_who(), Pairing::kWall);
    ASSERT_TRUE(scene->spawn_enemy(*scene->get_enemy_sold_types().front(), 2));
    freeze(unit(3), 2900);
    scene->xiangyu();
    // The meeting is made at once, but the pairing with the wall is closed later by the combat
    // clock, hence the frames stepped before the next check. That clock ticks every 0.1 s, which
    // is 6 frames at 60 a second.
    EXPECT_EQ(soldier.get_yes_xiangyu_no(), 1);
    stepFrames(7); // one combat tick
    EXPECT_TRUE(scene->get_fight_guanliqi_vector()[0].get_is_over());
}

TEST_F(BattleScene, AWholeBattleWonAdvancesTheFrontierAndCreditsTheRewards)
{
    // Puts the frontier on the level about to be fought, so that a win moves guanka from 2 to 3.
    // The known sums show the rewards as differences: 60 gold, 5 rmb and 1 stone.
    sql("update user set zhangjie=1, guanka=2, gold=1000, rmb=51, stone=0");
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepSeconds(2.3);
    deploy(1, {400, 300});
    ASSERT_TRUE(stepUntil([scene] { return scene->get_is_win_lose(); }, 60));
    EXPECT_EQ(scene->get_is_lose(), 0);
    EXPECT_FALSE(scene->get_clocks_running());
    EXPECT_EQ(unit(1).get_hp(), 0);
    auto* bar = dynamic_cast<eng::LoadingBar*>(scene->get_fight_ui()->findDescendantByName("LoadingBar_459"));
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
    auto* win = childOf<WinLoseLayer>(scene);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->get_status(), 5);
    EXPECT_EQ(win->get_fight_time(), scene->get_fight_second());
    EXPECT_EQ(intColumn("zhangjie"), 1);
    EXPECT_EQ(intColumn("guanka"), 3);
    EXPECT_EQ(intColumn("gold"), 1060);
    EXPECT_EQ(intColumn("rmb"), 56);
    EXPECT_EQ(intColumn("stone"), 1);
    EXPECT_FALSE(scene->get_fight_ui()->findDescendantByName("btn_Stop")->isVisible());

    // The next touch on the battle leaves for the city with the campaign map open.
    tap({5, 795});
    stepFrames(2);
    // Null because the first child of the running scene is no longer a battle.
    EXPECT_EQ(battle(), nullptr);
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);
}

TEST_F(BattleScene, AWholeBattleLostChangesNothing)
{
    sql("update user set zhangjie=1, guanka=3, gold=500");
    // Nothing is deployed, so the waves walk to the player's wall unopposed and bring it to 0. No
    // machine is placed either, so no gold is spent and the row must still hold 500.
    FightScene* scene = startBattle(1, 3, {0, 1});
    ASSERT_TRUE(stepUntil([scene] { return scene->get_is_win_lose(); }, 60));
    EXPECT_EQ(scene->get_is_lose(), 1);
    EXPECT_EQ(unit(0).get_hp(), 0);
    EXPECT_NE(childOf<LayerLose>(scene), nullptr);
    EXPECT_EQ(childOf<WinLoseLayer>(scene), nullptr);
    EXPECT_EQ(intColumn("guanka"), 3);
    EXPECT_EQ(intColumn("gold"), 500);
    EXPECT_TRUE(audio().calls().size() > 0);
}

} // namespace
