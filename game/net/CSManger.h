#pragma once

#include "engine/base/Ref.h"
#include "game/net/MessageFramer.h"
#include "game/net/ODSocket.h"
#include "game/net/ServerSettings.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class socketMsgManger;

// The connection to the game server: opens it, sends request texts and runs the
// one receive thread, which answers the server's heartbeat "?" with "97!" and
// queues every other received text in the dispatcher.
class CSManger : public eng::Ref {
public:
    static constexpr int kReceiveBufferSize = 5120; // one byte stays free for the terminating zero
    static constexpr int kConnectAttempts = 3;

    static eng::RefPtr<CSManger> create();
    // The process-wide manager, created on first use and kept for the whole run.
    static CSManger* getIstance();

    bool init();
    ~CSManger() override;

    // Opens the connection unless it is already open. An earlier descriptor and
    // its receive thread are retired first. Three attempts at most, each given
    // up after the configured connect time-out.
    bool connect_server();
    // connect_server, then the receive thread unless one already reads this connection.
    bool start();
    // Sends the whole text; a heartbeat answer is never sent in the middle of it.
    // Returns the bytes sent, or -1 (not connected, peer gone).
    int sendmsg(const std::string& text);
    // The receive thread's loop; returns the receive result that ended it.
    int getmsg();
    // Closes the connection and waits for the receive thread to end. The
    // connected flag is left as it is.
    int closeSocket();
    void set_is_connect(bool connected) { is_connect = connected; }
    [[nodiscard]] bool get_is_connect() const { return is_connect; }

    // Where the next connect goes (defaults: ServerSettings::current()).
    void set_settings(const ServerSettings& settings) { this->settings = settings; }
    [[nodiscard]] const ServerSettings& get_settings() const { return settings; }
    // Where received texts go from the next start on (default: the process-wide dispatcher).
    void set_msg_manger(const eng::RefPtr<socketMsgManger>& manager);

    [[nodiscard]] bool is_receiving() const { return receiving; }
    // Receive threads running in the process, over all managers.
    static int receive_thread_count() { return running_receivers; }

private:
    bool connectOnce();
    void retire();
    // Acknowledges the server's framing confirmation once; receive thread.
    void confirm_framing();

    bool is_connect = false;
    ODSocket socket{-1};
    ServerSettings settings;
    std::mutex send_mutex;
    std::thread receive_thread;
    std::atomic<bool> receiving{false};
    eng::RefPtr<socketMsgManger> msg_manger;
    // The dispatcher the running receive thread delivers to; replaced only after that thread was joined.
    eng::RefPtr<socketMsgManger> receiving_into;
    MessageFramer framer;            // the receive thread's, reset on each connect before it starts
    std::atomic<bool> framed{false}; // sends end with the terminator

    static std::atomic<int> running_receivers;
    static CSManger* d_csmanger;
};
