/*
 * Drives the waiting overlay on a headless scene. A test hangs an overlay on a screen with ask,
 * steps the clock, and queues server texts in the dispatcher, whose next drain hands them to the
 * overlay. A text carrying the waited number makes the overlay post its route's notification and
 * leave; without one it shows a circle, then times out and opens a dialog on itself. The fixture
 * shares one scene, screen and dispatcher, and clears static state around each test, so no test
 * depends on another having run.
 */
#include "game/net/LayerResultFromServer.h"

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/EventListener.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Text.h"
#include "game/app/SceneLogin.h"
#include "game/app/SenceWXTS.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/CSManger.h"
#include "game/net/LayerLoginAgain.h"
#include "game/net/LayerServerStoped.h"
#include "tests/game/net/OverlayTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using overlaytest::ask;
using overlaytest::countChildren;
using overlaytest::Request;
using overlaytest::routeNames;
using overlaytest::Screen;

class Overlay : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // The count is static and outlives a test. One time-out left over from an earlier test
        // would make the first route 3 time-out show the server-stopped dialog instead of the
        // login-again one.
        LayerResultFromServer::reset_version_check_time_outs();
        scene = eng::Scene::create();
        screen = Screen::create();
        scene->addChild(screen);
        runScene(scene);
        dispatcher = socketMsgManger::create();
    }
    void TearDown() override
    {
        // The fixture lets go of its own references before the base class tears down, so they do
        // not outlive that step.
        dispatcher.reset();
        screen.reset();
        scene.reset();
        LayerResultFromServer::reset_version_check_time_outs();
        // Static as well, so whatever a SceneLogin built during a test leaves here would carry
        // over into the next one.
        SceneLogin::loaded_files = 0;
        HeadlessTest::TearDown();
    }

    // A server text as the receive thread queues it; the next drain hands it out.
    void serverSends(const std::string& text)
    {
        dispatcher->pushMsg(text);
        // The step that drains the queue also ages the overlay by 0.1 s, so tests near a threshold
        // must count it: 1.5 s of waiting plus one text makes 1.6 s.
        stepSeconds(0.1);
    }

    // Looks at the front child only. A null scene, an empty scene and a front child of another
    // type all give nullptr, so a test needs just one comparison.
    template <typename T> static T* firstLayer(eng::Scene* scene)
    {
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front().get()) : nullptr;
    }
    // Having a parent is not enough, because a timed-out overlay stays in the tree. Waiting means
    // attached, timer scheduled and not timed out.
    static bool waiting(const Request& r)
    {
        return r.overlay->getParent() != nullptr && r.overlay->isScheduled(LayerResultFromServer::kTimerKey) &&
               !r.overlay->is_timed_out();
    }
    // The number in the second field is what ties a text to its overlay. Request 5 gives
    // "11,5,0|a|b", and rest lets a test swap the payload.
    static std::string reply(const Request& r, const std::string& rest = ",0|a|b")
    {
        return "11," + std::to_string(r.number) + rest;
    }

    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<Screen> screen;
    eng::RefPtr<socketMsgManger> dispatcher;
};

TEST_F(Overlay, StartsWithAHiddenCircleAtTheCentreThatTurns150DegreesASecond)
{
    Request r = ask(screen.get(), 0);
    eng::Sprite* circle = r.overlay->get_circle();
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->isVisible());
    EXPECT_FLOAT_EQ(circle->getPosition().x, 640);
    EXPECT_FLOAT_EQ(circle->getPosition().y, 400);
    EXPECT_GT(circle->getContentSize().width, 0) << "ui/CircleLoad.png did not load";
    EXPECT_EQ(r.overlay->get_waited_number(), r.number);
    const float before = circle->getRotation();
    stepSeconds(1.0);
    // The circle turns from the start, while still hidden. The 3 degrees of tolerance equal 0.02 s
    // of turning, which absorbs the rounding of frame steps.
    EXPECT_NEAR(circle->getRotation() - before, 150.0f, 3.0f);
}

