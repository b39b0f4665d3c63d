/*
 * Checks what the battle HUD tells the player and what it lets the player do: the wave and clock
 * lines, the numbers on the wall bars, the speed control and the mini-map. Most tests start level
 * 2-1, change the battle or wait for a moment in it, step a frame so that the HUD catches up, and
 * then compare its text or position with values worked out from the battle itself. The last test
 * needs no engine, since the text helpers are static.
 */
#include "game/battle/BattleHud.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleSpeed.h"
#include "game/data/GameText.h"
#include "tests/game/battle/BattleFixture.h"

namespace battle_testing {
namespace {

class BattleHudTest : public BattleTest {
protected:
    BattleHud* hud() const
    {
        // Gives null without a battle or without the HUD node, so a test can assert on it before
        // use.
        return battle() ? dynamic_cast<BattleHud*>(battle()->get_ui1_layer()->getChildByName("battle_hud")) : nullptr;
    }
    // A level of three waves at seconds 5, 12 and 30, written over the fixture's chapter 2 level 1.
    void three_waves() const
    {
        ASSERT_TRUE(eng::FileUtils::createDirectory(writableDir() + "guanka"));
        ASSERT_TRUE(eng::FileUtils::writeFileAtomically(writableDir() + "guanka/levelSold2-1.json",
                                                        R"({"TimesCnt": 3, "LoadTypes": "0", "SoldInfo": [
                {"SepTime": 5, "Line": "1", "Type": "0"}, {"SepTime": 12, "Line": "2", "Type": "0"},
                {"SepTime": 30, "Line": "3", "Type": "0"}]})"));
    }
};

TEST_F(BattleHudTest, TheWaveLineCountsTheLevelsWavesAndTheSecondsToTheNext)
{
    // Written before the battle starts, because the level is read while the battle is being set
    // up.
    three_waves();
    ASSERT_NE(startBattle(2, 1, {0, 1}), nullptr);
    ASSERT_NE(hud(), nullptr);
    struct Moment {
        int second;
        const char* wave;
        const char* clock;
    };
    // The seconds must ascend, as the clock only runs forward. The countdown is the next wave's
    // second minus the current one: at 5 the first wave is out and 12 - 5 leaves 0:07, at 12 it is
    // 30 - 12, or 0:18. At 30 no wave is left to count down to.
    const Moment moments[] = {
        {0, "Wave 0/3 - next 0:05", "0:00"},  {3, "Wave 0/3 - next 0:02", "0:03"},
        {5, "Wave 1/3 - next 0:07", "0:05"},  {12, "Wave 2/3 - next 0:18", "0:12"},
        {29, "Wave 2/3 - next 0:01", "0:29"}, {30, "Wave 3/3 - the last wave is out", "0:30"},
    };
    for (const Moment& m : moments) {
        ASSERT_TRUE(stepUntil([this, &m] { return battle()->get_fight_second() >= m.second; }, 40));
        // One more frame lets the HUD rewrite its lines for the second just reached.
        stepFrames(1);
        EXPECT_EQ(hud()->get_wave_line(), m.wave) << m.second;
        EXPECT_EQ(hud()->get_clock_line(), m.clock) << m.second;
    }
}

TEST_F(BattleHudTest, BothWallsHealthStandsOnTheirBarsAsNumbers)
{
    ASSERT_NE(startBattle(2, 1, {0, 1}), nullptr);
    // Index 1 is the enemy's wall, shown on LoadingBar_459; index 0 is the player's own, shown on
    // LoadingBar_458.
    FightSold& enemy_wall = *battle()->get_fight_sold_vector()[1];
    enemy_wall.set_hp(enemy_wall.get_hp_limit() - 125);
    stepFrames(1);
    auto text_of = [this](const char* name) {
        auto* label = dynamic_cast<eng::Text*>(hud()->getChildByName(name));
        // A missing label gives a readable mismatch instead of a null dereference.
        return label ? label->getString() : std::string("<none>");
    };
    const std::string limit = std::to_string(enemy_wall.get_hp_limit());
    EXPECT_EQ(text_of("lbl_hp_LoadingBar_459"), std::to_string(enemy_wall.get_hp_limit() - 125) + " / " + limit);
    const FightSold& own_wall = *battle()->get_fight_sold_vector()[0];
    EXPECT_EQ(text_of("lbl_hp_LoadingBar_458"),
              std::to_string(own_wall.get_hp()) + " / " + std::to_string(own_wall.get_hp_limit()));
}

TEST_F(BattleHudTest, SpeedKeysScaleTheBattlesTimeAndPauseStillFreezesIt)
{
    // The chosen speed is stored outside the battle, so it is set first to give the test a known
    // start.
    BattleSpeed::store(1);
    ASSERT_NE(startBattle(2, 1, {0, 1}), nullptr);
    EXPECT_EQ(director().getTimeScale(), 1);
    pressKey(eng::KeyCode::Digit3);
    EXPECT_EQ(director().getTimeScale(), 3);
    EXPECT_EQ(BattleSpeed::stored(), 3);
    const int before = battle()->get_fight_second();
    stepSeconds(2);
    // The clock counts whole seconds, so the fractions at the two ends can hide one of the six: at
    // least 5 is asked for.
    EXPECT_GE(battle()->get_fight_second() - before, 5); // six battle seconds in two
    // The pause dialog stops everything, at any speed.
    battle()->pause_game(nullptr, eng::Widget::TouchEventType::Ended);
    const int paused_at = battle()->get_fight_second();
    stepSeconds(3);
    EXPECT_EQ(battle()->get_fight_second(), paused_at);
    pressBack(); // the pause dialog goes on with the battle
    EXPECT_FALSE(director().isPaused());
    // The button goes round 3, 1, 2; a decided battle runs at the game's own pace.
    ASSERT_TRUE(tapNode("btn_speed"));
    EXPECT_EQ(BattleSpeed::stored(), 1);
    ASSERT_TRUE(tapNode("btn_speed"));
    EXPECT_EQ(director().getTimeScale(), 2);
    battle()->set_is_lose(1);
    battle()->over();
    // Deciding the battle resets the director's scale but leaves the stored choice, 2, for the
    // next battle.
    EXPECT_EQ(director().getTimeScale(), 1);
    EXPECT_EQ(BattleSpeed::stored(), 2);
}

TEST_F(BattleHudTest, TheMiniMapFramesWhatTheScreenShowsAndATapMovesTheField)
{
    ASSERT_NE(startBattle(2, 1, {0, 1}), nullptr);
    eng::Node* frame = hud()->get_view_frame();
    ASSERT_NE(frame, nullptr);
    eng::ScrollView* field = battle()->get_maplayer_1();
    const float length = static_cast<float>(battle()->get_mini_map_lenth());
    // The two ends show that the scroll stops at the field's edges; the middle shows that a tap
    // centres the screen on the point.
    for (float x : {length, 0.0f, length / 2}) {
        hud()->jump_to_minimap_x(x);
        stepFrames(1);
        // The container moves left as the view moves right, so its negated x is the field position
        // at the screen's left edge.
        const float left = -field->getInnerContainerPosition().x;
        // The screen shows 1280 px, so a field 3200 wide can scroll by 1920.
        const float range = battle()->get_map_width() - 1280;
        if (x == length) {
            EXPECT_NEAR(left, range, 1);
        } else if (x == 0) {
            EXPECT_NEAR(left, 0, 1);
        } else {
            // The mini-map leaves the same margin out at both ends, so its middle is the field's
            // middle: on a field 3200 wide the screen is centred on 1600.
            EXPECT_NEAR(left + 640, battle()->get_map_width() / 2, 2);
        }
        // The frame's middle on the mini-map is the screen's middle on the field.
        const float start = static_cast<float>(battle()->get_sold_start_x());
        const float span = battle()->get_map_width() - 2 * start;
        const float width = frame->getChildByName("fill")->getContentSize().width;
        // The mini-map spans the field from start to width - start, hence the shift and the scale.
        // The clamp keeps the whole frame on the map: its middle comes no nearer to an end than
        // half its own width.
        const float expected = std::clamp((left + 640 - start) * length / span, width / 2, length - width / 2);
        // getPositionX is the frame's left edge, so half the width is added to reach its middle.
        EXPECT_NEAR(frame->getPositionX() + width / 2, expected, 2) << x;
    }
}

TEST(BattleHudText, MinutesAndSecondsAndFilledTexts)
{
    EXPECT_EQ(BattleHud::clock_text(0), "0:00");
    EXPECT_EQ(BattleHud::clock_text(95), "1:35");
    EXPECT_EQ(BattleHud::clock_text(600), "10:00");
    // Negative time is shown as zero. Above, 95 splits into 1 * 60 + 35.
    EXPECT_EQ(BattleHud::clock_text(-4), "0:00");
    EXPECT_EQ(GameText::fill_in("Level %d-%d", {"2", "5"}), "Level 2-5");
    EXPECT_EQ(GameText::fill_in("saved: %s", {"a%d.json"}), "saved: a%d.json"); // a filled value is not a format
    EXPECT_EQ(GameText::fill_in("no place", {"x"}), "no place");
}

} // namespace
} // namespace battle_testing
