/*
 * Runs an HTTP file server on its own thread. start() binds the port on the caller's thread, so a
 * failure can be reported and port() is known on return, and then hands the listening loop to
 * thread_. stop() ends that loop and is also the first step of start() and the destructor.
 */
#include "tools/gameserver/UpdateHttpServer.h"

#include <httplib.h>

namespace lbserver {

UpdateHttpServer::UpdateHttpServer() = default;

UpdateHttpServer::~UpdateHttpServer()
{
    stop();
}

bool UpdateHttpServer::start(const std::string& address, unsigned port, const std::string& folder, std::string& error)
{
    stop();
    server_ = std::make_unique<httplib::Server>();
    // Only the folder's own files: the library refuses paths that climb out of it.
    if (!server_->set_mount_point("/update", folder)) {
        error = "cannot serve " + folder + ": not a folder";
        server_.reset();
        return false;
    }
    if (port == 0) {
        const int bound = server_->bind_to_any_port(address);
        if (bound < 0) {
            error = "cannot listen for HTTP on " + address;
            server_.reset();
            return false;
        }
        port_ = static_cast<unsigned>(bound);
    } else {
        if (!server_->bind_to_port(address, static_cast<int>(port))) {
            error = "cannot listen for HTTP on " + address + ":" + std::to_string(port);
            server_.reset();
            return false;
        }
        port_ = port;
    }
    // The thread holds a plain pointer, so server_ must outlive it: stop() joins before it resets.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    return true;
}

void UpdateHttpServer::stop()
{
    if (server_) {
        server_->stop();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    server_.reset();
}

} // namespace lbserver