TEST_F(Overlay, ReplyIsRelayedThroughItsRouteAndTheOverlayLeaves)
{
    struct Case {
        int route;
        const char* notification; // nullptr: the reply is dropped
    };
    const Case cases[] = {
        {0, "LayerResultFromServer_to_next"},
        {1, "LayerResultFromServer_to_LayerSecondOne"},
        {2, "LayerResultFromServer_to_XuanGuanLayer"},
        {3, "LayerResultFromServer_to_UpdateVerLayer"},
        {4, nullptr},
        {5, "LayerResultFromServer_to_LayerBuyRmb"},
        {6, "LayerResultFromServer_to_LayerRegistered"},
        {7, "LayerResultFromServer_to_scenelogin_findPasswords"},
        {8, "LayerResultFromServer_to_scenelogin_rePasswords"},
        {9, "LayerResultFromServer_to_LayerBuyTouFW"},
        {10, "LayerResultFromServer_to_WinLoseLayer"},
        {11, nullptr},
        {-1, nullptr},
    };
    // Listening to all the routes means that a relay on a wrong or an extra route also lands in
    // heard and breaks the size check.
    screen->listenToEveryRoute();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        screen->heard.clear();
        Request r = ask(screen.get(), c.route);
        // With the 0.1 s of serverSends the reply arrives at 1.6 s, before the circle would show.
        stepSeconds(1.5);
        serverSends(reply(r));
        if (c.notification) {
            ASSERT_EQ(screen->heard.size(), 1u);
            EXPECT_EQ(screen->heard[0].first, c.notification);
            EXPECT_EQ(screen->heard[0].second, reply(r)) << "relayed without \",server\"";
        } else {
            EXPECT_TRUE(screen->heard.empty());
        }
        // The request still holds the overlay after it has left the tree, so its parent, timer,
        // observer and circle can be examined. They must be gone or hidden for the dropped routes
        // too.
        EXPECT_EQ(r.overlay->getParent(), nullptr);
        EXPECT_FALSE(r.overlay->isScheduled(LayerResultFromServer::kTimerKey));
        EXPECT_FALSE(
            director().getNotificationCenter().hasObserver(r.overlay.get(), LayerResultFromServer::kNotification));
        EXPECT_FALSE(r.overlay->get_circle()->isVisible()) << "a reply within 1.9 s never shows the circle";
    }
    // That log line marks a text refused as not being the overlay's reply. Routes 4, 11 and -1
    // must not write it: their reply was matched and closed the overlay, it just had no receiver.
    EXPECT_FALSE(logged("layerResultFromServer.cpp 51"));
}

TEST_F(Overlay, ServerTextsThatAreNotItsReplyLeaveItWaiting)
{
    struct Case {
        const char* what;
        bool told; // whether the screen told the overlay its number
        std::function<std::string(int number)> text;
        const char* log;
    };
    // With number 5 the texts are "11,6,0", "9,4,2|95", "ok,5,0", "11" and "11,0,0". The
    // acknowledgement carries the right number, so its first field has to keep it from counting as
    // the reply. The last one checks that 0 does not match an overlay still without a number.
    const Case cases[] = {
        {"a reply to the next request", true, [](int n) { return "11," + std::to_string(n + 1) + ",0"; },
         "layerResultFromServer.cpp 51"},
        {"a reply to the request before", true, [](int n) { return "9," + std::to_string(n - 1) + ",2|95"; },
         "layerResultFromServer.cpp 51"},
        {"an acknowledgement", true, [](int n) { return "ok," + std::to_string(n) + ",0"; }, "msg send success"},
        {"a text without a request number", true, [](int) { return std::string("11"); },
         "layerResultFromServer.cpp 51"},
        {"number 0 to an overlay never told its number", false, [](int) { return std::string("11,0,0"); },
         "layerResultFromServer.cpp 51"},
    };
    screen->listenToEveryRoute();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases expect the same log line, so one left from the case before would let a
        // later case pass wrongly.
        clearLog();
        screen->heard.clear();
        Request r;
        if (c.told) {
            r = ask(screen.get(), 0);
        } else {
            // Built by hand because ask would tell the overlay its number. The case's text
            // function ignores its argument, so the request's own number plays no part here.
            r.overlay = LayerResultFromServer::create();
            screen->addChild(r.overlay);
        }
        stepSeconds(0.5);
        serverSends(c.text(r.number));
        EXPECT_TRUE(logged(c.log));
        EXPECT_TRUE(waiting(r));
        EXPECT_TRUE(screen->heard.empty());
        // A refused text must not stop or restart the wait, so the elapsed time is compared across
        // another half second.
        const double elapsed = r.overlay->get_elapsed();
        stepSeconds(0.5);
        EXPECT_GT(r.overlay->get_elapsed(), elapsed) << "the wait goes on";
        // Ends this overlay before the next case, so that it does not react to that case's text.
        r.overlay->close_ui();
    }
}

