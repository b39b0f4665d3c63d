/*
 * Checks that Back closes one layer at a time, that a faster battle ends like a slow one, that a
 * seed fixes a run, and that a saved battle plays back to its recorded line. The comparisons play
 * once, keep the result lines, call TearDown and SetUp for a fresh save, play again and compare.
 * Whatever the second run needs from the first must therefore be copied out before the reset. The
 * last test covers the replay's JSON alone, without starting the game.
 */
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/LayerGameOut.h"
#include "game/app/LayerTouXiang.h"
#include "game/app/MainCityScreen.h"
#include "game/app/ReplayPlayer.h"
#include "game/app/SceneLogin.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/battle/BattleReplay.h"
#include "game/battle/BattleSpeed.h"
#include "game/battle/FightScene.h"
#include "game/battle/LayerPause.h"
#include "game/battle/ReplayRecorder.h"
#include "game/city/LayerJunDui.h"
#include "game/city/LayerLiaoTian.h"
#include "game/city/LayerYinXionTa.h"
#include "game/data/MySelfFunction.h"
#include "game/data/SqliteData.h"
#include "game/net/LayerRegistered.h"
#include "game/prepare/FightPeiZhiLayer.h"
#include "game/prepare/LayerBuyTouFW.h"
#include "tests/flows/BattleFixtureFlow.h"
#include "tests/game/TutorialTestSupport.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

// How play feels through the whole game: Back, the battle speed, seeds and replays.
class FeelFlow : public flows::BattleFixtureFlow {
protected:
    // Walks the running scene depth first, a parent before its children, and keeps the first node
    // that is a T or derived from it. Null means that no such layer is open, which is how the
    // tests see that Back has closed one.
    template <typename T> T* first_of() const
    {
        T* found = nullptr;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            for (const auto& child : n->getChildren()) {
                if (!found) {
                    found = dynamic_cast<T*>(child.get());
                }
                walk(child.get());
            }
        };
        if (eng::Scene* scene = director().getRunningScene()) {
            walk(scene);
        }
        return found;
    }

    // Opens the map and the loadout of level k (the button's number).
    FightScene* open_loadout(int k)
    {
        // Starts from the city with the map closed, because it opens the map itself. A button that
        // cannot be tapped or a screen other than the FightScene gives null.
        if (!tapNode("btn_chuzheng") || !tapNode("btn_" + std::to_string(k))) {
            return nullptr;
        }
        stepFrames(2);
        return dynamic_cast<FightScene*>(root());
    }
};

