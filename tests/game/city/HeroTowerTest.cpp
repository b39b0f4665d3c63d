/*
 * Drives the hero tower and its contract dialog through taps, with the test itself answering as
 * the game server. A confirmed contract travels as a request that the test reads with
 * nextRequest(), and reply() sends back an answer carrying the same request number. The checks
 * then follow the outcome from the dialog to the tower's labels, the player object and the user
 * row. Days and balances come from the answer and not from what the dialog asked for, so the
 * scripted answers decide the expected values.
 */
#include "engine/anim/Armature.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/city/LayerSecondOne.h"
#include "game/city/LayerYinXionTa.h"
#include "game/data/PlayerRowWriter.h"
#include "game/data/SqliteData.h"
#include "tests/game/city/CityScreenFixture.h"

namespace {

using citytest::CityScreenTest;

class HeroTower : public CityScreenTest {
protected:
    // Looks for the tower by its type among the children of the city layer. A failed tap is
    // recorded but does not stop here, so callers must check for null.
    LayerYinXionTa* openTower()
    {
        EXPECT_TRUE(tapNode("btn_JingJC"));
        for (const auto& child : city->get_city_layer()->getChildren()) {
            if (auto* tower = dynamic_cast<LayerYinXionTa*>(child.get())) {
                return tower;
            }
        }
        return nullptr;
    }
    // Null means that no dialog is open, which the tests use to see whether it closed.
    LayerSecondOne* contract(LayerYinXionTa* tower) const
    {
        return dynamic_cast<LayerSecondOne*>(tower->getChildByName("secondOne"));
    }
    std::string text(const char* name) const
    {
        auto* label = find<eng::Text>(name);
        return label ? label->getString() : "<none>";
    }
};

TEST_F(HeroTower, ListsTheHeldHeroesAndShowsTheChosenOne)
{
    // The second hero's contract ran out; the third is not held.
    ASSERT_TRUE(PlayerRowWriter::write(
        {{"heroDay", std::string("7,0,5")}, {"ishavehero", std::string("1,1,0")}, {"stone", 10LL}}));
    // The fixture has already built a city from the earlier row, so a new one is needed to show
    // the values written above.
    eng::Director::getInstance().replaceScene(MainCityScreen::createSceneMain(0));
    stepFrames(2);
    // openTower() searches through this pointer, which would otherwise still lead to the replaced
    // scene.
    city = dynamic_cast<MainCityScreen*>(director().getRunningScene()->getChildren().front().get());
    eng::RefPtr<LayerYinXionTa> tower(openTower()); // kept to see it leave the city
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->get_heroes().size(), 3u);
    EXPECT_TRUE(tower->get_heroes()[0]->get_is_have());
    // The flag in ishavehero is 1 for this hero, but with 0 days left it does not count as held.
    EXPECT_FALSE(tower->get_heroes()[1]->get_is_have());
    EXPECT_FALSE(tower->get_heroes()[2]->get_is_have());
    EXPECT_EQ(find<eng::Button>("hero_button_0")->getNormalFile(), "png/hero1.png");
    EXPECT_EQ(find<eng::Button>("hero_button_1")->getNormalFile(), "png/hero2-4.png");
    EXPECT_EQ(find<eng::Button>("hero_button_2")->getNormalFile(), "png/hero5-4.png");
    EXPECT_EQ(find<eng::TextAtlas>("AtlasLabel_stone")->getColor().r, 255);
    EXPECT_EQ(find<eng::TextAtlas>("AtlasLabel_stone")->getColor().g, 60) << "below deductStonePre: red";

    // The first hero: held, its days, its statistics, energy and animation.
    EXPECT_EQ(find<eng::Button>("Button_qianyue")->getTitleText(), "Extend");
    EXPECT_EQ(text("Label_qianyue"), "7 days left");
    EXPECT_EQ(text("Lbl_Hp2"), "2200");
    EXPECT_EQ(text("Lbl_Kx2"), "2200");
    EXPECT_EQ(text("Lbl_Pl2"), "1.4");
    EXPECT_EQ(text("Lbl_Swcd2"), "30");
    EXPECT_EQ(text("Lbl_Tfcost2"), "--");
    EXPECT_FALSE(text("Label_skill_name").empty());
    EXPECT_TRUE(find<eng::Button>("Button_addEnergy")->isEnabled());
    EXPECT_TRUE(findNode("Image_start1")->isVisible());
    EXPECT_EQ(counter("AtlasLabel_currentEnergy"), "8000");
    EXPECT_EQ(counter("AtlasLabel_needEnergy"), "2000");
    EXPECT_FLOAT_EQ(find<eng::LoadingBar>("ProgressBar_energy")->getPercent(), 100.0f);
    auto* armature = find<eng::Armature>("sold_armature");
    ASSERT_NE(armature, nullptr);
    // The negative horizontal scale mirrors the figure.
    EXPECT_FLOAT_EQ(armature->getScaleX(), -1.2f);
    EXPECT_EQ(armature->getPosition(), eng::Vec2(-70, -20)); // hero 401