TEST_F(Overlay, TwoOverlaysEachCloseOnlyOnTheirOwnNumber)
{
    auto other = Screen::create();
    scene->addChild(other);
    screen->listen("LayerResultFromServer_to_next");
    other->listen("LayerResultFromServer_to_LayerSecondOne");
    // Both orders run, so neither the age of an overlay nor the order of replies can decide who
    // gets a text. In the second pass early is the second request, and its reply must pass the
    // older overlay by.
    for (bool firstAnsweredFirst : {true, false}) {
        SCOPED_TRACE(firstAnsweredFirst ? "answered in order" : "answered in reverse");
        screen->heard.clear();
        other->heard.clear();
        Request first = ask(screen.get(), 0);
        // The second request is made while the first overlay is already waiting. If its number
        // reached both, the first would lose its own, which the next two checks would show.
        Request second = ask(other.get(), 1);
        EXPECT_EQ(first.overlay->get_waited_number(), first.number) << "the second screen's number is not its own";
        EXPECT_EQ(second.overlay->get_waited_number(), second.number);

        const Request& early = firstAnsweredFirst ? first : second;
        const Request& late = firstAnsweredFirst ? second : first;
        serverSends(reply(early));
        EXPECT_FALSE(waiting(early));
        EXPECT_TRUE(waiting(late));
        serverSends(reply(late));
        EXPECT_FALSE(waiting(late));

        // Two texts went through the dispatcher, yet each screen hears exactly one, on its own
        // route.
        ASSERT_EQ(screen->heard.size(), 1u);
        EXPECT_EQ(screen->heard[0].second, reply(first));
        ASSERT_EQ(other->heard.size(), 1u);
        EXPECT_EQ(other->heard[0].second, reply(second));
    }
}

TEST_F(Overlay, ASecondNumberFromItsScreenReplacesTheFirst)
{
    screen->listen("LayerResultFromServer_to_next");
    Request r = ask(screen.get(), 0);
    director().getNotificationCenter().postNotification(LayerResultFromServer::kNotification,
                                                        eng::RefString::create("77,client").get());
    EXPECT_EQ(r.overlay->get_waited_number(), 77);
    // The first number no longer counts once 77 has replaced it, so its reply is ignored and only
    // the text numbered 77 closes the overlay.
    serverSends(reply(r));
    EXPECT_TRUE(waiting(r));
    serverSends("11,77,0");
    EXPECT_FALSE(waiting(r));
    ASSERT_EQ(screen->heard.size(), 1u);
    EXPECT_EQ(screen->heard[0].second, "11,77,0");
}

