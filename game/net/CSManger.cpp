/*
 * Keeps one TCP connection to the game server, with sends from the callers and receives on a
 * thread of its own. start connects, offers framing by sending the hello, picks the dispatcher and
 * launches getmsg, which feeds received bytes to the framer, answers heartbeats and pushes the
 * other texts. Once the framer reports the server's confirmation, the receive thread acknowledges
 * it and later sends are framed. send_mutex keeps requests, heartbeat answers and that
 * acknowledgement from mixing. is_connect is not cleared here when a connection ends, so a caller
 * must clear it before connect_server will open a new one.
 */
#include "game/net/CSManger.h"

#include "engine/base/Log.h"
#include "game/net/socketMsgManger.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

std::atomic<int> CSManger::running_receivers{0};
CSManger* CSManger::d_csmanger = nullptr;

eng::RefPtr<CSManger> CSManger::create()
{
    return eng::makeInitialized<CSManger>();
}

CSManger* CSManger::getIstance()
{
    if (!d_csmanger) {
        eng::RefPtr<CSManger> made = create();
        // The local RefPtr drops its reference on return; this extra one keeps the raw static
        // pointer valid.
        made->retain(); // kept for the whole run
        d_csmanger = made.get();
    }
    return d_csmanger;
}

bool CSManger::init()
{
    settings = ServerSettings::current();
    return true;
}

CSManger::~CSManger()
{
    retire();
}

void CSManger::set_msg_manger(const eng::RefPtr<socketMsgManger>& manager)
{
    msg_manger = manager;
}

// Shuts down, joins, then closes, in that order: closing first would free the descriptor number
// for reuse while the thread may still be receiving on it. Must not run on the receive thread,
// which would then join itself.
void CSManger::retire()
{
    const int fd = socket.get_descriptor();
    if (fd != -1) {
        socket.Shutdown(); // wakes a receive blocked on it
    }
    if (receive_thread.joinable()) {
        receive_thread.join();
    }
    receiving_into.reset();
    if (fd != -1) {
        socket.Close();
        socket.set_descriptor(-1);
    }
}

bool CSManger::connectOnce()
{
    if (!socket.Create(AF_INET, SOCK_STREAM, 0)) {
        eng::log("connect: no socket: %s", std::strerror(socket.GetError()));
        return false;
    }
    if (socket.Connect(settings.server_address, settings.server_port, settings.connect_timeout_ms)) {
        int on = 1;
        // Requests are small and answered one by one: send each at once.
        ::setsockopt(socket.get_descriptor(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    }
    const int error = socket.GetError();
    if (error == ETIMEDOUT) {
        eng::log("connect %s:%u: no answer within %d ms", settings.server_address.c_str(), settings.server_port,
                 settings.connect_timeout_ms);
    } else {
        eng::log("connect %s:%u: %s", settings.server_address.c_str(), settings.server_port, std::strerror(error));
    }
    // A connect that was given up cannot be tried again on the same socket.
    socket.Close();
    // Marks the descriptor as gone, so that a later retire does not close a number that may by
    // then belong to something else.
    socket.set_descriptor(-1);
    return false;
}

bool CSManger::connect_server()
{
    if (is_connect) {
        return true;
    }
    // The old receive thread has to be joined before the socket and framer it uses are reset
    // below.
    retire();
    socket.Init();
    bool connected = connectOnce();
    // The attempt above plus i = 0 and i = 1 here make the three of kConnectAttempts.
    for (int i = 0; !connected && i < kConnectAttempts - 1; ++i) {
        eng::log("connect times:%d", i);
        connected = connectOnce();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!connected) {
        eng::log("false");
        return false;
    }
    is_connect = true;
    // Offer framing before anything else; see MessageFramer.
    framer.reset();
    // A new connection starts unframed, whatever the last one had agreed on.
    framed = false;
    if (socket.Send(MessageFramer::kHello.data(), static_cast<int>(MessageFramer::kHello.size()), 0) < 0) {
        eng::log("sendmsg failed: %s", std::strerror(socket.GetError()));
    }
    return true;
}

bool CSManger::start()
{
    if (!connect_server()) {
        return false;
    }
    if (receiving) {
        return true; // this connection already has its reader
    }
    if (receive_thread.joinable()) {
        receive_thread.join(); // ended on its own when the peer went away
    }
    receiving_into.reset();
    // closeSocket leaves is_connect set, so connect_server can succeed with no descriptor; start
    // then reports true without a reader.
    if (socket.get_descriptor() == -1) {
        eng::log("start: the connection was closed; nothing to receive from");
        return true;
    }
    // The dispatcher is made here, on the main thread, before anything can arrive.
    receiving_into = msg_manger ? msg_manger : eng::RefPtr<socketMsgManger>(socketMsgManger::getIstance());
    // Set before the thread exists: a receive that ends at once clears the flag, and setting it
    // afterwards would overwrite that.
    receiving = true;
    ++running_receivers;
    receive_thread = std::thread([this] { getmsg(); });
    return true;
}

void CSManger::confirm_framing()
{
    if (framed || !framer.framed()) {
        return;
    }
    // The server confirmed: what was sent so far was unframed, what follows
    // the acknowledgement ends with the terminator.
    std::lock_guard lock(send_mutex);
    if (socket.Send(MessageFramer::kHello.data(), static_cast<int>(MessageFramer::kHello.size()), 0) < 0) {
        eng::log("sendmsg failed: %s", std::strerror(socket.GetError()));
    }
    framed = true;
}

int CSManger::sendmsg(const std::string& text)
{
    std::lock_guard lock(send_mutex);
    // framed is read under the lock, so the text's form matches its place before or after the
    // acknowledgement.
    const std::string wire = MessageFramer::frame(text, framed);
    int sent = socket.Send(wire.data(), static_cast<int>(wire.size()), 0);
    if (sent < 0) {
        eng::log("sendmsg failed: %s", std::strerror(socket.GetError()));
    }
    return sent;
}

int CSManger::getmsg()
{
    char buffer[kReceiveBufferSize];
    int received = 0;
    for (;;) {
        std::memset(buffer, 0, sizeof buffer);
        received = socket.Recv(buffer, kReceiveBufferSize - 1, 0);
        if (received <= 0) {
            break;
        }
        for (std::string& text : framer.feed(std::string_view(buffer, static_cast<size_t>(received)))) {
            // Comes before the text is handled, so that a heartbeat answer already goes out in the
            // agreed form.
            confirm_framing();
            if (text == "?") {
                sendmsg("97!");
                continue;
            }
            receiving_into->pushMsg(text);
        }
        // The confirmation may arrive in a read that completes no text, when the loop above does
        // not run.
        confirm_framing();
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    if (received < 0) {
        eng::log("receive ended: %s", std::strerror(socket.GetError()));
    } else {
        eng::log("receive ended: the connection was closed");
    }
    // Lets the next start join this finished thread and launch another.
    receiving = false;
    --running_receivers;
    return received;
}

int CSManger::closeSocket()
{
    const bool open = socket.get_descriptor() != -1;
    retire();
    return open ? 0 : -1;
}