    // Touching the hero plays its skill, then it stands idle again.
    tap(worldCenterOf(*armature));
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "skill");
    stepSeconds(4);
    // The figure is looked up again, so the check does not depend on it being the same object as
    // before the skill.
    EXPECT_EQ(find<eng::Armature>("sold_armature")->getAnimation()->getCurrentMovementID(), "daiji");

    // A hero whose contract ran out: dead picture, hire title, no energy.
    ASSERT_TRUE(tapNode("hero_button_1"));
    EXPECT_EQ(tower->get_which_hero(), 1);
    EXPECT_EQ(findNode("hero_button_1")->getColor().r, 255);
    EXPECT_EQ(findNode("hero_button_0")->getColor().r, 150) << "the others are dimmed";
    EXPECT_EQ(find<eng::Button>("Button_qianyue")->getTitleText(), "Hire");
    EXPECT_EQ(text("Label_qianyue"), "Not hired");
    EXPECT_FALSE(find<eng::Button>("Button_addEnergy")->isEnabled());
    EXPECT_FALSE(findNode("Image_start1")->isVisible());
    EXPECT_FALSE(findNode("AtlasLabel_needEnergy")->isVisible());
    EXPECT_FLOAT_EQ(find<eng::LoadingBar>("ProgressBar_energy")->getPercent(), 0.0f);
    // The statistics are shown for a hero that is not hired too; only the energy display is
    // switched off.
    EXPECT_EQ(text("Lbl_Hp2"), "1500");

    // Hiring the third hero, whom the player does not hold, makes it held.
    ASSERT_TRUE(tapNode("hero_button_2"));
    ASSERT_TRUE(tapNode("Button_qianyue"));
    ASSERT_TRUE(tapNode("Button_ok"));
    std::vector<std::string> asked = nextRequest();
    // nextRequest() returns an empty list when nothing arrives, so the size is checked before any
    // field is read.
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[5], "2");
    // After the request number come the status 0, the currency 0 for gold, the new balance, the
    // days and the price: 999999 - 14000 = 985999. The 12 days differ on purpose from the 7 the
    // dialog offers, which shows that the answer's value is the one stored.
    reply("3," + asked[1] + ",0|0|985999|12|14000");
    EXPECT_EQ(contract(tower.get()), nullptr);
    EXPECT_TRUE(tower->get_heroes()[2]->get_is_have());
    EXPECT_EQ(text("Label_qianyue"), "12 days left");
    EXPECT_EQ(find<eng::Button>("hero_button_2")->getNormalFile(), "png/hero5.png");
    EXPECT_EQ(SqliteData().select_x("ishavehero", 1, "user"), "1,1,1");
    // Only the third place changes; the days of the other heroes stay in the list.
    EXPECT_EQ(SqliteData().select_x("heroDay", 1, "user"), "7,0,12");
    EXPECT_EQ(SqliteData().select_x("gold", 1, "user"), "985999");

    ASSERT_TRUE(tapNode("btn_close"));
    EXPECT_EQ(tower->getParent(), nullptr);
}

TEST_F(HeroTower, TheContractDialogChoosesDaysAndCurrency)
{
    LayerYinXionTa* tower = openTower();
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(tapNode("Button_qianyue"));
    LayerSecondOne* dialog = contract(tower);
    ASSERT_NE(dialog, nullptr);
    // The dialog opens on 7 days and on gold, at 2000 gold a day.
    EXPECT_EQ(dialog->get_days(), LayerYinXionTa::kFirstContractDays);
    EXPECT_EQ(dialog->get_currency(), 0);
    EXPECT_EQ(text("Label_txt"), "Hire for 7 days: 14000 gold");

    struct Step {
        const char* button;
        int days;
        int percent;
    };
    // The steps build on each other, so their order matters. At 30 and at 1 a further press
    // changes nothing. The slider stands at days * 100 / 30 rounded down, 6 for two days and 10
    // for three, except that one day is 0.
    const Step steps[] = {{"Button_maxday", 30, 100}, {"Button_jia", 30, 100}, {"Button_oneday", 1, 0},
                          {"Button_jian", 1, 0},      {"Button_jia", 2, 6},    {"Button_jian", 1, 0},
                          {"Button_jia", 2, 6},       {"Button_jia", 3, 10}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        ASSERT_TRUE(tapNode(step.button));
        EXPECT_EQ(dialog->get_days(), step.days);
        EXPECT_EQ(find<eng::Slider>("Slider_day")->getPercent(), step.percent);
    }
    // The currency box recomputes the price at once; the chosen box stays chosen.
    ASSERT_TRUE(tapNode("CheckBox_rmb"));
    EXPECT_EQ(dialog->get_currency(), 1);
    EXPECT_FALSE(find<eng::CheckBox>("CheckBox_golds")->isSelected());
    // The last step left 3 days, and at 5 gems a day that makes 15.
    EXPECT_EQ(text("Label_txt"), "Hire for 3 days: 15 gems");
    ASSERT_TRUE(tapNode("CheckBox_rmb"));
    EXPECT_TRUE(find<eng::CheckBox>("CheckBox_rmb")->isSelected());
    EXPECT_EQ(dialog->get_currency(), 1);
    // Dragged past its end, the slider gives thirty days.
    auto* slider = find<eng::Slider>("Slider_day");
    drag(worldCenterOf(*slider), worldCenterOf(*slider) + eng::Vec2(800, 0));
    EXPECT_EQ(dialog->get_days(), 30);
    ASSERT_TRUE(tapNode("Button_cancel"));
    EXPECT_EQ(contract(tower), nullptr);
}