TEST_F(Overlay, CircleAndTimeOutComeAtTheFirstTickPastTheirThresholds)
{
    struct Check {
        int frames; // frames stepped since the request, in all
        bool circle;
        bool timedOut;
    };
    struct Case {
        const char* what;
        float frame;
        std::vector<Check> checks;
    };
    // At 0.1 s a frame the circle is hidden after 19 frames (1.9 s) and shown after 20 (2.0 s);
    // the time-out is absent after 179 (17.9 s) and there after 180 (18.0 s). The 60 frames a
    // second case checks 0.1 s to 0.2 s apart, at 1.9 s and 2.1 s, then 17.9 s and 18.1 s. Long
    // frames show that both thresholds may be crossed in a single step.
    const Case cases[] = {
        {"0.1 s frames", 0.1f, {{19, false, false}, {20, true, false}, {179, true, false}, {180, true, true}}},
        {"60 frames a second",
         1.0f / 60.0f,
         {{114, false, false}, {126, true, false}, {1074, true, false}, {1086, true, true}}},
        {"0.5 s frames", 0.5f, {{3, false, false}, {4, true, false}, {35, true, false}, {36, true, true}}},
        {"5 s frames", 5.0f, {{1, true, false}, {3, true, false}, {4, true, true}}},
        {"one 20 s frame", 20.0f, {{1, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request r = ask(screen.get(), 0);
        int stepped = 0;
        for (const Check& check : c.checks) {
            // Frame counts are totals, so stepped carries over between checks: {19} then {20}
            // steps 19 frames and then one more.
            for (; stepped < check.frames; ++stepped) {
                stepFrame(c.frame);
            }
            SCOPED_TRACE(check.frames);
            EXPECT_EQ(r.overlay->get_circle()->isVisible(), check.circle);
            EXPECT_EQ(r.overlay->is_timed_out(), check.timedOut);
            EXPECT_EQ(countChildren<LayerLoginAgain>(r.overlay.get()), check.timedOut ? 1 : 0);
        }
        // With 20 s frames these two steps add 40 s, more than two further waits, and still must
        // not open another dialog.
        stepFrame(c.frame);
        stepFrame(c.frame);
        EXPECT_EQ(countChildren<LayerLoginAgain>(r.overlay.get()), 1) << "one time-out, one dialog";
        EXPECT_EQ(r.overlay->getParent(), screen.get()) << "the overlay stays and keeps blocking";
        // A timed-out overlay does not leave by itself, so it is taken off before the next case
        // asks on the same screen.
        r.overlay->removeFromParentAndCleanup(true);
    }
}

// A time-out works upwards from the asking screen: asking, room and hall lose their listener,
// while screen, the fourth one up, and the neighbour outside the chain keep theirs.
TEST_F(Overlay, TimeOutCutsTheScreensBelowOffAndLateRepliesReachNobody)
{
    // scene > hall > room > screen > overlay, and a neighbour beside the hall.
    auto hall = Screen::create();
    auto room = Screen::create();
    auto asking = Screen::create();
    auto neighbour = Screen::create();
    screen->addChild(hall);
    hall->addChild(room);
    room->addChild(asking);
    scene->addChild(neighbour);
    for (Screen* s : {screen.get(), hall.get(), room.get(), asking.get(), neighbour.get()}) {
        s->listen("LayerResultFromServer_to_next");
    }
    // Set to connected first, so that finding it false afterwards proves the time-out cleared it.
    CSManger::getIstance()->set_is_connect(true);
    Request r = ask(asking.get(), 0);
    stepSeconds(18.1);
    ASSERT_TRUE(r.overlay->is_timed_out());
    EXPECT_FALSE(CSManger::getIstance()->get_is_connect()) << "the next start reconnects";
    EXPECT_FALSE(asking->listens("LayerResultFromServer_to_next"));
    EXPECT_FALSE(room->listens("LayerResultFromServer_to_next"));
    EXPECT_FALSE(hall->listens("LayerResultFromServer_to_next"));
    EXPECT_TRUE(screen->listens("LayerResultFromServer_to_next")) << "only three screens up are cut off";
    EXPECT_TRUE(neighbour->listens("LayerResultFromServer_to_next"));

    // The number is right, and screen and neighbour are still listening. That they hear nothing
    // shows the overlay itself stopped relaying, not merely that the receivers were cut off.
    serverSends(reply(r));
    for (Screen* s : {screen.get(), hall.get(), room.get(), asking.get(), neighbour.get()}) {
        EXPECT_TRUE(s->heard.empty());
    }
    EXPECT_EQ(r.overlay->getParent(), asking.get());
    EXPECT_EQ(countChildren<LayerLoginAgain>(r.overlay.get()), 1);
}

TEST_F(Overlay, TouchesBeneathItAreSwallowedUntilItLeaves)
{
    int touches = 0;
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*) {
        ++touches;
        return true;
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, screen.get());
    tap({300, 300});
    // Proves the listener works without an overlay. Otherwise the unchanged count further down
    // could come from a tap that reaches nothing.
    ASSERT_EQ(touches, 1);

    Request r = ask(screen.get(), 0);
    tap({300, 300});
    // A second spot far from the first, so that swallowing touches around one point only would not
    // pass.
    tap({1200, 50});
    EXPECT_EQ(touches, 1);
    serverSends(reply(r));
    tap({300, 300});
    EXPECT_EQ(touches, 2);
}

TEST_F(Overlay, LoginAgainConfirmRestartsThroughTheWarmTipsIntoANewLoadingScene)
{
    Request r = ask(screen.get(), 0);
    stepSeconds(18.1);
    ASSERT_EQ(countChildren<LayerLoginAgain>(r.overlay.get()), 1);
    auto* label = dynamic_cast<eng::Text*>(findNode("Label_txt"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), ReadStaticJson("txt.json").select_x_from_Json("txt", 1, 1, "Txt", 30));
    EXPECT_EQ(label->getFontName(), "ui/fonts/msyh.ttf");
    EXPECT_FLOAT_EQ(label->getFontSize(), 30);

    // Drops sounds recorded so far, so the first call found after the tap belongs to the button.
    audio().clear();
    ASSERT_TRUE(tapNode("Button_ok"));
    ASSERT_FALSE(audio().calls().empty());
    // A result of 0 means the recorded call starts with this text; whatever follows the file name
    // is left open.
    EXPECT_EQ(audio().calls()[0].rfind("playEffect music/UI_Click_Down.mp3", 0), 0u);
    // The warm-tips scene runs and at once fades into a new loading scene.
    auto* fade = dynamic_cast<eng::TransitionFade*>(director().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_NE(firstLayer<SenceWXTS>(fade->getOutgoingScene()), nullptr);
    EXPECT_NE(firstLayer<SceneLogin>(fade->getIncomingScene()), nullptr);
    // What the new loading scene does from there is the start-up flow's own test.
}

// Route 3 counts time-outs across overlays, since each step makes a new one. The first time-out
// asks for a new login, the answer clears the count, the next time-out asks again, and the one
// right after it shows the server-stopped dialog. A third in a row keeps showing that.
TEST_F(Overlay, AVersionCheckThatTimesOutTwiceInARowShowsTheServerStoppedDialog)
{
    struct Step {
        bool answered;
        bool loginAgain;
        bool serverStopped;
    };
    const Step steps[] = {
        {false, true, false}, {true, false, false}, {false, true, false}, {false, false, true}, {false, false, true},
    };
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        Request r = ask(screen.get(), 3);
        if (step.answered) {
            serverSends(reply(r, ",0"));
        } else {
            stepSeconds(18.1);
        }
        EXPECT_EQ(countChildren<LayerLoginAgain>(r.overlay.get()), step.loginAgain ? 1 : 0);
        EXPECT_EQ(countChildren<LayerServerStoped>(r.overlay.get()), step.serverStopped ? 1 : 0);
        r.overlay->removeFromParentAndCleanup(true);
    }
}

// The screen removes itself from inside its notification handler, while the overlay below it is
// still relaying. The overlay must get through that although its parent goes away under it.
TEST_F(Overlay, ScreenThatClosesOnItsReplyTakesTheOverlayAlong)
{
    auto asking = Screen::create();
    screen->addChild(asking);
    Screen* raw = asking.get();
    raw->listen("LayerResultFromServer_to_next");
    raw->on_heard = [raw] { raw->removeFromParentAndCleanup(true); };
    // The request is built by hand, because the Request that ask returns would hold the overlay
    // and hide a lifetime problem. createMsg must run before get_msgNum is read, since it hands
    // out the number.
    Msg msg(21, -1, -1, "Rin", "");
    msg.createMsg();
    {
        // No route is set, and the reply still goes out on LayerResultFromServer_to_next. The
        // inner block ends this local reference, leaving the overlay to the tree.
        auto overlay = LayerResultFromServer::create();
        director().getNotificationCenter().postNotification(
            LayerResultFromServer::kNotification,
            eng::RefString::create(std::to_string(Msg::get_msgNum()) + ",client").get());
        raw->addChild(overlay);
    }
    asking.reset(); // the tree holds both now, and lets go of both when the screen closes
    serverSends("21," + std::to_string(Msg::get_msgNum()) + ",0|90");
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    // Two more frames give any timer or callback still pointing at the closed objects a chance to
    // run.
    stepFrames(2);
}

} // namespace
