#include "game/net/ServerConnector.h"

#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/socketMsgManger.h"

std::thread ServerConnector::worker;
std::vector<ServerConnector::Waiter> ServerConnector::waiters;
bool ServerConnector::connecting = false;
bool ServerConnector::offline_notice = false;
std::atomic<bool> ServerConnector::attempt_over{false};
const void* ServerConnector::attempt_loop = nullptr;

namespace {

// Joined when the program ends, so no connect outlives main.
struct JoinAtExit {
    ~JoinAtExit() { ServerConnector::wait(); }
} join_at_exit;

} // namespace

bool ServerConnector::is_online()
{
    CSManger* manager = CSManger::getIstance();
    return !connecting && manager->get_is_connect() && manager->is_receiving();
}

void ServerConnector::connect(eng::Node* owner, Done done)
{
    if (connecting && attempt_over && attempt_loop != &eng::Director::getInstance().getMainThreadQueue()) {
        // The attempt ended but its answer never ran: its frame loop is gone.
        if (worker.joinable()) {
            worker.join();
        }
        connecting = false;
        waiters.clear();
    }
    CSManger* manager = CSManger::getIstance();
    if (!connecting && manager->get_is_connect() && manager->is_receiving()) {
        done(true); // at once: the owner may be still in its init, not yet on the scene
        return;
    }
    waiters.push_back({eng::RefPtr<eng::Node>(owner), std::move(done)});
    if (connecting) {
        return;
    }
    if (manager->get_is_connect()) {
        manager->set_is_connect(false); // the reader ended: the server went away, so connect anew
    }
    // Made here, on the main thread, before anything can arrive.
    socketMsgManger::getIstance();
    if (worker.joinable()) {
        worker.join();
    }
    connecting = true;
    attempt_over = false;
    auto& queue = eng::Director::getInstance().getMainThreadQueue();
    attempt_loop = &queue;
    // A headless run waits for the attempt, so its frames stay reproducible.
    queue.beginBackgroundWork();
    worker = std::thread([manager, &queue] {
        const bool connected = manager->connect_server();
        queue.post([connected] {
            connecting = false;
            finish(connected && CSManger::getIstance()->start());
        });
        attempt_over = true;
        queue.endBackgroundWork();
    });
}

void ServerConnector::finish(bool connected)
{
    std::vector<Waiter> answered;
    answered.swap(waiters);
    for (auto& waiter : answered) {
        if (!waiter.owner || waiter.owner->isRunning()) {
            waiter.done(connected);
        }
    }
}

void ServerConnector::request(Msg msg, eng::Node* overlay_parent, int route)
{
    CSManger::getIstance()->sendmsg(msg.createMsg());
    if (!overlay_parent) {
        return;
    }
    auto overlay = LayerResultFromServer::create();
    overlay->set_who_call_me(route);
    eng::Director::getInstance().getNotificationCenter().postNotification(
        LayerResultFromServer::kNotification,
        eng::RefString::create(std::to_string(Msg::get_msgNum()) + ",client").get());
    overlay_parent->addChild(overlay, 100);
}

void ServerConnector::wait()
{
    if (worker.joinable()) {
        worker.join();
    }
}
