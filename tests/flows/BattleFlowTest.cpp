/*
 * Plays whole battles from the city screen on the fixture levels and checks the progress and the
 * report they leave behind. One test goes by touches through the map and the loadout to a won
 * battle and back. The other two give the game to an AutoPlayer, started before the launch, and
 * read the lines it passes to its callback once the run is over.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/MainCityScreen.h"
#include "game/app/SceneLogin.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/battle/FightScene.h"
#include "game/data/SqliteData.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "tests/flows/BattleFixtureFlow.h"
#include "tests/game/TutorialTestSupport.h"

#include <fstream>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Battles reached from the city, by touches and by the scripted player.
class BattleFlow : public flows::BattleFixtureFlow {
protected:
    // Asks a new SqliteData on each call, so a test compares what the save holds and not what a
    // screen still shows.
    std::string column(const char* name) const { return SqliteData().select_x(name, 1, "user"); }
};

TEST_F(BattleFlow, FromTheCityThroughABattleWonAndBackWithTheFrontierMovedOn)
{
    ASSERT_TRUE(startToCity());
    ASSERT_TRUE(tapNode("btn_chuzheng"));
    ASSERT_NE(findNode("xuan_guan_ui"), nullptr);
    ASSERT_TRUE(tapNode("btn_1"));
    stepFrames(2);
    // The loadout already belongs to the FightScene, so the pointer taken before btn_Fight1 serves
    // for the battle as well.
    auto* battle = dynamic_cast<FightScene*>(root());
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(tapNode("sold_button0"));
    ASSERT_TRUE(tapNode("sold_button1"));
    ASSERT_TRUE(tapNode("btn_Fight1"));
    ASSERT_TRUE(battle->get_clocks_running());
    stepFrames(8);
    // Level 1-1: every card is ready at once.
    drag({180, 50}, {400, 300}, 6);
    // get_is_win_lose only tells that the battle is decided; get_is_lose tells which way, with 0
    // for a win.
    ASSERT_TRUE(stepUntil([battle] { return battle->get_is_win_lose(); }, 60));
    EXPECT_EQ(battle->get_is_lose(), 0);
    // Read before the result is left: the win has to be in the save as soon as the battle is
    // decided.
    EXPECT_EQ(column("guanka"), "2");
    tap({5, 795});
    stepFrames(2);
    ASSERT_NE(dynamic_cast<MainCityScreen*>(root()), nullptr);
    ASSERT_NE(findNode("xuan_guan_ui"), nullptr);
    auto* next = dynamic_cast<eng::Widget*>(findNode("btn_2"));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isEnabled());
}

TEST_F(BattleFlow, TheScriptedPlayerPlaysLevelsInOrderAndEndsTheGame)
{
    std::vector<std::string> lines;
    game::AutoPlayer player(3, [&lines](const std::string& line) { lines.push_back(line); });
    player.start();
    ASSERT_TRUE(launch(app));
    // The predicate never holds, so this only lets the run go on and false is the expected answer;
    // hasEnded shows that the player finished.
    EXPECT_FALSE(stepUntil([] { return false; }, 300));
    EXPECT_TRUE(director().hasEnded());
    ASSERT_EQ(lines.size(), 3u);
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(lines[0].rfind("autoplay: level 1-1 win fight_second ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("autoplay: level 1-2 win fight_second ", 0), 0u) << lines[1];
    // The fixture's third level sends an army that cannot be held.
    EXPECT_EQ(lines[2].rfind("autoplay: level 1-3 lose fight_second ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" wall_ms "), std::string::npos);
    // Enemy units placed by the waves and by the commander, which places none in levels 1 to 3.
    for (const std::string& line : lines) {
        EXPECT_NE(line.find(" waves "), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with(" commander 0")) << line;
    }
    const size_t waves = lines[2].find(" waves ");
    ASSERT_NE(waves, std::string::npos);
    // " waves " is seven characters long, so atoi starts at the number and stops at the space
    // after it: " waves 12 commander 0" gives 12.
    EXPECT_GT(std::atoi(lines[2].c_str() + waves + 7), 0) << "the army that won 1-3 came with its waves";
    EXPECT_EQ(player.battles_won(), 2);
    // Two wins move the frontier from 1 to 3, and the lost battle leaves it there.
    EXPECT_EQ(column("guanka"), "3");
}

TEST_F(BattleFlow, TheBalanceReportCountsLevelsAndEndsAtTheSecondLossOfOne)
{
    std::vector<std::string> lines;
    game::AutoPlayer player(3, [&lines](const std::string& line) { lines.push_back(line); });
    const std::string csv = writableDir() + "report.csv";
    ASSERT_TRUE(player.write_report(csv));
    // Counted per level, the 3 no longer limits the run as a whole: four battles are reported
    // below.
    player.set_per_level(true);
    player.start();
    ASSERT_TRUE(launch(app));
    EXPECT_FALSE(stepUntil([] { return false; }, 400));
    EXPECT_TRUE(director().hasEnded());
    // 1-1 and 1-2 won; the fixture's 1-3 cannot be held: played once more, then the run ends.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].rfind("autoplay: level 1-3 lose ", 0), 0u) << lines[3];
    std::ifstream in(csv);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);) {
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], game::BalanceReport::kHeader);
    EXPECT_EQ(rows[1].rfind("1-1,1,1,1,1,win,", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("1-2,1,2,2,1,win,", 0), 0u) << rows[2];
    // The fifth field tells the two battles of 1-3 apart, 1 for the first try and 2 for the
    // repeat.
    EXPECT_EQ(rows[3].rfind("1-3,1,3,3,1,lose,", 0), 0u) << rows[3];
    EXPECT_EQ(rows[4].rfind("1-3,1,3,3,2,lose,", 0), 0u) << rows[4];
    // columns: ..., result, fight_seconds, wall_hp_left, wall_hp_limit, ...: a lost battle leaves no wall
    std::vector<std::string> fields;
    // Splits at each comma and keeps empty fields, so "a,,b" gives three. For the last field comma
    // is npos, substr takes the rest and the loop ends.
    for (size_t start = 0, comma = 0; comma != std::string::npos; start = comma + 1) {
        comma = rows[4].find(',', start);
        fields.push_back(rows[4].substr(start, comma == std::string::npos ? comma : comma - start));
    }
    ASSERT_EQ(fields.size(), 13u);
    EXPECT_EQ(fields[7], "0");
    EXPECT_NE(fields[8], "0");
}

} // namespace
