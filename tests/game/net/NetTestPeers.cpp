#include "tests/game/net/NetTestPeers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

namespace {

sockaddr_in loopback(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

unsigned short boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

int listenOnLoopback(int backlog, unsigned short& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    if (fd == -1 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0) {
        if (fd != -1) {
            ::close(fd);
        }
        return -1;
    }
    port = boundPort(fd);
    return fd;
}

bool readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

std::optional<std::string> receiveOnce(int fd, int timeoutMs)
{
    if (fd == -1 || !readable(fd, timeoutMs)) {
        return std::nullopt;
    }
    char buffer[65536];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        return std::string();
    }
    return std::string(buffer, static_cast<size_t>(n));
}

bool sendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool closedWithin(int fd, int timeoutMs)
{
    if (!readable(fd, timeoutMs)) {
        return false;
    }
    char byte;
    return ::recv(fd, &byte, 1, MSG_PEEK) == 0;
}

} // namespace

ScriptedPeer::ScriptedPeer()
{
    listener_ = listenOnLoopback(8, port_);
}

ScriptedPeer::~ScriptedPeer()
{
    for (int fd : clients_) {
        if (fd != -1) {
            ::close(fd);
        }
    }
    if (listener_ != -1) {
        ::close(listener_);
    }
}

bool ScriptedPeer::accept(int timeoutMs)
{
    if (listener_ == -1 || !readable(listener_, timeoutMs)) {
        return false;
    }
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd == -1) {
        return false;
    }
    clients_.push_back(fd);
    // The game offers framing first; this peer is the one-message-per-receive
    // server of the design and leaves the offer unanswered.
    const std::string offer = "98!\n";
    std::string seen;
    for (int wait = 0; wait < 200 && seen.size() < offer.size(); ++wait) {
        char peek[8] = {};
        if (!readable(fd, 10)) {
            continue;
        }
        const ssize_t n = ::recv(fd, peek, offer.size(), MSG_PEEK);
        if (n <= 0) {
            break;
        }
        seen.assign(peek, static_cast<size_t>(n));
        if (offer.compare(0, seen.size(), seen) != 0) {
            return true; // something else comes first: leave it for the test
        }
    }
    if (seen == offer) {
        char skip[8];
        ::recv(fd, skip, offer.size(), 0);
    }
    return true;
}

int ScriptedPeer::fd(int connection) const
{
    if (clients_.empty()) {
        return -1;
    }
    return connection < 0 ? clients_.back() : clients_.at(static_cast<size_t>(connection));
}

bool ScriptedPeer::send(const std::string& bytes, int connection)
{
    return sendAll(fd(connection), bytes);
}

std::optional<std::string> ScriptedPeer::receive(int timeoutMs, int connection)
{
    return receiveOnce(fd(connection), timeoutMs);
}

std::string ScriptedPeer::receiveBytes(size_t wanted, int timeoutMs, int connection)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto piece = receiveOnce(fd(connection), static_cast<int>(std::max<long long>(1, left.count())));
        if (piece && piece->empty()) {
            break;
        }
        if (piece) {
            got += *piece;
        }
    }
    return got;
}

bool ScriptedPeer::sawClose(int timeoutMs, int connection)
{
    return closedWithin(fd(connection), timeoutMs);
}

void ScriptedPeer::closeClient(int connection)
{
    int f = fd(connection);
    if (f == -1) {
        return;
    }
    ::close(f);
    for (int& c : clients_) {
        if (c == f) {
            c = -1;
        }
    }
}

ClosedPort::ClosedPort()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    if (fd_ != -1 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        port_ = boundPort(fd_);
    }
}

ClosedPort::~ClosedPort()
{
    if (fd_ != -1) {
        ::close(fd_);
    }
}

SilentPort::SilentPort()
{
    listener_ = listenOnLoopback(0, port_);
    // Fill the accept queue; the system then drops further connection requests.
    for (int i = 0; i < 4 && listener_ != -1; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd == -1) {
            break;
        }
        sockaddr_in address = loopback(port_);
        // Non-blocking: the connect is under way (EINPROGRESS) and completes in the poll below.
        static_cast<void>(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        fillers_.push_back(fd);
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
}

SilentPort::~SilentPort()
{
    for (int fd : fillers_) {
        ::close(fd);
    }
    if (listener_ != -1) {
        ::close(listener_);
    }
}

ServerThread::ServerThread(lbserver::ServerOptions options, lbserver::ServerRules rules)
{
    server_ =
        std::make_unique<lbserver::GameServer>(std::move(options), std::move(rules), [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        });
    ok_ = server_->open(error_);
    if (ok_) {
        thread_ = std::thread([this] { server_->run(); });
    }
}

ServerThread::~ServerThread()
{
    stop();
}

void ServerThread::stop()
{
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::vector<std::string> ServerThread::logLines() const
{
    std::lock_guard lock(logMutex_);
    return log_;
}

bool ServerThread::logged(const std::string& text) const
{
    std::lock_guard lock(logMutex_);
    for (const auto& line : log_) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

lbserver::ServerOptions ServerThread::testOptions(const std::string& dbPath)
{
    lbserver::ServerOptions options;
    options.port = 0;
    options.db_path = dbPath;
    options.heartbeat_seconds = 0;
    options.pbkdf2_iterations = 1000;
    options.seed = 7;
    return options;
}

RawClient::RawClient(unsigned short port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(port);
    if (fd_ != -1 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawClient::~RawClient()
{
    if (fd_ != -1) {
        ::close(fd_);
    }
}

bool RawClient::send(const std::string& bytes)
{
    return sendAll(fd_, bytes);
}

std::optional<std::string> RawClient::receive(int timeoutMs)
{
    return receiveOnce(fd_, timeoutMs);
}

std::string RawClient::receiveAtLeast(size_t bytes, int timeoutMs)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < bytes && std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto piece = receiveOnce(fd_, static_cast<int>(std::max<long long>(1, left.count())));
        if (piece && piece->empty()) {
            break;
        }
        if (piece) {
            got += *piece;
        }
    }
    return got;
}

bool RawClient::sawClose(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto piece = receiveOnce(fd_, static_cast<int>(std::max<long long>(1, left.count())));
        if (piece && piece->empty()) {
            return true;
        }
    }
    return false;
}

std::string request(int type, int num, int p1, int p2, const std::string& s1, const std::string& s2)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", type);
    return std::string(digits) + "1700000000," + std::to_string(num) + "," + std::to_string(p1) + "," +
           std::to_string(p2) + "," + s1 + "," + s2;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lanebattle-net-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    dir_ = made ? made : std::filesystem::temp_directory_path().string();
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

} // namespace nettest
