#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Label.h"
#include "engine/ui/TextAtlas.h"
#include "game/app/MainCityScreen.h"
#include "game/data/Player.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/ServerSettings.h"
#include "tests/game/TutorialTestSupport.h"
#include "tests/game/net/NetTestPeers.h"
#include "tests/support/HeadlessTest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace citytest {

// The city with its screens, talking to a scripted peer that the test answers
// for the server: it reads each request and sends the reply it chooses.
class CityScreenTest : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        LayerResultFromServer::reset_version_check_time_outs();
        peer = std::make_unique<nettest::ScriptedPeer>();
        pointAt(peer->port());
        tutorial_testing::complete_lessons();
        auto scene = MainCityScreen::createSceneMain(0);
        runScene(scene);
        city = dynamic_cast<MainCityScreen*>(scene->getChildren().front().get());
        ASSERT_NE(city, nullptr);
    }
    void TearDown() override
    {
        CSManger::getIstance()->closeSocket();
        CSManger::getIstance()->set_is_connect(false);
        CSManger::getIstance()->set_settings(ServerSettings());
        peer.reset();
        HeadlessTest::TearDown();
    }

    static void pointAt(unsigned short port)
    {
        CSManger* manager = CSManger::getIstance();
        manager->closeSocket();
        manager->set_is_connect(false);
        ServerSettings settings;
        settings.server_port = port;
        settings.connect_timeout_ms = 200;
        manager->set_settings(settings);
    }

    // Frames on real time, so that the peer's texts arrive between them.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            stepFrame(1.0f / 60.0f);
        }
        return done();
    }

    // The next request the game sent, as its fields: type (two digits and the
    // time), number, p1, p2, s1, s2. Empty when none came.
    std::vector<std::string> nextRequest()
    {
        if (peer->connections() == 0 && !peer->accept(2000)) {
            return {};
        }
        std::optional<std::string> text = peer->receive(2000);
        if (!text) {
            return {};
        }
        std::vector<std::string> fields;
        size_t start = 0;
        for (int i = 0; i < 5; ++i) {
            const size_t comma = text->find(',', start);
            if (comma == std::string::npos) {
                break;
            }
            fields.push_back(text->substr(start, comma - start));
            start = comma + 1;
        }
        fields.push_back(text->substr(start));
        if (!fields.empty()) {
            fields[0] = fields[0].substr(0, 2); // the type digits, without the time
        }
        return fields;
    }

    // Sends a reply and steps until the drain has handed it out.
    void reply(const std::string& text)
    {
        ASSERT_TRUE(peer->send(text));
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            stepFrame(1.0f / 60.0f);
        }
    }

    template <typename T> T* find(const std::string& name) const { return dynamic_cast<T*>(findNode(name)); }

    std::string counter(const char* name) const
    {
        auto* atlas = find<eng::TextAtlas>(name);
        return atlas ? atlas->getString() : "<none>";
    }

    // The floating hints on screen (red labels of the common hint).
    static std::vector<std::string> hints()
    {
        std::vector<std::string> out;
        std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
            if (auto* label = dynamic_cast<eng::Label*>(node)) {
                const eng::Color3B c = label->getColor();
                if (c.r == 240 && c.g == 42 && c.b == 16) {
                    out.push_back(label->getString());
                }
            }
            for (const auto& child : node->getChildren()) {
                walk(child.get());
            }
        };
        if (eng::Scene* scene = eng::Director::getInstance().getRunningScene()) {
            walk(scene);
        }
        return out;
    }
    static bool hinted(const std::string& text)
    {
        for (const std::string& hint : hints()) {
            if (hint == text) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<nettest::ScriptedPeer> peer;
    MainCityScreen* city = nullptr;
};

} // namespace citytest