TEST_F(HeroTower, AConfirmedContractIsKeptAndShownARefusalIsNot)
{
    LayerYinXionTa* tower = openTower();
    ASSERT_NE(tower, nullptr);
    struct Case {
        const char* what;
        bool rmb;
        std::string answer; // after "3,<number>"
        const char* hint;
        bool closes;
    };
    // The cases share one tower and one save, and only the last may change them. Status 1 is a
    // refusal whose next field names the currency that fell short, and status 0 needs all its
    // fields in readable form. An empty hint means that no text is checked.
    const Case cases[] = {
        {"not enough gold", false, ",1|0", "Not enough gold.", false},
        {"not enough gems", true, ",1|1", "Not enough gems.", false},
        {"no currency", false, ",0", "The server's answer could not be read. Nothing was changed.", false},
        {"days not a number", false, ",0|0|5000|x|1", "The server's answer could not be read. Nothing was changed.",
         false},
        {"invalid request", false, ",2", "", false},
        {"hired for gems", true, ",0|1|16|14|35", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tapNode("Button_qianyue"));
        LayerSecondOne* dialog = contract(tower);
        ASSERT_NE(dialog, nullptr);
        if (c.rmb) {
            // Each dialog starts on gold again, so the box has to be tapped in every case that
            // pays with gems.
            ASSERT_TRUE(tapNode("CheckBox_rmb"));
        }
        ASSERT_TRUE(tapNode("Button_ok"));
        ASSERT_TRUE(tapNode("Button_ok")); // blocked by the overlay: one request
        std::vector<std::string> asked = nextRequest();
        ASSERT_EQ(asked.size(), 6u);
        EXPECT_EQ(asked[0], "03");
        EXPECT_EQ(asked[2], "1"); // the player id
        // The fields after the player id are the currency, the days and the hero's position
        // counted from 0.
        EXPECT_EQ(asked[3], c.rmb ? "1" : "0");
        EXPECT_EQ(asked[4], "7");
        EXPECT_EQ(asked[5], "0");
        reply("3," + asked[1] + c.answer);
        if (*c.hint) {
            EXPECT_TRUE(hinted(c.hint));
        }
        EXPECT_EQ(contract(tower) == nullptr, c.closes);
        if (!c.closes) {
            // A refused dialog stays open and has to be closed here, so that the next case can
            // open its own.
            contract(tower)->close_secondOne();
        }
        // Two neighbouring cases expect the same text, and a hint still on screen from the first
        // would satisfy the second. The wait keeps them apart.
        stepSeconds(2.5);
    }
    // With the server gone the dialog says so and stays.
    nettest::ClosedPort closed;
    // Drops the live connection as well as changing the port, so the next request has to connect
    // anew and fails.
    pointAt(closed.port());
    ASSERT_TRUE(tapNode("Button_qianyue"));
    ASSERT_TRUE(tapNode("Button_ok"));
    EXPECT_TRUE(hinted("The game server cannot be reached. Please try again later."));
    ASSERT_NE(contract(tower), nullptr);
    contract(tower)->close_secondOne();

    // The price of 35 gems leaves 51 - 35 = 16, and the gold is untouched by the refusals. The
    // player object and the user row are both checked, since the contract has to reach each of
    // them.
    EXPECT_EQ(player_sqlite->get_rmb(), 16);
    EXPECT_EQ(player_sqlite->get_gold(), 999999);
    // The first hero goes from 7 to the answered 14 days, and the other two keep their 7.
    EXPECT_EQ(SqliteData().select_x("heroDay", 1, "user"), "14,7,7");
    EXPECT_EQ(SqliteData().select_x("rmb", 1, "user"), "16");
    EXPECT_EQ(text("Label_qianyue"), "14 days left") << "the tower shows the new contract";
}

} // namespace
