/*
 * Drives the loadout screen that opens over a battle by tapping its nodes, then checks the
 * screen's lists, the user row in the database and the battle beneath. Tests that need special
 * data change the user row before opening the screen, so the screen is built from it. Placement is
 * read through get_pos_shang: a slot gives -1 when free and -2 when locked, while a unit or hero
 * gives -1 when unplaced and otherwise the index of its slot. Slots 0 to 8 take units, and slot 9
 * belongs to the hero.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/MainCityScreen.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "game/prepare/LayerBuyTouFW.h"
#include "tests/game/battle/BattleFixture.h"

namespace {

class Loadout : public battle_testing::BattleTest {
protected:
    // Starts a new battle on every call, so a loop that calls it again must drop the pointer from
    // the round before. The result is null when no loadout is on screen, which is why tests that
    // use it at length assert it first.
    FightPeiZhiLayer* open()
    {
        openBattle(1, 2);
        return findLoadout();
    }

    // Null stands for a slot without a lock button, so a test can compare with nullptr to see that
    // a slot is open.
    eng::Button* lock(int k) const { return dynamic_cast<eng::Button*>(findNode("lock_button" + std::to_string(k))); }

    // The icon's tag is the hero's index in get_hero_list, not its id. The assertion leaves only
    // this helper when the icon is missing; the calling test runs on.
    void tapHero(FightPeiZhiLayer& peizhi, int k)
    {
        eng::Node* icon = peizhi.get_hero_layer()->getChildByTag(k);
        ASSERT_NE(icon, nullptr);
        tap(worldCenterOf(*icon));
    }

    void tapSlot(int k) { ASSERT_TRUE(tapNode("Img_TouF" + std::to_string(k))); }

    // The hint texts shown over the loadout.
    bool hintShown(const std::string& text) const
    {
        eng::Node* root = findLoadout();
        if (!root) {
            return false;
        }
        // Looks at direct children only and wants the whole text to match, so a hint attached to a
        // dialog above the loadout is not found here.
        for (const auto& child : root->getChildren()) {
            if (auto* label = dynamic_cast<eng::Label*>(child.get()); label && label->getString() == text) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Loadout, SlotsBeyondTheUnlockedCountAreLockedAndOnlyTheFirstLockReacts)
{
    FightPeiZhiLayer* peizhi = open();
    ASSERT_NE(peizhi, nullptr);
    EXPECT_EQ(peizhi->get_unlocked_slots(), 5);
    ASSERT_EQ(peizhi->get_slot_list().size(), 10u);
    // Stops before index 9, the hero's slot, which takes no part in the unlocking. With 5
    // unlocked, slots 0 to 4 read -1 and slots 5 to 8 read -2.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(peizhi->get_slot_list()[static_cast<size_t>(k)]->get_pos_shang(), k < 5 ? -1 : -2) << k;
    }
    EXPECT_EQ(lock(4), nullptr);
    ASSERT_NE(lock(5), nullptr);
    EXPECT_TRUE(lock(5)->isEnabled());
    // The later locks exist but are disabled, so slots can only be bought in order.
    for (int k = 6; k < 9; ++k) {
        EXPECT_FALSE(lock(k)->isEnabled()) << k;
    }
    // Touching a locked slot does not free it.
    tapSlot(6);
    EXPECT_EQ(peizhi->get_slot_list()[6]->get_pos_shang(), -2);
}

TEST_F(Loadout, BuyingASlotPaysOnceAndUnlocksIt)
{
    // 51 gems cover two slots at 20 each, so a double charge would show up as 11 left instead of
    // being refused.
    sql("update user set rmb=51");
    FightPeiZhiLayer* peizhi = open();
    ASSERT_TRUE(tapNode("lock_button5"));
    ASSERT_NE(findNode("z_zhao"), nullptr);
    auto* price = dynamic_cast<eng::Text*>(findNode("Label_txt"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "Unlock one more slot for 20 gems?");
    ASSERT_TRUE(tapNode("Button_ok"));
    EXPECT_EQ(intColumn("rmb"), 31);
    EXPECT_EQ(intColumn("tfwnum"), 6);
    EXPECT_EQ(peizhi->get_unlocked_slots(), 6);
    EXPECT_EQ(peizhi->get_slot_list()[5]->get_pos_shang(), -1);
    // The purchase moves the offer along by one: the lock of slot 5 is gone and the lock of slot 6
    // becomes the enabled one.
    EXPECT_EQ(lock(5), nullptr);
    EXPECT_TRUE(lock(6)->isEnabled());
    EXPECT_EQ(findNode("Label_txt"), nullptr) << "the dialog closed";
}

TEST_F(Loadout, APurchaseThatCannotBePaidOrDeliveredChangesNothing)
{
    // The first case cannot pay, since 10 is less than the price of 20. The second has gems enough
    // but the database refuses the slot, so only a purchase that takes back its payment leaves 51.
    const struct {
        int rmb;
        bool deliveryFails;
        const char* hint;
    } cases[] = {
        {10, false, "Not enough gems."},
        {51, true, "The purchase failed. Please try again."},
    };
    for (const auto& c : cases) {
        // Must come before the update below, which writes tfwnum itself and would be aborted by a
        // trigger left from an earlier case.
        sql("drop trigger if exists no_slot");
        sql("update user set tfwnum=5, rmb=" + std::to_string(c.rmb));
        if (c.deliveryFails) {
            sql("create trigger no_slot before update of tfwnum on user begin select raise(abort, 'no slot'); end");
        }
        FightPeiZhiLayer* peizhi = open();
        ASSERT_TRUE(tapNode("lock_button5"));
        ASSERT_TRUE(tapNode("Button_ok"));
        EXPECT_EQ(intColumn("rmb"), c.rmb) << c.hint;
        EXPECT_EQ(intColumn("tfwnum"), 5) << c.hint;
        EXPECT_EQ(peizhi->get_unlocked_slots(), 5);
        EXPECT_NE(findNode("Label_txt"), nullptr) << "the dialog stays";
        // The hint is a child of the purchase dialog, so it is searched for there and not with
        // hintShown.
        auto* dialog = dynamic_cast<LayerBuyTouFW*>(findNode("z_zhao")->getParent());
        ASSERT_NE(dialog, nullptr);
        bool shown = false;
        for (const auto& child : dialog->getChildren()) {
            auto* label = dynamic_cast<eng::Label*>(child.get());
            shown = shown || (label && label->getString() == c.hint);
        }
        EXPECT_TRUE(shown) << c.hint;
        ASSERT_TRUE(tapNode("Button_cancel"));
        EXPECT_EQ(findNode("Label_txt"), nullptr);
    }
}

TEST_F(Loadout, ListEntriesFillTheFreeSlotsInOrderAndASlotTouchSendsThemBack)
{
    sql("update user set havedSold='301,25,26'");
    FightPeiZhiLayer* peizhi = open();
    ASSERT_EQ(peizhi->get_unit_list().size(), 3u);
    // Taps by list index, not id: index 1 is 25, index 0 is 301 and index 2 is 26. The slots
    // therefore fill as 25, 301, 26, following the order of the taps and not that of the list.
    for (int k : {1, 0, 2}) {
        ASSERT_TRUE(tapNode("sold_button" + std::to_string(k)));
    }
    const auto& slots = peizhi->get_slot_list();
    EXPECT_EQ(slots[0]->get_sold_id(), 25);
    EXPECT_EQ(slots[1]->get_sold_id(), 301);
    EXPECT_EQ(slots[2]->get_sold_id(), 26);
    // Both sides record the placement: the slot holds the unit's id and the list entry holds the
    // slot's index. Sending a unit back has to reset both.
    EXPECT_EQ(peizhi->get_unit_list()[1]->get_pos_shang(), 0);
    stepFrames(12); // the portraits fly into their slots
    tapSlot(0);
    EXPECT_EQ(slots[0]->get_pos_shang(), -1);
    EXPECT_EQ(peizhi->get_unit_list()[1]->get_pos_shang(), -1);
    // An entry already in a slot is not taken twice.
    ASSERT_TRUE(tapNode("sold_button0"));
    EXPECT_EQ(slots[0]->get_pos_shang(), -1);
    ASSERT_TRUE(tapNode("btn_Fight1"));
    // The selection is saved in slot order and the emptied slot 0 is skipped, which leaves 301
    // from slot 1 and 26 from slot 2.
    EXPECT_EQ(column("lastSelected"), "301,26");
    EXPECT_EQ(findLoadout(), nullptr);
    EXPECT_TRUE(battle()->get_clocks_running());
    EXPECT_TRUE(battle()->get_ui1_layer()->isVisible());
    EXPECT_EQ(battle()->get_player_sold_vector().size(), 2u);
}

TEST_F(Loadout, TheFightButtonWantsAProvisionMachineAndSomethingElse)
{
    // Unit index 0 is the provision machine and index 1 a soldier. The machine is required and
    // does not suffice alone; a soldier or a hero completes it, while a hero without the machine
    // is still turned away.
    const struct {
        std::vector<int> units;
        bool hero;
        const char* hint; // nullptr: the battle starts
    } cases[] = {
        {{0}, false, "Choose at least one soldier or a hero as well."},
        {{1}, false, "Take a provision machine into battle."},
        {{}, true, "Take a provision machine into battle."},
        {{0}, true, nullptr},
        {{0, 1}, false, nullptr},
    };
    for (const auto& c : cases) {
        FightPeiZhiLayer* peizhi = open();
        for (int k : c.units) {
            peizhi->listen_select_sold(k);
        }
        if (c.hero) {
            tapHero(*peizhi, 0);
        }
        ASSERT_TRUE(tapNode("btn_Fight1"));
        if (c.hint) {
            EXPECT_TRUE(hintShown(c.hint)) << c.hint;
            // The battle scene already exists under the loadout, but its clocks stand still until
            // the fight button accepts the choice.
            EXPECT_FALSE(battle()->get_clocks_running());
        } else {
            EXPECT_EQ(findLoadout(), nullptr);
            EXPECT_TRUE(battle()->get_clocks_running());
        }
    }
}

TEST_F(Loadout, HeroesOffContractAreNotListedAndTheOthersKeepTheirSkillAndLevel)
{
    // The four columns are parallel lists matched by position. Hero 402 has 0 days and is dropped,
    // so 405 moves to index 1 but must still take its skill and level from the third position: 5
    // and 2.
    sql("update user set haveHero='401,402,405', heroDay='7,0,7', heroSkillid='1,2,5', heroSkillLevel='1,1,2'");
    FightPeiZhiLayer* peizhi = open();
    ASSERT_EQ(peizhi->get_hero_list().size(), 2u);
    EXPECT_EQ(peizhi->get_hero_list()[0]->get_sold_id(), 401);
    EXPECT_EQ(peizhi->get_hero_list()[1]->get_sold_id(), 405);
    EXPECT_EQ(peizhi->get_hero_list()[1]->get_sold_skill_start_level(), 2);
    EXPECT_EQ(peizhi->get_hero_list()[1]->get_describe(), "level two");

    // A second hero sends the first back before it takes the slot.
    tapHero(*peizhi, 0);
    EXPECT_EQ(peizhi->get_hero_list()[0]->get_pos_shang(), 9);
    tapHero(*peizhi, 1);
    EXPECT_EQ(peizhi->get_hero_list()[0]->get_pos_shang(), -1);
    EXPECT_EQ(peizhi->get_hero_list()[1]->get_pos_shang(), 9);
    EXPECT_EQ(peizhi->get_slot_list()[9]->get_sold_id(), 405);

    peizhi->listen_select_sold(0);
    peizhi->listen_select_sold(1);
    ASSERT_TRUE(tapNode("btn_Fight1"));
    // The hero comes last because slot 9 follows all the unit slots, which is why the checks below
    // find its level at index 2.
    EXPECT_EQ(column("lastSelected"), "301,25,405");
    FightScene* scene = battle();
    EXPECT_EQ(scene->get_playerSold().size(), 3u);
    EXPECT_EQ(scene->get_start_skill_level()[2].asInt(), 2);
    EXPECT_EQ(scene->get_player_sold_vector()[2]->get_sold_level(), 2);
    // Counts in the filtered hero list, where 405 is at 1; in the stored haveHero list it is at 2.
    EXPECT_EQ(scene->get_hero_which_selected(), 1);
    EXPECT_EQ(scene->get_player_golds(), 999999);
}

TEST_F(Loadout, TheDetailsPanelShowsTheChosenUnit)
{
    FightPeiZhiLayer* peizhi = open();
    auto text = [this](const char* name) {
        auto* label = dynamic_cast<eng::Text*>(findNode(name));
        return label ? label->getString() : std::string("<none>");
    };
    // Before anything is chosen, the panel already describes the first unit of the list, with "--"
    // in place of a number it does not have.
    EXPECT_EQ(text("label_sold_name"), "provision machine");
    EXPECT_EQ(text("Lbl_BuildGj2"), "--");
    peizhi->show(0, 1);
    EXPECT_EQ(text("label_sold_name"), "soldier 25");
    EXPECT_EQ(text("Lbl_BuildHp2"), "300");
    EXPECT_EQ(text("Lbl_BuildGj2"), "100");
    EXPECT_EQ(text("Lbl_BuildTfxh2"), "100");
}

TEST_F(Loadout, BackReturnsToTheCityWithTheCampaignMapOpen)
{
    open();
    ASSERT_TRUE(tapNode("btn_back"));
    // Gives the change of scene frames to happen in before the city's nodes are looked up.
    stepFrames(2);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);
    EXPECT_EQ(MainCityScreen::entry_argument, 1);
}

TEST_F(Loadout, AnEmptyLoadoutTextFallsBackToTheLoadoutFile)
{
    FightScene* scene = openBattle(1, 2);
    // Called directly on the scene, without going through the loadout screen, so the two entries
    // found below cannot come from a player's selection.
    scene->chuli_data_from_FightPeiZhiLayer("");
    ASSERT_EQ(scene->get_playerSold().size(), 2u);
    EXPECT_EQ(scene->get_playerSold()[1].asInt(), 25);
}

} // namespace
