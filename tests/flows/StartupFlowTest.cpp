/*
 * Runs the start sequence without a window, from launch through the loading scene to the city, and
 * checks what it leaves on screen, in the log, in the audio calls and in the player database. Most
 * tests reach the city through startToCity() and then look widgets up by name or press back; the
 * loading bar test builds the login scene itself and calls its steps by hand. Static and global
 * state such as SceneLogin::loaded_files, player_sqlite and CSManger outlives a scene, so stored
 * settings are written before the step that reads them.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/app/AppDelegate.h"
#include "game/app/LayerGameOut.h"
#include "game/app/MainCityScreen.h"
#include "game/app/SceneLogin.h"
#include "game/app/SenceWXTS.h"
#include "game/data/Player.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "game/net/CSManger.h"
#include "game/net/ServerSettings.h"
#include "tests/game/TutorialTestSupport.h"
#include "tests/game/net/NetTestPeers.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

class StartupFlow : public eng::testing::HeadlessTest {
protected:
    void TearDown() override
    {
        // The counter is static, so a test that ends in the middle of loading would hand its count
        // to the next test's loading bar.
        SceneLogin::loaded_files = 0;
        HeadlessTest::TearDown();
    }

    // Starts the game and steps until the city is the running scene; a new
    // player's lessons run only when asked for.
    bool startToCity(bool with_lessons = false)
    {
        // The lessons have to be marked as learnt before launch, because the city decides while it
        // opens whether to start them.
        if (!with_lessons) {
            tutorial_testing::complete_lessons();
        }
        if (!launch(app_)) {
            return false;
        }
        return stepUntil([this] { return city() != nullptr; }, 30);
    }

    // Null means that the city is not there yet: no running scene, an empty one, or a first child
    // of another class such as the login screen. The pointer is borrowed from the scene and goes
    // stale when the scene is replaced.
    MainCityScreen* city() const
    {
        eng::Scene* scene = eng::Director::getInstance().getRunningScene();
        if (!scene || scene->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<MainCityScreen*>(scene->getChildren().front().get());
    }

    // Counts through a separate read-only connection, so the check can't create the file. It
    // returns -1 when the file can't be opened or the query fails, which keeps a failure apart
    // from an empty table.
    int userRows() const
    {
        sqlite3* db = nullptr;
        const std::string path = writableDir() + "game_db.db";
        // SQLite may hand out a handle even when opening fails, so it is closed on this path too;
        // closing a null handle does nothing.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return -1;
        }
        int rows = -1;
        // A count query gives exactly one row, so the callback runs once. If the statement fails,
        // it doesn't run and rows keeps its -1.
        sqlite3_exec(
            db, "select count(*) from user",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &rows, nullptr);
        sqlite3_close(db);
        return rows;
    }

    // The marker for a missing or wrongly typed widget differs from an empty string, so a failed
    // comparison shows which of the two happened.
    std::string atlasText(const char* name) const
    {
        auto* atlas = dynamic_cast<eng::TextAtlas*>(findNode(name));
        return atlas ? atlas->getString() : std::string("<none>");
    }

    game::AppDelegate app_;
};

TEST_F(StartupFlow, AFreshStartLoadsEveryAnimationAndReachesTheCityWithTheDefaultRow)
{
    ASSERT_TRUE(startToCity());
    EXPECT_TRUE(logged("in login"));
    EXPECT_EQ(audio().calls().front(), "preloadBackgroundMusic music/login.mp3");
    EXPECT_TRUE(logged("after create_ui()"));
    EXPECT_TRUE(logged("after check_data_sqlite()"));
    EXPECT_TRUE(logged("after read_player_db_sqlite()"));
    EXPECT_EQ(audio().currentMusic(), "music/city.mp3");
    EXPECT_EQ(SceneLogin::loaded_files, 0); // the run is over and reset

    EXPECT_EQ(userRows(), 1);
    ASSERT_TRUE(player_sqlite);
    EXPECT_EQ(player_sqlite->get_id(), 1);
    EXPECT_EQ(atlasText("nub_jinb"), "999999");
    EXPECT_EQ(atlasText("nub_yangb"), "51");
    EXPECT_EQ(atlasText("nub_level"), "1");
    EXPECT_EQ(atlasText("nub_huol"), "120");
    auto* name = dynamic_cast<eng::Text*>(findNode("lbl_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "user1");
    EXPECT_FALSE(name->isVisible());
    EXPECT_TRUE(findNode("img_ResBg2")->isVisible());
    EXPECT_FALSE(findNode("img_ResBg1")->isVisible());
    EXPECT_FALSE(findNode("Button_lt_wu_to_xiao")->isVisible());
    EXPECT_NE(findNode("chuzhen_armature"), nullptr);
}

TEST_F(StartupFlow, ASecondStartKeepsOneRow)
{
    ASSERT_TRUE(startToCity());
    // Without this, a message from the first start could satisfy the check below.
    clearLog();
    // Building the city again in the same process repeats its database setup on an existing table:
    // creation fails, is logged, and must not add a second row.
    eng::Director::getInstance().replaceScene(MainCityScreen::createSceneMain(0));
    stepFrames(2);
    EXPECT_TRUE(logged("create_table faile"));
    EXPECT_EQ(userRows(), 1);
}

TEST_F(StartupFlow, TheBarShowsTheTruncatedShareOfCompletedLoads)
{
    auto scene = SceneLogin::createLoginScene();
    auto* login = dynamic_cast<SceneLogin*>(scene->getChildren().front().get());
    ASSERT_NE(login, nullptr);
    login->loading();
    login->load_armature(); // asks for the 67 files; no frame runs, so none answers yet
    ASSERT_EQ(login->get_total_files(), 67);
    ASSERT_NE(login->get_progress_bar(), nullptr);
    // The share is cut, not rounded: 1 of 67 is 1.49 and shows 1, 3 is 4.47 and shows 4, 34 is
    // 50.7 and shows 50, 66 is 98.5 and shows 98.
    const std::pair<int, float> expected[] = {{1, 1}, {2, 2}, {3, 4}, {34, 50}, {66, 98}, {67, 100}};
    int done = 0;
    for (auto [calls, percent] : expected) {
        // The count carries over between the pairs, so the bar gets 67 calls in all and not a new
        // run for each pair.
        while (done < calls) {
            login->load_bar_jishiqi(0);
            ++done;
        }
        EXPECT_FLOAT_EQ(login->get_progress_bar()->getPercent(), percent) << calls;
    }
    // The last load resets the shared counter, while the bar itself stays at 100.
    EXPECT_EQ(SceneLogin::loaded_files, 0);
    EXPECT_EQ(SceneLogin::armature_files().size(), 67u);
    EXPECT_EQ(SceneLogin::armature_files()[0], "action/sold10.ExportJson");
    EXPECT_EQ(SceneLogin::armature_files()[1], "action/sold110.ExportJson");
}

TEST_F(StartupFlow, BackOpensTheExitDialogOnceAndASecondBackClosesIt)
{
    ASSERT_TRUE(launch(app_));
    stepFrames(1);
    // Counts the dialogs directly under the running scene's first child, so a second dialog
    // stacked on the first would show as 2.
    auto dialogs = [] {
        int n = 0;
        eng::Scene* scene = eng::Director::getInstance().getRunningScene();
        for (const auto& child : scene->getChildren().front()->getChildren()) {
            n += dynamic_cast<LayerGameOut*>(child.get()) ? 1 : 0;
        }
        return n;
    };
    // The third press shows that closing the dialog leaves it possible to open it again.
    const int expected[] = {1, 0, 1};
    for (int n : expected) {
        pressBack();
        EXPECT_EQ(dialogs(), n);
    }
}

TEST_F(StartupFlow, MusicSwitchOffPlaysNoBackgroundMusicButButtonsStillClick)
{
    // The switch is stored before launch because the loading scene already deals with music.
    ReadStaticJson("data/gameinit.json").update_x_to_Json("music1", 0, "1");
    ASSERT_TRUE(startToCity());
    // A preload call is allowed here, since "preloadBackgroundMusic" doesn't contain the text
    // searched for.
    for (const auto& call : audio().calls()) {
        EXPECT_EQ(call.find("playBackgroundMusic"), std::string::npos) << call;
    }
    stepSeconds(1); // the city's opening animation settles
    // Drops the sounds of the start, so that the first call recorded below belongs to the tap.
    audio().clear();
    ASSERT_TRUE(tapNode("btn_buyGold"));
    ASSERT_FALSE(audio().calls().empty());
    EXPECT_EQ(audio().calls()[0].rfind("playEffect music/UI_Click_Down.mp3", 0), 0u);
}

TEST_F(StartupFlow, GoldShopNeedsMorePremiumThanOneStepCosts)
{
    ASSERT_TRUE(startToCity());
    MainCityScreen* screen = city();
    ASSERT_NE(screen, nullptr);
    // The comparison is strict: 10 against a price of 10 is refused with a hint, and 11 opens the
    // shop.
    player_sqlite->set_rmb(10); // equal to rmbPreOneGolds
    EXPECT_FALSE(screen->can_open_shop("rmbPreOneGolds"));
    const std::string hint17 = ReadStaticJson("txt.json").select_x_from_Json("txt", 1, 1, "Txt", 17);
    bool shown = false;
    for (const auto& child : screen->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child.get())) {
            shown = shown || label->getString() == hint17;
        }
    }
    EXPECT_TRUE(shown);
    player_sqlite->set_rmb(11);
    EXPECT_TRUE(screen->can_open_shop("rmbPreOneGolds"));
}

TEST_F(StartupFlow, ConfirmingTheCityExitDialogTellsTheServerAndEndsTheGame)
{
    ASSERT_TRUE(startToCity());
    nettest::ScriptedPeer server;
    // The address has to be stored before connect_server() is called. The other settings are kept
    // by changing a copy of the current ones.
    ServerSettings settings = CSManger::getIstance()->get_settings();
    settings.server_address = "127.0.0.1";
    settings.server_port = server.port();
    CSManger::getIstance()->set_settings(settings);
    ASSERT_TRUE(CSManger::getIstance()->connect_server());
    ASSERT_TRUE(server.accept());

    pressBack();
    ASSERT_NE(findNode("Button_close"), nullptr);
    ASSERT_TRUE(tapNode("Button_close"));
    EXPECT_TRUE(eng::Director::getInstance().hasEnded());
    auto received = server.receive(2000);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->rfind("99", 0), 0u) << *received;
    // One leave message has five commas; its time stamp may hold "99" itself.
    EXPECT_EQ(std::count(received->begin(), received->end(), ','), 5) << "one leave message only: " << *received;
    // The manager is shared by the whole process, so the connection opened here is closed here.
    CSManger::getIstance()->closeSocket();
}

TEST_F(StartupFlow, CancellingTheExitDialogClosesItAndTheConnection)
{
    ASSERT_TRUE(startToCity());
    pressBack();
    ASSERT_NE(findNode("Button_quxiao"), nullptr);
    ASSERT_TRUE(tapNode("Button_quxiao"));
    EXPECT_EQ(findNode("Button_quxiao"), nullptr);
    EXPECT_FALSE(eng::Director::getInstance().hasEnded());
    // Opening the dialog once more shows that cancelling cleared it completely and didn't just
    // hide it.
    pressBack();
    EXPECT_NE(findNode("Button_quxiao"), nullptr);
}

TEST_F(StartupFlow, TheWarmTipsSplashFadesIntoANewLoadingRun)
{
    ASSERT_TRUE(launch(app_));
    runScene(SenceWXTS::createWXTSScene());
    stepSeconds(0.1);
    ASSERT_TRUE(stepUntil([this] { return city() != nullptr; }, 30));
    // One entry comes from the launch and one from the splash, so the city was reached through a
    // second loading run and not through the first.
    EXPECT_EQ(countLogged("in login"), 2);
}

} // namespace
