#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/app/AppDelegate.h"
#include "game/app/MainCityScreen.h"
#include "game/app/SceneLogin.h"
#include "game/net/LayerRegistered.h"
#include "game/net/LayerUpdateVer.h"
#include "game/net/Msg.h"
#include "tests/game/TutorialTestSupport.h"
#include "tests/game/net/OnlineTestSupport.h"
#include "tools/gameserver/UpdateHttpServer.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using onlinetest::OnlineTest;

struct SignUpCase {
    const char* name;
    const char* account;
    const char* password;
    const char* repeated;
    int hint; // 0: nothing refused here, the request goes out
};

void PrintTo(const SignUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignUpChecks : public OnlineTest, public ::testing::WithParamInterface<SignUpCase> {};

// The local checks, in their order; none of the refused entries reaches the server.
TEST_P(SignUpChecks, EachEntryIsCheckedInOrder)
{
    const SignUpCase& c = GetParam();
    auto* parent = openScene();
    auto dialog = LayerRegistered::create();
    ASSERT_TRUE(dialog);
    parent->addChild(dialog);
    type("TextField_account_in", c.account);
    type("TextField_pass_in", c.password);
    type("TextField_repass_in", c.repeated);
    const int before = Msg::get_msgNum();
    ASSERT_TRUE(tapNode("Button_ok"));
    if (c.hint != 0) {
        EXPECT_TRUE(hintShown(c.hint)) << text(c.hint);
        EXPECT_EQ(Msg::get_msgNum(), before) << "nothing is sent";
        return;
    }
    // Valid: the game tries the server, finds none and says so.
    ASSERT_TRUE(runUntil([&] { return hintShown(ServerConnector::kOfflineText); }));
    EXPECT_EQ(Msg::get_msgNum(), before);
}

INSTANTIATE_TEST_SUITE_P(Entries, SignUpChecks,
                         ::testing::Values(SignUpCase{"PasswordsDiffer", "abc", "x1", "x2", 38},
                                           SignUpCase{"DifferBeforeChinese", "\xe4\xb8\xad\xe6\x96\x87", "a", "b", 38},
                                           SignUpCase{"ChineseAccount", "\xe4\xb8\xad\xe6\x96\x87", "ab", "ab", 39},
                                           SignUpCase{"ChinesePassword", "abc", "\xe5\xaf\x86", "\xe5\xaf\x86", 40},
                                           SignUpCase{"UpperCaseAccount", "Abc", "ab", "ab", 42},
                                           SignUpCase{"SpaceInPassword", "abc", "a b", "a b", 43},
                                           SignUpCase{"EmptyAccount", "", "ab", "ab", 41},
                                           SignUpCase{"EmptyPassword", "abc", "", "", 41},
                                           SignUpCase{"Valid", "abc9", "pw1", "pw1", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineTest, SigningUpStoresTheNameAndTellsTheLoadingScene)
{
    startServer();
    auto* parent = openScene();
    std::string heard;
    director().getNotificationCenter().addObserver(this, LayerRegistered::kNotification, [&](eng::Ref* payload) {
        heard = static_cast<eng::RefString*>(payload)->getString();
    });
    auto dialog = LayerRegistered::create();
    parent->addChild(dialog);
    type("TextField_account_in", "alice");
    type("TextField_pass_in", "pw1");
    type("TextField_repass_in", "pw1");
    shot("registered");
    ASSERT_TRUE(tapNode("Button_ok"));
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, "alice,alice");
    EXPECT_EQ(LayerRegistered::stored_name(), "alice");
    EXPECT_EQ(LayerRegistered::stored_player_id(), "1");
    EXPECT_EQ(findNode("TextField_account_in"), nullptr) << "the dialog closed";

    // The same account with another password is refused with text 45; the dialog stays.
    auto again = LayerRegistered::create();
    parent->addChild(again);
    type("TextField_account_in", "alice");
    type("TextField_pass_in", "other");
    type("TextField_repass_in", "other");
    ASSERT_TRUE(tapNode("Button_ok"));
    ASSERT_TRUE(runUntil([&] { return hintShown(45); }));
    EXPECT_NE(findNode("TextField_account_in"), nullptr);
    director().getNotificationCenter().removeAllObservers(this);
}

// The version check's three answers, as the server gives them.
TEST_F(OnlineTest, TheVersionReplyClosesShowsANoticeOrOffersTheUpdate)
{
    struct Case {
        const char* version;
        const char* notice;
        int status;
    };
    const Case cases[] = {{"1.0.0", "", 0}, {"1.0.0", "Maintenance at noon", 1}, {"1.2.0", "New heroes", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        startServer([&](auto& o) {
            o.version = c.version;
            o.notice = c.notice;
        });
        auto* parent = openScene();
        std::string posted;
        director().getNotificationCenter().addObserver(this, LayerUpdateVer::kNotification, [&](eng::Ref* payload) {
            posted = static_cast<eng::RefString*>(payload)->getString();
        });
        auto check = LayerUpdateVer::create();
        eng::RefPtr<LayerUpdateVer> keep = check;
        parent->addChild(check);
        check->send_msg_toserver();
        ASSERT_TRUE(runUntil([&] { return check->get_update_type() != -1 || !posted.empty(); }));
        EXPECT_EQ(check->get_update_type(), c.status);
        if (c.status == 0) {
            EXPECT_EQ(posted, "-1");
            EXPECT_EQ(check->getParent(), nullptr);
        } else {
            EXPECT_EQ(check->get_content_s(), c.notice);
            EXPECT_NE(labelWithText(c.notice), nullptr);
            EXPECT_TRUE(posted.empty());
            if (c.status == 2) {
                // Not raised before its files are in: a failed download is tried again next time.
                EXPECT_EQ(check->get_local_ver(), "1.0.0");
                EXPECT_EQ(check->get_pending_version(), "1.2.0");
                shot("update_offer");
            } else {
                shot("update_notice");
                ASSERT_TRUE(tapNode("Button_ok"));
                EXPECT_EQ(posted, "-1");
                EXPECT_EQ(check->getParent(), nullptr);
                EXPECT_FALSE(logged("find new v"));
            }
        }
        director().getNotificationCenter().removeAllObservers(this);
        CSManger::getIstance()->closeSocket();
    }
}

// Headless frames outrun the server by far: what arrives before the version
// answer (a late acknowledgement, a push, an answer to an older request) must
// not let them run the waiting overlay's clock out before the answer is there.
TEST_F(OnlineTest, TheStartHoldsItsFramesUntilTheVersionAnswerItself)
{
    socketMsgManger* dispatcher = socketMsgManger::getIstance();
    dispatcher->pushMsg("ok,40,0");
    dispatcher->pushMsg("7,0,0|12|-1|hello|3|1|0|2|Rin|1");
    dispatcher->pushMsg("9,40,2|51");
    ServerConnector::hold_frames_for_reply(41, 20000);
    std::atomic<bool> answered{false};
    std::thread slow_server([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        answered = true;
        dispatcher->pushMsg("11,41,0");
    });
    stepFrame(1.0f / 60.0f);
    EXPECT_TRUE(answered) << "the frame ran before the answer came";
    slow_server.join();
    ServerConnector::release_frames();
    stepSeconds(0.1); // the dispatcher outlives the engine: leave nothing queued
    EXPECT_EQ(dispatcher->queued_count(), 0u);
}

TEST_F(OnlineTest, WithoutAServerTheStartSaysSoOnceAndReachesTheCity)
{
    tutorial_testing::complete_lessons();
    game::AppDelegate app;
    ASSERT_TRUE(launch(app));
    ASSERT_TRUE(stepUntil(
        [] {
            eng::Scene* running = director().getRunningScene();
            return running && !running->getChildren().empty() &&
                   dynamic_cast<MainCityScreen*>(running->getChildren().front().get()) != nullptr;
        },
        30));
    EXPECT_TRUE(logged("version check skipped: the server cannot be reached"));
    EXPECT_TRUE(hintShown(ServerConnector::kOfflineText));
    EXPECT_EQ(findNode("TextField_account_in"), nullptr) << "no sign-up offer offline";
    EXPECT_EQ(countLogged("false"), 1) << "one connect run, no loop";
    shot("city_offline");
}

// The first start that finds the server offers the sign-up once; the loading
// scene welcomes the player by the name the server gave.
TEST_F(OnlineTest, TheFirstStartOnlineOffersTheSignUpOnceAndWelcomesByName)
{
    startServer();
    tutorial_testing::complete_lessons();
    game::AppDelegate app;
    ASSERT_TRUE(launch(app));
    ASSERT_TRUE(runUntil([&] { return findNode("TextField_account_in") != nullptr; }));
    type("TextField_account_in", "zed");
    type("TextField_pass_in", "pw");
    type("TextField_repass_in", "pw");
    ASSERT_TRUE(tapNode("Button_ok"));
    ASSERT_TRUE(runUntil([&] { return findNode("Label_nicai") != nullptr; }));
    EXPECT_EQ(dynamic_cast<eng::Text*>(findNode("Label_nicai"))->getString(), "Welcome, zed!");
    shot("login_welcome");
    ASSERT_TRUE(runUntil(
        [] {
            eng::Scene* running = director().getRunningScene();
            return running && !running->getChildren().empty() &&
                   dynamic_cast<MainCityScreen*>(running->getChildren().front().get()) != nullptr;
        },
        60000));
    // The next start does not ask again.
    clearLog();
    runScene(SceneLogin::createLoginScene());
    ASSERT_TRUE(runUntil(
        [] {
            eng::Scene* running = director().getRunningScene();
            return running && !running->getChildren().empty() &&
                   dynamic_cast<MainCityScreen*>(running->getChildren().front().get()) != nullptr;
        },
        60000));
    EXPECT_FALSE(logged("close_ui:LayerRegistered"));
    EXPECT_EQ(findNode("TextField_account_in"), nullptr);
}

// Answers that keep only their type and number, and chat records with a path
// in their picture field, hold up nothing and break nothing.
TEST_F(OnlineTest, AServerThatAnswersNonsenseNeverHoldsUpTheStart)
{
    startServer([](auto& o) {
        o.malformed = true;
        o.version = "9.9.9";
    });
    tutorial_testing::complete_lessons();
    game::AppDelegate app;
    ASSERT_TRUE(launch(app));
    // The first start online offers the sign-up; "Later" skips it.
    ASSERT_TRUE(runUntil([&] { return findNode("TextField_account_in") != nullptr; }));
    ASSERT_TRUE(tapNode("Button_close"));
    ASSERT_TRUE(runUntil(
        [] {
            eng::Scene* running = director().getRunningScene();
            return running && !running->getChildren().empty() &&
                   dynamic_cast<MainCityScreen*>(running->getChildren().front().get()) != nullptr;
        },
        60000)); // the animations load slowly under the sanitizers
    EXPECT_TRUE(logged("LayerUpdateVer: reply dropped"));
    EXPECT_EQ(ReadStaticJson("version.json").select_x_from_Json("version", 1), "1.0.0");
    // The rankings get a title list they cannot read and close.
    ASSERT_TRUE(tapNode("btn_rank"));
    ASSERT_TRUE(runUntil([&] { return logged("LayerRank: reply dropped"); }));
    stepFrame(0.01f);
    EXPECT_EQ(findNode("ScrollView_rank"), nullptr);
    // A chat record whose sender picture is a path is dropped.
    ASSERT_TRUE(tapNode("Button_lt"));
    ASSERT_TRUE(runUntil([] { return ServerConnector::is_online(); }));
    type("TextField_LT", "hello");
    ASSERT_TRUE(tapNode("Button_ltsend"));
    ASSERT_TRUE(runUntil([&] { return logged("is not a picture number"); }));
    EXPECT_TRUE(socketMsgManger::liaoTian_vector.empty());
}

// The server announces a version whose files cannot be had: the game says so,
// keeps its version for the next start and goes on to the city.
TEST_F(OnlineTest, AnUpdateThatCannotBeDownloadedKeepsTheOldVersionAndGoesOn)
{
    nettest::ClosedPort nowhere;
    const std::string base = "http://127.0.0.1:" + std::to_string(nowhere.port()) + "/update/";
    std::ofstream(writableDir() + "project.manifest")
        << "{\"version\": \"1.0.0\", \"packageUrl\": \"" << base << "\", \"remoteManifestUrl\": \"" << base
        << "project.manifest\", \"assets\": {}}";
    startServer([](auto& o) { o.version = "2.0.0"; });
    ReadStaticJson("data/nicai.json").update_x_to_Json("offered", 0, "1");
    tutorial_testing::complete_lessons();
    game::AppDelegate app;
    ASSERT_TRUE(launch(app));
    ASSERT_TRUE(runUntil([&] { return findNode("img_pzbg") != nullptr; }));
    ASSERT_TRUE(tapNode("Button_ok"));
    ASSERT_TRUE(runUntil(
        [] {
            eng::Scene* running = director().getRunningScene();
            return running && !running->getChildren().empty() &&
                   dynamic_cast<MainCityScreen*>(running->getChildren().front().get()) != nullptr;
        },
        60000));
    EXPECT_TRUE(logged("dowon load server mainifast false"));
    EXPECT_EQ(ReadStaticJson("version.json").select_x_from_Json("version", 1), "1.0.0");
    EXPECT_TRUE(hintShown(LayerUpdateVer::kUpdateFailedText));
}

// A new version is published; the game starts, takes the update, and the next
// start shows the new picture.
TEST_F(OnlineTest, APublishedUpdateIsDownloadedAtStartAndItsFileWins)
{
    const std::string published = dir.path("published");
    fs::create_directories(published + "/ui");
    // The new loading picture: the shipped second variant stands in for new art.
    const std::string picture = published + "/ui/login_1.png";
    fs::copy_file(assetsDir() + "/ui/login_2.png", picture);
    const std::string hash = *eng::AssetsManager::sha256OfFile(picture);
    lbserver::UpdateHttpServer http;
    std::string error;
    ASSERT_TRUE(http.start("127.0.0.1", 0, published, error)) << error;
    const std::string base = "http://127.0.0.1:" + std::to_string(http.port()) + "/update/";
    std::ofstream(published + "/project.manifest")
        << "{\"version\": \"1.1.0\", \"assets\": {\"ui/login_1.png\": {\"size\": " << fs::file_size(picture)
        << ", \"sha256\": \"" << hash << "\"}}}";
    // What the game shipped with, naming this update server.
    std::ofstream(writableDir() + "project.manifest")
        << "{\"version\": \"1.0.0\", \"packageUrl\": \"" << base << "\", \"remoteManifestUrl\": \"" << base
        << "project.manifest\", \"assets\": {}}";
    startServer([](auto& o) {
        o.version = "1.1.0";
        o.notice = "Chapter art refreshed";
    });

    tutorial_testing::complete_lessons();
    game::AppDelegate app;
    ASSERT_TRUE(launch(app));
    ASSERT_TRUE(runUntil([&] { return findNode("img_pzbg") != nullptr; }));
    ASSERT_TRUE(tapNode("Button_ok"));
    shot("update_progress");
    ASSERT_TRUE(runUntil([&] { return logged("loaded ok 2"); }));
    EXPECT_TRUE(logged("find new v"));
    EXPECT_TRUE(logged("loading..."));
    EXPECT_EQ(ReadStaticJson("version.json").select_x_from_Json("version", 1), "1.1.0");
    EXPECT_EQ(director().getFileUtils().fullPathForFilename("ui/login_1.png"), writableDir() + "ui/login_1.png");

    // The next start's loading scene shows the new file.
    runScene(SceneLogin::createLoginScene());
    auto* background = dynamic_cast<eng::ImageView*>(findNode("Image_3"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(director().getFileUtils().fullPathForFilename(background->getFile()), writableDir() + "ui/login_1.png");
    shot("login_after_update");
    http.stop();
}

} // namespace
