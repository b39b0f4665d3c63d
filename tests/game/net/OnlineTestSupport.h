#pragma once

#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TextField.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/ServerConnector.h"
#include "game/net/ServerSettings.h"
#include "game/net/socketMsgManger.h"
#include "tests/game/net/NetTestPeers.h"
#include "tests/support/HeadlessTest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace onlinetest {

// The game's own connection manager pointed at a reference server on a free
// loopback port (or at nothing), on a fresh engine per test.
class OnlineTest : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        LayerResultFromServer::reset_version_check_time_outs();
        socketMsgManger::liaoTian_vector.clear();
        ServerConnector::set_start_notice(0);
        pointAt(1); // nothing listens there
    }
    void TearDown() override
    {
        ServerConnector::wait();
        CSManger::getIstance()->closeSocket();
        CSManger::getIstance()->set_is_connect(false);
        pointAt(1);
        socketMsgManger::liaoTian_vector.clear();
        socketMsgManger::set_liaoTian_open_check({});
        scene.reset();
        root.reset();
        HeadlessTest::TearDown();
        server.reset();
    }

    // Starts the reference server; `change` adjusts its options first.
    void startServer(const std::function<void(lbserver::ServerOptions&)>& change = {})
    {
        auto options = nettest::ServerThread::testOptions(dir.path("server.db"));
        if (change) {
            change(options);
        }
        server = std::make_unique<nettest::ServerThread>(options);
        ASSERT_TRUE(server->ok()) << server->error();
        pointAt(server->port());
    }
    static void pointAt(unsigned short port)
    {
        CSManger* manager = CSManger::getIstance();
        manager->closeSocket();
        manager->set_is_connect(false);
        ServerSettings settings = manager->get_settings();
        settings.server_address = "127.0.0.1";
        settings.server_port = port;
        settings.connect_timeout_ms = 500;
        manager->set_settings(settings);
    }

    // A running scene with an empty layer to open screens on.
    eng::Layer* openScene()
    {
        if (!director().getView()) {
            director().setView(eng::View::create("online", eng::Size(1280, 800)));
            director().getView()->setDesignResolutionSize(eng::Size(1280, 800), eng::ResolutionPolicy::ExactFit);
        }
        scene = eng::Scene::create();
        root = eng::Layer::create();
        scene->addChild(root);
        runScene(scene);
        return root.get();
    }

    // Frames as long as the real time they take, so the overlay's clock and the network's agree.
    bool runUntil(const std::function<bool()>& done, int maxMs = 8000)
    {
        for (int waited = 0; waited < maxMs && !done(); waited += 5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            stepFrame(0.005f);
        }
        return done();
    }

    static std::string text(int n) { return ReadStaticJson("txt.json").select_x_from_Json("txt", 1, 1, "Txt", n); }

    // Whether a floating hint with text n is on screen.
    bool hintShown(int n) const { return labelWithText(text(n)) != nullptr; }
    eng::Label* labelWithText(const std::string& wanted) const
    {
        std::function<eng::Label*(eng::Node*)> walk = [&](eng::Node* node) -> eng::Label* {
            if (auto* label = dynamic_cast<eng::Label*>(node); label && label->getString() == wanted) {
                return label;
            }
            for (const auto& child : node->getChildren()) {
                if (auto* found = walk(child.get())) {
                    return found;
                }
            }
            return nullptr;
        };
        eng::Scene* running = eng::Director::getInstance().getRunningScene();
        return running ? walk(running) : nullptr;
    }

    void type(const std::string& field, const std::string& value)
    {
        auto* input = dynamic_cast<eng::TextField*>(findNode(field));
        ASSERT_NE(input, nullptr) << field;
        input->setString(value);
    }

    // Writes the running frame to $LB_SHOT_DIR/name.png when that is set (for looking at the screens).
    void shot(const std::string& name)
    {
        if (const char* folder = std::getenv("LB_SHOT_DIR"); folder && *folder) {
            stepFrame(0.001f);
            platform().saveScreenshot(std::string(folder) + "/" + name + ".png");
        }
    }

    nettest::TempDir dir;
    std::unique_ptr<nettest::ServerThread> server;
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<eng::Layer> root;
};

} // namespace onlinetest
