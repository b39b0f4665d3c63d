#pragma once

#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/Msg.h"
#include "game/net/socketMsgManger.h"
#include "tests/support/HeadlessTest.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace overlaytest {

// Every notification an overlay can relay through.
inline const std::vector<std::string>& routeNames()
{
    static const std::vector<std::string> names = {
        "LayerResultFromServer_to_next",
        "LayerResultFromServer_to_LayerSecondOne",
        "LayerResultFromServer_to_XuanGuanLayer",
        "LayerResultFromServer_to_UpdateVerLayer",
        "LayerResultFromServer_to_LayerBuyRmb",
        "LayerResultFromServer_to_LayerRegistered",
        "LayerResultFromServer_to_scenelogin_findPasswords",
        "LayerResultFromServer_to_scenelogin_rePasswords",
        "LayerResultFromServer_to_LayerBuyTouFW",
        "LayerResultFromServer_to_WinLoseLayer",
    };
    return names;
}

// A screen that asks the server: it observes the notifications it is given and
// records what reaches it.
class Screen : public eng::Layer {
public:
    static eng::RefPtr<Screen> create() { return eng::makeInitialized<Screen>(); }

    void listen(const std::string& name)
    {
        eng::Director::getInstance().getNotificationCenter().addObserver(this, name, [this, name](eng::Ref* payload) {
            auto* text = dynamic_cast<eng::RefString*>(payload);
            heard.emplace_back(name, text ? text->getString() : "<no text>");
            if (auto hook = on_heard) {
                hook(); // a copy: the hook may close this screen
            }
        });
    }
    void listenToEveryRoute()
    {
        for (const std::string& name : routeNames()) {
            listen(name);
        }
    }
    [[nodiscard]] bool listens(const std::string& name) const
    {
        return eng::Director::getInstance().getNotificationCenter().hasObserver(this, name);
    }

    std::vector<std::pair<std::string, std::string>> heard;
    std::function<void()> on_heard;
};

// What a screen does for one request: takes the next request number, makes
// the overlay, tells it the number and puts it on the screen.
struct Request {
    eng::RefPtr<LayerResultFromServer> overlay;
    int number = 0;
};

inline Request ask(eng::Node* parent, int route, int type = 11)
{
    Msg msg(type, -1, -1, "", "");
    msg.createMsg();
    Request request{LayerResultFromServer::create(), Msg::get_msgNum()};
    request.overlay->set_who_call_me(route);
    eng::Director::getInstance().getNotificationCenter().postNotification(
        LayerResultFromServer::kNotification, eng::RefString::create(std::to_string(request.number) + ",client").get());
    parent->addChild(request.overlay);
    return request;
}

template <typename T> int countChildren(eng::Node* node)
{
    int n = 0;
    for (const auto& child : node->getChildren()) {
        n += dynamic_cast<T*>(child.get()) ? 1 : 0;
    }
    return n;
}

} // namespace overlaytest
