/*
 * Works the city's shops, the hero tower and the profile by touches while a server thread answers
 * on loopback, then checks that the results outlive a restart, or that bad answers leave the save
 * as it was. startServer points the shared CSManger at a new server's port and comes before
 * startToCity. tapAndWait then taps and runs frames in step with real time until the answer shows
 * on the screen. Amounts are compared as text, with the counters on the screen and with the user
 * table.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "game/app/AppDelegate.h"
#include "game/app/MainCityScreen.h"
#include "game/app/SceneLogin.h"
#include "game/data/Player.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "game/net/CSManger.h"
#include "game/net/LayerLoginAgain.h"
#include "game/net/ServerSettings.h"
#include "tests/game/TutorialTestSupport.h"
#include "tests/game/net/NetTestPeers.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

// A player in the city against the reference server on loopback, by touches.
class CityScreensFlow : public eng::testing::HeadlessTest {
protected:
    void TearDown() override
    {
        // The CSManger instance and the loaded_files counter outlive the test, so both are put
        // back for the next one. The client lets go of the connection before the server it talks
        // to is destroyed.
        CSManger::getIstance()->closeSocket();
        CSManger::getIstance()->set_is_connect(false);
        CSManger::getIstance()->set_settings(ServerSettings::current());
        SceneLogin::loaded_files = 0;
        server.reset();
        HeadlessTest::TearDown();
    }

    // A test can alter the options through change before the server's thread starts. A second call
    // in the same test replaces the server and moves the client to the new one.
    void startServer(const std::function<void(lbserver::ServerOptions&)>& change = {})
    {
        auto options = nettest::ServerThread::testOptions(dir.path("server.db"));
        if (change) {
            change(options);
        }
        server = std::make_unique<nettest::ServerThread>(options);
        ASSERT_TRUE(server->ok()) << server->error();
        ServerSettings settings;
        // The port is known only once the server runs, so the client's settings are made after it.
        settings.server_port = server->port();
        settings.connect_timeout_ms = 500;
        CSManger::getIstance()->closeSocket();
        CSManger::getIstance()->set_is_connect(false);
        CSManger::getIstance()->set_settings(settings);
    }

    bool startToCity()
    {
        // Done before the launch, so that no lesson stands in the way of the first taps.
        tutorial_testing::complete_lessons();
        // A player who has answered the start's sign-up offer before.
        ReadStaticJson("data/nicai.json").update_x_to_Json("offered", 0, "1");
        app = std::make_unique<game::AppDelegate>();
        return launch(*app) && stepUntil([this] { return city() != nullptr; }, 30);
    }

    MainCityScreen* city() const
    {
        // Looked up from the running scene on each call, since a pointer kept from before a scene
        // change would dangle. Null means that there is no scene, that it is empty, or that
        // another screen is its first child.
        eng::Scene* scene = eng::Director::getInstance().getRunningScene();
        if (!scene || scene->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<MainCityScreen*>(scene->getChildren().front().get());
    }

    // Frames no faster than real time, so that the server's answers arrive
    // between them and a waiting overlay's clock runs no faster than a
    // player's, however slow the machine is.
    bool runUntil(const std::function<bool()>& done)
    {
        using Clock = std::chrono::steady_clock;
        // The limit is real time on a clock that never jumps, so a missing answer fails the test
        // after a minute.
        const auto give_up = Clock::now() + std::chrono::seconds(60);
        auto last = Clock::now();
        while (!done() && Clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = Clock::now();
            // A frame advances the game by the time really passed, at most a sixtieth of a second:
            // after a pause of 50 ms the game moves on by about 17 ms. It can fall behind real
            // time but not run ahead of it.
            stepFrame(std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 60.0f));
            last = now;
        }
        // Asked once more, so that an answer handled in the last frame before the limit still
        // counts.
        return done();
    }

    bool tapAndWait(const std::string& name, const std::function<bool()>& done)
    {
        return tapNode(name) && runUntil(done);
    }

    std::string counter(const char* name) const
    {
        auto* atlas = dynamic_cast<eng::TextAtlas*>(findNode(name));
        // A missing counter gives a text that equals no amount, so a comparison fails with a
        // readable message and a wait simply goes on.
        return atlas ? atlas->getString() : "<none>";
    }

    std::string row(const char* column) const { return SqliteData().select_x(column, 1, "user"); }

    // LB_SCREENSHOT_DIR=<folder> keeps a picture of each screen.
    void screenshot(const std::string& name)
    {
        if (const char* dir = std::getenv("LB_SCREENSHOT_DIR"); dir && *dir) {
            platform().saveScreenshot(std::string(dir) + "/" + name + ".png");
        }
    }

    nettest::TempDir dir;
    std::unique_ptr<nettest::ServerThread> server;
    std::unique_ptr<game::AppDelegate> app;
};

TEST_F(CityScreensFlow, EveryExchangeIsStillThereAfterARestart)
{
    startServer();
    ASSERT_TRUE(startToCity());
    stepSeconds(1.5);
    screenshot("city");

    // Two lots of gold: 20000 gold for 20 gems.
    ASSERT_TRUE(tapAndWait("btn_buyGold", [this] { return findNode("Slider_golds") != nullptr; }));
    ASSERT_TRUE(tapNode("Button_jiaYiWan"));
    screenshot("shop_gold");
    // The slider is gone only when the shop has closed, and that is the sign that the exchange has
    // been answered.
    ASSERT_TRUE(tapAndWait("Button_ok", [this] { return findNode("Slider_golds") == nullptr; }));
    // A new player has 999999 gold and 51 gems: 999999 + 20000 = 1019999, and 51 - 20 = 31.
    EXPECT_EQ(counter("nub_jinb"), "1019999");
    EXPECT_EQ(counter("nub_yangb"), "31");

    // One lot of stamina: 60 for 10 gems.
    ASSERT_TRUE(tapAndWait("btn_buyhuoli", [this] { return findNode("Slider_huoli") != nullptr; }));
    screenshot("shop_huoli");
    ASSERT_TRUE(tapAndWait("Button_ok", [this] { return findNode("Slider_huoli") == nullptr; }));
    EXPECT_EQ(counter("nub_huol"), "180");

    // A top-up of the first offer, credited by the server's push.
    ASSERT_TRUE(tapAndWait("btn_BuyYB", [this] { return findNode("buy_button_0") != nullptr; }));
    screenshot("shop_gems");
    // The 10 gems for stamina left 31 - 10 = 21, and the first offer adds 60, which makes 81.
    ASSERT_TRUE(tapAndWait("buy_button_0", [this] { return counter("nub_yangb") == "81"; }));
    ASSERT_TRUE(tapNode("button_close"));

    // The first hero for seven more days, paid in gold.
    ASSERT_TRUE(tapNode("btn_JingJC"));
    stepFrames(2);
    screenshot("hero_tower");
    ASSERT_TRUE(tapNode("Button_qianyue"));
    screenshot("hero_contract");
    ASSERT_TRUE(tapAndWait("Button_ok", [this] { return findNode("Slider_day") == nullptr; }));
    auto* days = dynamic_cast<eng::Text*>(findNode("Label_qianyue"));
    ASSERT_NE(days, nullptr);
    // The seven days the hero had and the seven just bought.
    EXPECT_EQ(days->getString(), "14 days left");
    ASSERT_TRUE(tapNode("btn_close"));

    // A new name, paid in gems.
    ASSERT_TRUE(tapNode("Button_zhugongk"));
    ASSERT_TRUE(tapNode("Button_modifyName"));
    stepSeconds(0.5);
    ASSERT_TRUE(tapAndWait("Button_radom_name", [this] {
        auto* field = dynamic_cast<eng::TextField*>(findNode("TextField_18"));
        return field && !field->getString().empty();
    }));
    screenshot("profile_name");
    // The random name only shows that the button fills the field; a fixed one replaces it so that
    // the checks after the restart know what to expect.
    dynamic_cast<eng::TextField*>(findNode("TextField_18"))->setString("Rin");
    ASSERT_TRUE(tapAndWait("Button_ok_name", [this] { return findNode("TextField_18") == nullptr; }));
    // The new name costs 10 of the 81 gems.
    EXPECT_EQ(counter("nub_yangb"), "71");

    // Another picture, and the music off.
    ASSERT_TRUE(tapNode("Button_zhugongk"));
    ASSERT_TRUE(tapNode("Button_modifyTouxiang"));
    ASSERT_TRUE(tapNode("touXiang_4"));
    stepSeconds(0.5);
    screenshot("profile_picture");
    ASSERT_TRUE(tapNode("Button_ok_touXiang"));
    ASSERT_TRUE(tapNode("Button_bgMusic_off"));
    EXPECT_EQ(audio().calls().back().rfind("stopBackgroundMusic", 0), 0u);
    ASSERT_TRUE(tapNode("Button_close"));
    // The connection is cut next, so the test first waits until this request stands in the
    // server's log.
    EXPECT_TRUE(runUntil([this] { return server->logged("request: 22"); }));

    // The game starts again on the same writable directory.
    CSManger::getIstance()->closeSocket();
    CSManger::getIstance()->set_is_connect(false);
    // The player held in memory is dropped along with the connection and the engine, so what the
    // city shows next has to be loaded again.
    player_sqlite.reset();
    restartEngine();
    ASSERT_TRUE(startToCity());
    stepSeconds(1.5);
    screenshot("city_after_restart");
    // 1019999 less 14000 for the seven days of the hero, which is 2000 gold a day.
    EXPECT_EQ(counter("nub_jinb"), "1005999");
    EXPECT_EQ(counter("nub_yangb"), "71");
    EXPECT_EQ(counter("nub_huol"), "180");
    // One number of days per hero: only the first was extended, from 7 to 14.
    EXPECT_EQ(row("heroDay"), "14,7,7");
    EXPECT_EQ(row("name"), "Rin");
    ASSERT_TRUE(player_sqlite);
    EXPECT_EQ(player_sqlite->get_name(), "Rin");
    EXPECT_EQ(player_sqlite->get_touxiang_id(), 4);
    auto* avatar = dynamic_cast<eng::ImageView*>(findNode("Image_touxiang"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->getFile(), "TouXiang/touXiang4.png");
    // The off button tapped before the restart is stored as "1".
    EXPECT_EQ(ReadStaticJson("data/gameinit.json").select_x_from_Json("music1", 0), "1");
    // Silence passes, and so does the login's track; any other track means that the city started
    // music although it is switched off.
    EXPECT_TRUE(audio().currentMusic().empty() || audio().currentMusic() == "music/login.mp3")
        << "the city plays no music: " << audio().currentMusic();
    ASSERT_TRUE(tapNode("btn_JingJC"));
    stepFrames(2);
    EXPECT_EQ(dynamic_cast<eng::Text*>(findNode("Label_qianyue"))->getString(), "14 days left");
}

TEST_F(CityScreensFlow, AServerThatMisbehavesNeverChangesWhatThePlayerHas)
{
    // Answers cut down to their type and number: the shop says so and closes.
    startServer([](lbserver::ServerOptions& o) { o.malformed = true; });
    ASSERT_TRUE(startToCity());
    ASSERT_TRUE(tapAndWait("btn_buyGold", [this] { return server->logged("request: 09"); }));
    // The request is in the server's log before its answer is handled, so the client's own message
    // is waited for separately.
    ASSERT_TRUE(runUntil([this] { return logged("ui/BuyGold.json: unreadable reply"); }));
    EXPECT_EQ(findNode("Slider_golds"), nullptr);

    // Answers that never come: the waiting overlay times out and offers to log in again.
    startServer([](lbserver::ServerOptions& o) { o.drop_every = 1; });
    ASSERT_TRUE(tapNode("Button_zhugongk"));
    ASSERT_TRUE(tapNode("Button_modifyName"));
    dynamic_cast<eng::TextField*>(findNode("TextField_18"))->setString("Rin");
    ASSERT_TRUE(tapNode("Button_ok_name"));
    // Steps straight through game time instead of using runUntil, because no answer will come and
    // only the overlay's clock has to run out.
    stepSeconds(18.5);
    EXPECT_NE(findNode("Button_ok"), nullptr);
    bool shown = false;
    // Searches the whole tree, since the overlay may hang at any depth. The lambda calls itself,
    // which needs a std::function that it can capture by reference.
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        shown = shown || dynamic_cast<LayerLoginAgain*>(node) != nullptr;
        for (const auto& child : node->getChildren()) {
            walk(child.get());
        }
    };
    walk(eng::Director::getInstance().getRunningScene());
    EXPECT_TRUE(shown);
    screenshot("time_out");

    // The save still holds the values of a new player: neither the unreadable purchase nor the
    // unanswered new name was written.
    EXPECT_EQ(row("name"), "user");
    EXPECT_EQ(row("rmb"), "51");
    EXPECT_EQ(row("gold"), "999999");
}

} // namespace
