/*
 * Sends requests from a test screen to a live reference server on loopback and checks what comes
 * back through the waiting overlay. The fixture wires a connection manager to a message dispatcher
 * and puts the screen in a running scene. Each request is sent first, then an overlay is told its
 * number and added to the screen. From then on the test steps frames until the screen has recorded
 * the relayed notification, so the client side moves only while runUntil is looping.
 */
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "tests/game/net/NetTestPeers.h"
#include "tests/game/net/OverlayTestSupport.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using overlaytest::Request;
using overlaytest::Screen;

// Requests through the waiting overlay, answered by the reference server on 127.0.0.1.
class OverlayAndServer : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // Static state of the class, so what an earlier test in the same process left there would
        // carry over into this one.
        LayerResultFromServer::reset_version_check_time_outs();
        server = std::make_unique<nettest::ServerThread>(nettest::ServerThread::testOptions(dir.path("server.db")));
        ASSERT_TRUE(server->ok()) << server->error();
        scene = eng::Scene::create();
        screen = Screen::create();
        scene->addChild(screen);
        runScene(scene);
        dispatcher = socketMsgManger::create();
        manager = CSManger::create();
        ServerSettings settings;
        // The port is known only once the server is up, and the manager needs both settings and
        // dispatcher before start() connects.
        settings.server_port = server->port();
        manager->set_settings(settings);
        manager->set_msg_manger(dispatcher);
        ASSERT_TRUE(manager->start());
    }
    void TearDown() override
    {
        // The client side goes before the server it talks to, and the engine is shut down last,
        // after the fixture has dropped its screen and scene.
        manager.reset();
        dispatcher.reset();
        server.reset();
        screen.reset();
        scene.reset();
        HeadlessTest::TearDown();
    }

    // What a screen does: send, then make the overlay and tell it the number.
    Request send(int type, int p2, const std::string& s1, int route)
    {
        Msg msg(type, -1, p2, s1, "");
        Request request{LayerResultFromServer::create(), 0};
        EXPECT_GT(manager->sendmsg(msg.createMsg()), 0);
        // The number is static on Msg and set by createMsg(), so it has to be read before another
        // message is made.
        request.number = Msg::get_msgNum();
        request.overlay->set_who_call_me(route);
        // The payload is the number and a word, such as "2,client". No frame is stepped between
        // the send and this post, so the overlay knows its number before the test starts waiting
        // for the reply.
        director().getNotificationCenter().postNotification(
            LayerResultFromServer::kNotification,
            eng::RefString::create(std::to_string(request.number) + ",client").get());
        screen->addChild(request.overlay);
        return request;
    }

    // Frames as long as the real time they take, so the overlay's clock and the network's agree.
    bool runUntil(const std::function<bool()>& done)
    {
        // Gives up after 2000 rounds of 5 ms, about ten seconds; the last call of done() still
        // counts a condition met in the final frame.
        for (int i = 0; i < 2000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            stepFrame(0.005f);
        }
        return done();
    }

    // Declared before the server, so the folder with the database file is destroyed after it.
    nettest::TempDir dir;
    std::unique_ptr<nettest::ServerThread> server;
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<Screen> screen;
    eng::RefPtr<socketMsgManger> dispatcher;
    eng::RefPtr<CSManger> manager;
};

TEST_F(OverlayAndServer, RealRequestsAreAnsweredThroughTheOverlay)
{
    screen->listen("LayerResultFromServer_to_UpdateVerLayer");
    screen->listen("LayerResultFromServer_to_next");

    Request version = send(11, -1, "1.0.0", LayerResultFromServer::kRouteUpdateVer);
    ASSERT_TRUE(runUntil([&] { return !screen->heard.empty(); }));
    EXPECT_EQ(screen->heard[0].first, "LayerResultFromServer_to_UpdateVerLayer");
    EXPECT_EQ(screen->heard[0].second, "11," + std::to_string(version.number) + ",0");
    EXPECT_EQ(version.overlay->getParent(), nullptr);

    // A picture change goes first; its "ok" reaches the overlay that waits for
    // the names, which notes it and waits on for its own reply.
    Msg picture(22, -1, 3, "", "");
    ASSERT_GT(manager->sendmsg(picture.createMsg()), 0);
    Request names = send(23, 0, "", LayerResultFromServer::kRouteNext);
    // The screen's record is not cleared in between, so the version reply stays entry 0 and the
    // names reply must be entry 1.
    ASSERT_TRUE(runUntil([&] { return screen->heard.size() == 2; }));
    EXPECT_EQ(screen->heard[1].first, "LayerResultFromServer_to_next");
    // A find from position 0 that returns 0 means "starts with"; the names after the bar are left
    // open.
    EXPECT_EQ(screen->heard[1].second.rfind("23," + std::to_string(names.number) + ",0|", 0), 0u)
        << screen->heard[1].second;
    EXPECT_EQ(names.overlay->getParent(), nullptr);
    EXPECT_TRUE(logged("msg send success"));
    EXPECT_FALSE(logged("layerResultFromServer.cpp 51"));
}

} // namespace
