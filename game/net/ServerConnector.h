#pragma once

#include "engine/core/Node.h"
#include "game/net/Msg.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Opens the server connection without holding up the frame loop: the connect
// attempts run on a worker thread, then the receive thread is started and the
// answer handed back on the main thread. While a connect is under way the main
// thread leaves the connection manager alone; callers that ask meanwhile are
// answered by the same attempt.
class ServerConnector {
public:
    using Done = std::function<void(bool connected)>;
    // The hint of every online screen that finds no server.
    static constexpr int kOfflineText = 160;

    // Main thread. `done` runs on the main thread unless `owner` has left the
    // scene by then. A connection whose reader ended (the server went away) is
    // opened again.
    static void connect(eng::Node* owner, Done done);
    // Sends a request and puts its waiting overlay, told the request's number
    // and route, on overlay_parent (no overlay when that is null).
    static void request(Msg msg, eng::Node* overlay_parent, int route);
    // Whether a connection is open and read right now.
    static bool is_online();
    // What the start-up found out (a text number: offline, update failed or
    // installed), told once by the city; 0 for nothing.
    static void set_start_notice(int text) { start_notice = text; }
    static int take_start_notice() { return std::exchange(start_notice, 0); }
    // Headless frames run far ahead of a server's answer. While the start-up
    // waits for the answer to request `number`, frames that wait for background
    // work are held until it has arrived, in real time at most max_ms, or until
    // release_frames. Other messages arriving meanwhile do not end the hold.
    static void hold_frames_for_reply(int number, int max_ms);
    static void release_frames();
    // Waits for a connect under way (the end of a run, tests).
    static void wait();

private:
    struct Waiter {
        eng::RefPtr<eng::Node> owner;
        Done done;
    };
    static void complete(int attempt);
    static void finish(bool connected);

    static std::thread worker;
    static std::vector<Waiter> waiters;
    static bool connecting;
    static int start_notice;
    static std::mutex hold_mutex;
    static std::condition_variable hold_wake;
    static bool holding;
    static std::thread hold_thread;
    // The worker's result. An answer lost with its frame loop (a Director
    // replaced meanwhile) is taken by the next connect instead.
    static std::atomic<bool> attempt_over;
    static std::atomic<bool> attempt_connected;
    static int generation; // of the attempt under way; an older answer is ignored
};
