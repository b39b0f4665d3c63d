#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace lbserver {

// Serves a folder over HTTP under "/update/": the update manifest and the
// files it names, with range requests so that a download can resume.
class UpdateHttpServer {
public:
    UpdateHttpServer();
    ~UpdateHttpServer();
    UpdateHttpServer(const UpdateHttpServer&) = delete;
    UpdateHttpServer& operator=(const UpdateHttpServer&) = delete;

    // Port 0 takes a free one. False with a reason when the folder or the port is not usable.
    bool start(const std::string& address, unsigned port, const std::string& folder, std::string& error);
    void stop();
    [[nodiscard]] unsigned port() const { return port_; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    unsigned port_ = 0;
};

} // namespace lbserver
