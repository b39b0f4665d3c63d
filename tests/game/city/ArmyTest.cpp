/*
 * Runs the army screen inside the real city scene and checks it against the save database, the
 * soldier catalogue and the nodes on screen. A test first prepares the save with SQL or writes a
 * changed catalogue, then calls open() so that the screen is built from it, and then works it
 * mostly by tapping named nodes. Node names such as jundui_sold7 carry the position in the list,
 * while the catalogue and the save use soldier ids, so the tests keep converting between the two.
 * Results are read from the screen's getters, its hint labels and the user row.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/app/MainCityScreen.h"
#include "game/city/LayerJunDui.h"
#include "game/data/ReadStaticJson.h"
#include "game/prepare/XuanGuanLayer.h"
#include "tests/game/TutorialTestSupport.h"
#include "tests/game/battle/BattleFixture.h"

#include <json/json.h>

#include <fstream>

namespace {

// The army opened from the city on the shipped game, with a fresh save.
class Army : public battle_testing::BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        director().getFileUtils().setSearchPaths({assetsDir(), writableDir()});
        tutorial_testing::complete_lessons();
    }

    // Builds a new city on every call, so changes to the save or the catalogue have to be made
    // before it. Returns null when the city button cannot be tapped or no army appears, so callers
    // assert on it before use. The pointer does not keep the screen alive.
    LayerJunDui* open()
    {
        runScene(MainCityScreen::createSceneMain(0));
        if (!tapNode("btn_KuangQu")) {
            return nullptr;
        }
        stepFrames(2);
        return dynamic_cast<LayerJunDui*>(findNode("LayerJunDui"));
    }

    // The shipped catalogue with some soldiers changed, as the writable copy.
    void catalogue(const std::function<void(Json::Value& soldiers)>& change) const
    {
        // Starts from the shipped file each time, so changes from an earlier call do not add up.
        Json::Value root;
        std::ifstream(assetsDir() + "/Sold.json") >> root;
        change(root["SoldType"]);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // open() reads it.
        std::ofstream(writableDir() + "Sold.json") << Json::FastWriter().write(root);
    }

    // n is the text's number in txt.json, the same number buy_sold() returns when it refuses. Only
    // direct children of the army are searched.
    bool hint(const LayerJunDui& army, int n) const
    {
        const std::string text = ReadStaticJson("txt.json").select_x_from_Json("txt", 1, 1, "Txt", n);
        for (const auto& child : army.getChildren()) {
            if (auto* label = dynamic_cast<eng::Label*>(child.get()); label && label->getString() == text) {
                return true;
            }
        }
        return false;
    }

    eng::Button* button(const std::string& name) const { return dynamic_cast<eng::Button*>(findNode(name)); }
};

TEST_F(Army, ListsTheOwnedUnitsFirstThenTheOffersTwoToARow)
{
    LayerJunDui* army = open();
    ASSERT_NE(army, nullptr);
    const auto& entries = army->get_entries();
    // The owned units keep the order of the save, 301 before 25. The offers are 20 to 39 without
    // the owned 25, which makes 2 + 19 = 21 entries.
    std::vector<int> expected = {301, 25};
    for (int n = 20; n <= 39; ++n) {
        if (n != 25) {
            expected.push_back(n);
        }
    }
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k]->get_soldid(), expected[k]) << k;
        EXPECT_EQ(entries[k]->get_is_have(), k < 2) << k;
        EXPECT_EQ(entries[k]->get_sold_type(), k == 0 ? 5 : 0) << k;
    }
    const eng::Node* first = findNode("jundui_sold0");
    ASSERT_NE(first, nullptr);
    const float w = first->getContentSize().width * 1.3f;
    const float h = first->getContentSize().height * 1.3f;
    // Integer division rounds the rows up: 21 entries give 20 / 2 + 1 = 11, the last row holding
    // one.
    const float rows = static_cast<float>((entries.size() - 1) / 2 + 1);
    EXPECT_FLOAT_EQ(army->get_list_view()->getInnerContainerSize().height, rows * h);
    for (size_t k = 0; k < entries.size(); ++k) {
        const eng::Node* b = findNode("jundui_sold" + std::to_string(k));
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->getPositionX(), static_cast<float>(k % 2) * w) << k;
        // Positions count from the bottom, so entry 0 sits at 11h - h = 10h and entry 20 in the
        // last row at 0.
        EXPECT_FLOAT_EQ(b->getPositionY(), rows * h - static_cast<float>(k / 2 + 1) * h) << k;
    }
    // The first entry is selected and shown moving; the mark sits on it.
    EXPECT_EQ(army->get_selected(), 0);
    ASSERT_NE(findNode("xuanbing_armature"), nullptr);
    EXPECT_EQ(findNode("xuanbing_armature")->getPosition(), first->getPosition() + army->get_mark_offset());
    EXPECT_EQ(army->get_mark_offset(), eng::Vec2(-6, -6));
    ASSERT_NE(findNode("sold_armature"), nullptr);
    EXPECT_TRUE(findNode("scont_BuildInfo")->isVisible());
    EXPECT_FALSE(findNode("ScrollView_huode")->isVisible());
}

TEST_F(Army, BadgesFollowTheCatalogueAndAValueOutOfRangeOnlyLogs)
{
    // A null badge means the value is out of range and no badge may appear. Soldier 23 has a bad
    // range and soldier 24 a bad role; each must still show its other badge.
    struct Case {
        int soldier, far_nearly, role;
        const char *range_badge, *role_badge;
    } cases[] = {
        {20, 0, 0, "ui/far.png", "ui/act.png"}, {21, 1, 1, "ui/nofar.png", "ui/fang.png"},
        {22, 0, 2, "ui/far.png", "ui/fu.png"},  {23, 4, 1, nullptr, "ui/fang.png"},
        {24, 1, 3, "ui/nofar.png", nullptr},
    };
    catalogue([&](Json::Value& soldiers) {
        for (const Case& c : cases) {
            soldiers[c.soldier]["nearlyFar"] = c.far_nearly;
            soldiers[c.soldier]["gonFangFu"] = c.role;
        }
    });
    LayerJunDui* army = open();
    ASSERT_NE(army, nullptr);
    for (const Case& c : cases) {
        // Finds the list position of the soldier id. When the id is not listed, k ends at the
        // size, no button has that name, and the assertion below stops the test.
        size_t k = 0;
        while (k < army->get_entries().size() && army->get_entries()[k]->get_soldid() != c.soldier) {
            ++k;
        }
        eng::Node* b = findNode("jundui_sold" + std::to_string(k));
        ASSERT_NE(b, nullptr) << c.soldier;
        for (const char* badge : {"ui/far.png", "ui/nofar.png", "ui/act.png", "ui/fang.png", "ui/fu.png"}) {
            const bool wanted = (c.range_badge && std::string(badge) == c.range_badge) ||
                                (c.role_badge && std::string(badge) == c.role_badge);
            EXPECT_EQ(b->getChildByName(badge) != nullptr, wanted) << c.soldier << " " << badge;
        }
    }
    // Exactly one line for each bad value: the 4 of soldier 23 here and the 3 of soldier 24 below.
    EXPECT_EQ(countLogged("sold.json far_nearly caochu"), 1);
    EXPECT_EQ(countLogged("sold.json gong_fang_fuZhu caochu"), 1);
}

TEST_F(Army, TheWaysToASoldierOpenTheMapAtTheirLevelUnlessBeyondTheFrontier)
{
    catalogue([](Json::Value& soldiers) {
        soldiers[26]["gotoZhangjie"] = "1,3";
        soldiers[26]["gotoGuanka"] = "5,2";
    });
    // Puts the frontier at 3-1. The chapter decides first and the level only within the same
    // chapter: 2-14 is open although 14 is more than 1, while 3-2 and 4-1 are beyond.
    sql("update user set zhangjie=3, guanka=1");
    LayerJunDui* army = open();
    ASSERT_NE(army, nullptr);
    struct Way {
        int chapter, level;
        bool beyond;
    } ways[] = {{1, 5, false}, {3, 1, false}, {3, 2, true}, {4, 1, true}, {2, 14, false}};
    for (const Way& w : ways) {
        EXPECT_EQ(army->way_is_beyond(w.chapter, w.level), w.beyond) << w.chapter << "-" << w.level;
    }
    // Position 7 follows from the order 301, 25, 20, 21, 22, 23, 24, 26. The two catalogue lists
    // pair up by place: chapters "1,3" with levels "5,2" give 1-5 and 3-2.
    ASSERT_TRUE(tapNode("jundui_sold7")); // soldier 26
    ASSERT_EQ(army->get_entries()[static_cast<size_t>(army->get_selected())]->get_soldid(), 26);
    EXPECT_FALSE(findNode("scont_BuildInfo")->isVisible());
    EXPECT_TRUE(findNode("ScrollView_huode")->isVisible());
    EXPECT_EQ(button("Button_go1")->getTitleText(), "Go to level 1-5");
    EXPECT_EQ(button("Button_go2")->getTitleText(), "Go to level 3-2");
    EXPECT_EQ(button("Button_rmbbuy")->getTitleText(), "Buy for 30 gems");
    EXPECT_TRUE(button("Button_go1")->isBright());
    EXPECT_FALSE(button("Button_go2")->isBright());

    // The button beyond the frontier is dimmed but still takes the tap; it answers with a hint and
    // opens no map.
    ASSERT_TRUE(tapNode("Button_go2"));
    EXPECT_TRUE(hint(*army, 59));
    EXPECT_EQ(findNode("xuan_guan_ui"), nullptr);
    ASSERT_TRUE(tapNode("Button_go1"));
    EXPECT_FALSE(army->isVisible());
    auto* map = dynamic_cast<XuanGuanLayer*>(findNode("xuan_guan_ui")->getParent());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->get_entry_mode(), 1);
    EXPECT_EQ(map->get_page_view()->getCurrentPageIndex(), 0);
    // The map is a sibling of the army, not its child, so hiding the army does not hide the map.
    EXPECT_EQ(map->getParent(), army->getParent());
    // Closing the map shows the army again.
    eng::Node* close = map->get_layout_root()->findDescendantByName("btn_close");
    ASSERT_NE(close, nullptr);
    // The army has a btn_close of its own, so the map's button is looked up under the map's root
    // and tapped by position.
    tap(worldCenterOf(*close));
    EXPECT_TRUE(army->isVisible());
    EXPECT_EQ(findNode("xuan_guan_ui"), nullptr);
}

TEST_F(Army, APurchasePaysAndDeliversOnceOrChangesNothing)
{
    LayerJunDui* army = open();
    ASSERT_NE(army, nullptr);
    ASSERT_TRUE(tapNode("jundui_sold7")); // soldier 26
    ASSERT_TRUE(tapNode("Button_rmbbuy"));
    EXPECT_TRUE(army->get_buy_panel()->isVisible());
    ASSERT_TRUE(tapNode("Button_buy_od"));
    // The offer costs 30 gems and the save starts with 51, so 21 remain.
    EXPECT_EQ(intColumn("rmb"), 21);
    EXPECT_EQ(column("havedSold"), "301,25,26");
    EXPECT_EQ(army->get_player()->get_rmb(), 21);
    // The counter may be either kind of text widget, so both casts are tried and one must succeed.
    auto* gems = dynamic_cast<eng::TextAtlas*>(army->getParent()->findDescendantByName("nub_yangb"));
    auto* gems_text = dynamic_cast<eng::Text*>(army->getParent()->findDescendantByName("nub_yangb"));
    ASSERT_TRUE(gems || gems_text);
    EXPECT_EQ(gems ? gems->getString() : gems_text->getString(), "21");
    EXPECT_FALSE(army->get_buy_panel()->isVisible());
    // The bought soldier moves from position 7 to 2, behind the other owned units, and the
    // selection moves with it. The entry selected now is an owned one, which is why a further
    // buy_sold() returns -1.
    EXPECT_EQ(army->get_selected(), 2);
    EXPECT_EQ(army->get_entries()[2]->get_soldid(), 26);
    EXPECT_TRUE(army->get_entries()[2]->get_is_have());
    EXPECT_EQ(army->get_entries().size(), 21u);
    // A second tap on the same purchase buys nothing.
    EXPECT_EQ(army->buy_sold(), -1);
    EXPECT_EQ(intColumn("rmb"), 21);
    EXPECT_EQ(column("havedSold"), "301,25,26");
}

TEST_F(Army, APurchaseThatCannotBePaidOrDeliveredLeavesGemsAndUnitsAsTheyWere)
{
    // 29 gems are one short of the price. The triggers make the database refuse one write each,
    // first the payment and then the delivery; in the last case the gems must come out unchanged
    // although only the unit failed.
    struct Case {
        const char* setup;
        int hint;
    } cases[] = {
        {"update user set rmb=29", 62},
        {"create trigger no_pay before update of rmb on user begin select raise(abort, 'no'); end", 64},
        {"create trigger no_unit before update of havedSold on user begin select raise(abort, 'no'); end", 65},
    };
    for (const Case& c : cases) {
        // The triggers outlive a case and have to go before the reset below, which writes both
        // columns and would be aborted by them.
        sql("drop trigger if exists no_pay");
        sql("drop trigger if exists no_unit");
        sql("update user set rmb=51, havedSold='301,25'");
        sql(c.setup);
        // Read after the setup, because the first case starts from 29 gems and the others from 51.
        const int rmb = intColumn("rmb");
        LayerJunDui* army = open();
        ASSERT_NE(army, nullptr);
        ASSERT_TRUE(tapNode("jundui_sold7"));
        EXPECT_EQ(army->buy_sold(), c.hint) << c.setup;
        EXPECT_TRUE(hint(*army, c.hint)) << c.setup;
        EXPECT_EQ(intColumn("rmb"), rmb) << c.setup;
        EXPECT_EQ(column("havedSold"), "301,25") << c.setup;
        EXPECT_FALSE(army->get_entries()[7]->get_is_have()) << c.setup;
    }
}

TEST_F(Army, CloseTakesTheScreenAway)
{
    LayerJunDui* army = open();
    ASSERT_NE(army, nullptr);
    // Keeps the screen alive after it leaves the scene, so that its parent can still be asked for.
    eng::RefPtr<LayerJunDui> held(army);
    ASSERT_TRUE(tapNode("btn_close"));
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(findNode("LayerJunDui"), nullptr);
}

} // namespace