TEST_F(FeelFlow, BackClosesWhatIsOnTopScreenByScreen)
{
    ASSERT_TRUE(startToCity());
    // Puts the frontier at level 3, so that level 2, which is opened further down, is already
    // unlocked.
    SqliteData().update_x("guanka", "3", 0, 2, 1, "user");

    // The campaign map closes first, then the city asks to quit, and a second Back closes the question.
    ASSERT_TRUE(tapNode("btn_chuzheng"));
    ASSERT_NE(findNode("xuan_guan_ui"), nullptr);
    pressBack();
    EXPECT_EQ(findNode("xuan_guan_ui"), nullptr);
    EXPECT_EQ(first_of<LayerGameOut>(), nullptr);
    pressBack();
    EXPECT_NE(first_of<LayerGameOut>(), nullptr);
    pressBack();
    EXPECT_EQ(first_of<LayerGameOut>(), nullptr);

    // The army closes before the city asks anything.
    ASSERT_TRUE(tapNode("btn_KuangQu"));
    ASSERT_NE(first_of<LayerJunDui>(), nullptr);
    pressBack();
    EXPECT_EQ(first_of<LayerJunDui>(), nullptr);
    EXPECT_EQ(first_of<LayerGameOut>(), nullptr);

    // So do the hero tower and the profile.
    ASSERT_TRUE(tapNode("btn_JingJC"));
    ASSERT_NE(first_of<LayerYinXionTa>(), nullptr);
    pressBack();
    // This layer and those below are looked for one frame after Back, while the map and the army
    // above have to be gone at once.
    stepFrames(1);
    EXPECT_EQ(first_of<LayerYinXionTa>(), nullptr);
    ASSERT_TRUE(tapNode("Button_zhugongk"));
    ASSERT_NE(first_of<LayerTouXiang>(), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(first_of<LayerTouXiang>(), nullptr);
    EXPECT_EQ(first_of<LayerGameOut>(), nullptr);

    // And the chat and the sign-up, which open without a server.
    ASSERT_TRUE(tapNode("Button_lt"));
    ASSERT_NE(first_of<LayerLiaoTian>(), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(first_of<LayerLiaoTian>(), nullptr);
    ASSERT_TRUE(tapNode("btn_signup"));
    ASSERT_NE(first_of<LayerRegistered>(), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(first_of<LayerRegistered>(), nullptr);
    EXPECT_EQ(first_of<LayerGameOut>(), nullptr);

    // The slot purchase closes before the loadout; the loadout goes back to the city with the map open.
    ASSERT_NE(open_loadout(2), nullptr);
    ASSERT_TRUE(tapNode("lock_button5"));
    ASSERT_NE(first_of<LayerBuyTouFW>(), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(first_of<LayerBuyTouFW>(), nullptr);
    ASSERT_NE(first_of<FightPeiZhiLayer>(), nullptr);
    pressBack();
    stepFrames(2);
    ASSERT_NE(dynamic_cast<MainCityScreen*>(root()), nullptr);
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);

    // In battle Back pauses; on the pause dialog it goes on; once decided it leaves for the map.
    pressBack();
    FightScene* battle = open_loadout(2);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(tapNode("sold_button0"));
    ASSERT_TRUE(tapNode("sold_button1"));
    ASSERT_TRUE(tapNode("btn_Fight1"));
    ASSERT_TRUE(battle->get_clocks_running());
    pressBack();
    EXPECT_TRUE(director().isPaused());
    EXPECT_NE(first_of<LayerPause>(), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(first_of<LayerPause>(), nullptr);
    // The loss is set by hand, so that Back on a decided battle can be tried without playing to
    // the end. The result has to be set before over() closes the battle with it.
    battle->set_is_lose(1);
    battle->over();
    pressBack();
    stepFrames(2);
    ASSERT_NE(dynamic_cast<MainCityScreen*>(root()), nullptr);
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);
    // The speed of a battle must not stay behind in the city.
    EXPECT_EQ(director().getTimeScale(), 1);
}

TEST_F(FeelFlow, ThreeTimesTheSpeedPlaysTheSameBattlesInAThirdOfTheFrames)
{
    // Stored before the launch, so that the first battle already runs at this speed.
    BattleSpeed::store(3);
    std::vector<std::string> lines;
    game::AutoPlayer player(3, [&lines](const std::string& line) {
        // Real time differs between runs, so it is cut out before lines are compared: "wall_ms 152
        // waves 4" becomes "waves 4", and the fight's own seconds stay in.
        lines.push_back(std::regex_replace(line, std::regex(" wall_ms [0-9]+"), ""));
    });
    player.start();
    ASSERT_TRUE(launch(app));
    EXPECT_FALSE(stepUntil([] { return false; }, 300));
    ASSERT_EQ(lines.size(), 3u);
    // Kept now, because the second run fills the same vector and needs a frame count of its own.
    const auto frames_fast = director().frameCount();
    const std::vector<std::string> fast = lines;
    EXPECT_EQ(BattleSpeed::stored(), 3);
    EXPECT_EQ(director().getTimeScale(), 1); // only battles run fast

    // The same run at normal speed, from a fresh save.
    TearDown();
    SetUp();
    BattleSpeed::store(1);
    lines.clear();
    game::AutoPlayer again(3, [&lines](const std::string& line) {
        lines.push_back(std::regex_replace(line, std::regex(" wall_ms [0-9]+"), ""));
    });
    again.start();
    game::AppDelegate app2;
    ASSERT_TRUE(launch(app2));
    EXPECT_FALSE(stepUntil([] { return false; }, 600));
    EXPECT_EQ(lines, fast);
    // Asks for less than half and not for a third, since only the battles run faster. If 900 of
    // 1000 frames were battle, the fast run would take 300 + 100 = 400, and 800 is still below
    // 1000.
    EXPECT_LT(frames_fast * 2, director().frameCount());
}

} // namespace

namespace {

TEST_F(FeelFlow, TwoRunsWithTheSameSeedPrintTheSameLines)
{
    // Levels 1-7 and 1-8 of the shipped campaign have the enemy commander, whose draws the seed pins.
    auto run = [this](long long seed) {
        TearDown();
        SetUp();
        // Replaces the fixture's small levels with the shipped ones. This comes before the save is
        // prepared and the game launched, so that both work with the same content.
        director().getFileUtils().setSearchPaths({assetsDir()});
        SqliteData().check_db();
        // Starts the run at 1-7, so the two battles asked for are 1-7 and 1-8.
        SqliteData().update_x("guanka", "7", 0, 2, 1, "user");
        // The draws are pinned before the player starts, so that none is made unpinned, and
        // released after the run, because the pin is shared by the whole process and would reach
        // into later tests.
        MySelfFunction::pin_draws(seed);
        std::vector<std::string> lines;
        game::AutoPlayer player(2, [&lines](const std::string& line) {
            lines.push_back(std::regex_replace(line, std::regex(" wall_ms [0-9]+"), ""));
        });
        player.start();
        game::AppDelegate fresh;
        EXPECT_TRUE(launch(fresh));
        stepUntil([] { return false; }, 900);
        MySelfFunction::unpin_draws();
        return lines;
    };
    const auto first = run(5);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first.front().find("level 1-7"), std::string::npos) << first.front();
    // Had the commander placed nothing, equal lines would say little about its draws.
    EXPECT_EQ(first.front().find("commander 0"), std::string::npos) << first.front(); // it did act
    EXPECT_EQ(run(5), first);
}

TEST_F(FeelFlow, ABattleSavedFromTheResultPlaysBackToTheSameLine)
{
    ASSERT_TRUE(startToCity());
    FightScene* battle = open_loadout(1);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(tapNode("sold_button0"));
    ASSERT_TRUE(tapNode("sold_button1"));
    ASSERT_TRUE(tapNode("btn_Fight1"));
    stepFrames(8);
    drag({180, 50}, {400, 300}, 6);
    stepSeconds(1);
    drag({270, 50}, {600, 420}, 6); // a second card, on another lane
    ASSERT_TRUE(stepUntil([battle] { return battle->get_is_win_lose(); }, 120));
    stepFrames(2);
    ASSERT_TRUE(tapNode("btn_result_replay"));
    stepFrames(1);
    ASSERT_EQ(root(), battle); // saving stays on the result
    ASSERT_NE(ReplayRecorder::last(), nullptr);
    const std::string recorded = ReplayRecorder::last()->result_line();
    // Two drags of six steps each: 14 asks for seven events a drag on average, so a recording that
    // lost the moves between press and release would fail.
    EXPECT_GE(ReplayRecorder::last()->events.size(), 14u);
    const auto saved = std::filesystem::path(writableDir()) / "replays" / "replay-1-1-1.json";
    ASSERT_TRUE(std::filesystem::exists(saved));
    // The copy lies outside the writable directory, because each pass of the loop below starts
    // with a new save. The process number keeps test programs running side by side from sharing
    // one file.
    const auto kept = std::filesystem::temp_directory_path() / ("lb_replay_" + std::to_string(::getpid()) + ".json");
    std::filesystem::copy_file(saved, kept, std::filesystem::copy_options::overwrite_existing);

    // Played on a new save, to the same line; without its touches it is another battle; recorded
    // with other content it is not played at all.
    enum class Variant { AsSaved, NoTouches, OtherContent };
    for (Variant variant : {Variant::AsSaved, Variant::NoTouches, Variant::OtherContent}) {
        TearDown();
        SetUp();
        std::string text;
        {
            // Each variant starts from the untouched copy, so that the change made for one does
            // not reach the next.
            std::ifstream in(kept);
            std::stringstream whole;
            whole << in.rdbuf();
            text = whole.str();
        }
        const auto played = std::filesystem::path(writableDir()) / "played.json";
        if (variant == Variant::NoTouches) {
            // Events are arrays within an array, so the first "]]," closes the list:
            // "events":[[0,0,0,180,50],[12,2,0,400,300]], becomes "events":[],. The lazy match
            // keeps the rest of the file.
            text = std::regex_replace(text, std::regex("\"events\":\\[.*?\\]\\],"), "\"events\":[],");
        } else if (variant == Variant::OtherContent) {
            // The file stays well formed, so start() accepts it and the refusal comes later, in
            // the reported line.
            text =
                std::regex_replace(text, std::regex("\"content\":\"[0-9a-f]+\""), "\"content\":\"0123456789abcdef\"");
        }
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the player opens it.
        std::ofstream(played) << text;
        std::vector<std::string> lines;
        ReplayPlayer player(played.string(), [&lines](const std::string& line) { lines.push_back(line); });
        ASSERT_TRUE(player.start());
        game::AppDelegate again;
        ASSERT_TRUE(launch(again));
        // All three variants finish and report exactly one line, even the one that is refused.
        EXPECT_TRUE(stepUntil([&player] { return player.finished(); }, 400));
        ASSERT_EQ(lines.size(), 1u);
        switch (variant) {
        case Variant::AsSaved:
            EXPECT_TRUE(player.matched()) << lines[0];
            EXPECT_EQ(lines[0], recorded + " as recorded");
            break;
        case Variant::NoTouches:
            EXPECT_FALSE(player.matched()) << lines[0];
            // A mismatch names the recorded line beside the new one, so both results can be read
            // from the message.
            EXPECT_NE(lines[0].find("but recorded " + recorded), std::string::npos) << lines[0];
            break;
        case Variant::OtherContent:
            EXPECT_FALSE(player.matched());
            EXPECT_NE(lines[0].find("other game content"), std::string::npos) << lines[0];
            EXPECT_EQ(dynamic_cast<FightScene*>(root()), nullptr); // nothing else was played
            break;
        }
    }
    // The copy is no part of the fixture's directories, so the test removes it itself.
    std::filesystem::remove(kept);
}

TEST(BattleReplayFile, ReadsWhatItWritesAndRefusesWhatIsNoReplay)
{
    BattleReplay replay;
    replay.content = "00ff";
    replay.chapter = 1;
    replay.level = 7;
    replay.loadout = {"301,25,402", "1,1,2", "999", "0"};
    replay.seed = 42;
    // The repeated 5 has to survive, since draws are a sequence in which order and duplicates
    // count.
    replay.draws = {5, 5, 6};
    // Steps rise from 0 to 12, as the reader demands, and 400.5 shows whether fractions of a
    // position are kept.
    replay.events = {{0, BattleReplay::Kind::Down, 0, 180, 50}, {12, BattleReplay::Kind::Up, 0, 400.5f, 300}};
    replay.lessons_done = {0, 2};
    replay.decided = true;
    replay.won = true;
    replay.fight_second = 95;
    replay.steps = 5800;
    BattleReplay back;
    std::string error;
    ASSERT_TRUE(BattleReplay::from_json(replay.to_json(), back, error)) << error;
    // Comparing the two texts covers every field that is written, without an equality operator on
    // the replay.
    EXPECT_EQ(back.to_json(), replay.to_json());
    EXPECT_EQ(back.result_line(), "replay: level 1-7 win fight_second 95");

    // The cases go from text that is no JSON, through JSON of the wrong shape, format or missing
    // fields, to complete files with a single value out of order or range.
    const char* broken[] = {
        "",
        "[]",
        "{\"format\":2}",
        "{\"format\":1}",
        "not json at all",
        // events going back in time
        "{\"format\":1,\"content\":\"a\",\"chapter\":1,\"level\":1,\"loadout\":{},\"draws\":[],"
        "\"events\":[[5,0,0,1,1],[4,2,0,1,1]],\"result\":{}}",
        // a level that does not exist
        "{\"format\":1,\"content\":\"a\",\"chapter\":1,\"level\":15,\"loadout\":{},\"draws\":[],\"events\":[],"
        "\"result\":{}}",
    };
    for (const char* text : broken) {
        EXPECT_FALSE(BattleReplay::from_json(text, back, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
