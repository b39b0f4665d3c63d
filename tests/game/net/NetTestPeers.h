#pragma once

#include "tools/gameserver/GameServer.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// A listening socket on 127.0.0.1 with a free port, driven step by step by a test.
class ScriptedPeer {
public:
    ScriptedPeer();
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    [[nodiscard]] unsigned short port() const { return port_; }
    // Waits up to timeoutMs for the next client; false when none came.
    bool accept(int timeoutMs = 5000);
    [[nodiscard]] int connections() const { return static_cast<int>(clients_.size()); }
    // On the latest connection unless another is named.
    bool send(const std::string& bytes, int connection = -1);
    // Reads what arrives within timeoutMs (one receive); nothing on time-out or close.
    std::optional<std::string> receive(int timeoutMs, int connection = -1);
    // Reads until `wanted` bytes arrived or the connection closed or timeoutMs passed.
    std::string receiveBytes(size_t wanted, int timeoutMs, int connection = -1);
    // True when the client closed the connection within timeoutMs (no data arriving instead).
    bool sawClose(int timeoutMs, int connection = -1);
    void closeClient(int connection = -1);

private:
    int fd(int connection) const;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::vector<int> clients_;
};

// A port on 127.0.0.1 that refuses connections: bound, not listening.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    [[nodiscard]] unsigned short port() const { return port_; }

private:
    int fd_ = -1;
    unsigned short port_ = 0;
};

// A port on 127.0.0.1 that never answers a connect: a listener whose accept
// queue is full, so new connection requests are dropped.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    [[nodiscard]] unsigned short port() const { return port_; }

private:
    int listener_ = -1;
    unsigned short port_ = 0;
    std::vector<int> fillers_;
};

// The reference server on its own thread, on a free port of 127.0.0.1.
class ServerThread {
public:
    explicit ServerThread(lbserver::ServerOptions options, lbserver::ServerRules rules = {});
    ~ServerThread();
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] unsigned short port() const { return server_->port(); }
    [[nodiscard]] std::vector<std::string> logLines() const;
    [[nodiscard]] bool logged(const std::string& text) const;
    void stop();

    // Options for tests: a free port, quick hashing, no heartbeat, a fixed seed.
    static lbserver::ServerOptions testOptions(const std::string& dbPath);

private:
    std::unique_ptr<lbserver::GameServer> server_;
    std::thread thread_;
    bool ok_ = false;
    std::string error_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
};

// A plain blocking client for talking to the server in tests.
class RawClient {
public:
    explicit RawClient(unsigned short port);
    ~RawClient();
    [[nodiscard]] bool connected() const { return fd_ != -1; }
    bool send(const std::string& bytes);
    // One receive within timeoutMs; nothing on time-out; "" once the server closed.
    std::optional<std::string> receive(int timeoutMs);
    // Receives until `bytes` bytes arrived, the server closed or timeoutMs passed; returns them.
    std::string receiveAtLeast(size_t bytes, int timeoutMs);
    // True when the server closed the connection within timeoutMs.
    bool sawClose(int timeoutMs);

private:
    int fd_ = -1;
};

// A request as the game writes it, with a fixed time.
std::string request(int type, int num, int p1, int p2, const std::string& s1, const std::string& s2);

// A fresh path for a database in the temp directory; removed by the caller's TempDir.
class TempDir {
public:
    TempDir();
    ~TempDir();
    [[nodiscard]] std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

} // namespace nettest
