#include "game/net/ServerConnector.h"

#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/socketMsgManger.h"

std::thread ServerConnector::worker;
std::vector<ServerConnector::Waiter> ServerConnector::waiters;
bool ServerConnector::connecting = false;
int ServerConnector::start_notice = 0;
std::mutex ServerConnector::hold_mutex;
std::condition_variable ServerConnector::hold_wake;
bool ServerConnector::holding = false;
std::thread ServerConnector::hold_thread;
std::atomic<bool> ServerConnector::attempt_over{false};
std::atomic<bool> ServerConnector::attempt_connected{false};
int ServerConnector::generation = 0;

namespace {

// Joined when the program ends, so no connect outlives main.
struct JoinAtExit {
    ~JoinAtExit()
    {
        ServerConnector::release_frames();
        ServerConnector::wait();
    }
} join_at_exit;

} // namespace

bool ServerConnector::is_online()
{
    CSManger* manager = CSManger::getIstance();
    return !connecting && manager->get_is_connect() && manager->is_receiving();
}

void ServerConnector::connect(eng::Node* owner, Done done)
{
    if (connecting && attempt_over) {
        // The attempt is over and its answer has not run yet (it runs next
        // frame, or never when its frame loop is gone): take it now.
        complete(generation);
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
    const int attempt = ++generation;
    auto& queue = eng::Director::getInstance().getMainThreadQueue();
    // A headless run waits for the attempt, so its frames stay reproducible.
    queue.beginBackgroundWork();
    worker = std::thread([manager, &queue, attempt] {
        attempt_connected = manager->connect_server();
        attempt_over = true;
        queue.post([attempt] { complete(attempt); });
        queue.endBackgroundWork();
    });
}

void ServerConnector::complete(int attempt)
{
    if (!connecting || attempt != generation || !attempt_over) {
        return; // answered already
    }
    if (worker.joinable()) {
        worker.join();
    }
    connecting = false;
    CSManger* manager = CSManger::getIstance();
    // Only a connection still marked open gets its reader; one reset meanwhile counts as failed.
    finish(attempt_connected && manager->get_is_connect() && manager->start());
}

void ServerConnector::finish(bool connected)
{
    std::vector<Waiter> answered;
    answered.swap(waiters);
    eng::Node* running = eng::Director::getInstance().getRunningScene();
    for (auto& waiter : answered) {
        // Only screens still on the running scene hear the answer.
        eng::Node* root = waiter.owner.get();
        while (root && root->getParent()) {
            root = root->getParent();
        }
        if (!waiter.owner || (waiter.owner->isRunning() && root == running)) {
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

void ServerConnector::hold_frames_for_reply(int number, int max_ms)
{
    release_frames();
    auto& queue = eng::Director::getInstance().getMainThreadQueue();
    {
        std::lock_guard lock(hold_mutex);
        holding = true;
    }
    socketMsgManger* dispatcher = socketMsgManger::getIstance();
    queue.beginBackgroundWork();
    // Held until the answer is there for the dispatcher to hand out: the frames
    // then run and deliver it. An acknowledgement or a push before it must not
    // let the frames run the overlay's clock out meanwhile.
    hold_thread = std::thread([&queue, dispatcher, number, max_ms] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
        {
            std::unique_lock lock(hold_mutex);
            while (holding && !dispatcher->holds_reply_to(number) && std::chrono::steady_clock::now() < until) {
                hold_wake.wait_for(lock, std::chrono::milliseconds(1));
            }
            holding = false;
        }
        queue.endBackgroundWork();
    });
}

void ServerConnector::release_frames()
{
    {
        std::lock_guard lock(hold_mutex);
        holding = false;
    }
    hold_wake.notify_all();
    if (hold_thread.joinable()) {
        hold_thread.join();
    }
}

void ServerConnector::wait()
{
    if (worker.joinable()) {
        worker.join();
    }
}
