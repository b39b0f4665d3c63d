/*
 * Wraps the system's IPv4 socket calls so that callers get a plain result and can read errno after
 * a failed socket call. A client goes through Create, Connect, then Send and Recv; a server
 * through Create, Bind, Listen and Accept, which hands the new connection to a second object.
 * Connect with a time limit switches the descriptor to non-blocking, waits in finishConnect and
 * switches it back.
 */
#include "game/net/ODSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fills in the port and address in network byte order. An empty ip succeeds with the wildcard
// address, which suits Bind; Connect has to rule it out itself. A host name fails here and must go
// through DnsParse first.
bool ipv4Address(const std::string& ip, unsigned short port, sockaddr_in& out)
{
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    if (ip.empty()) {
        out.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    return ::inet_pton(AF_INET, ip.c_str(), &out.sin_addr) == 1;
}

bool setBlocking(int fd, bool blocking)
{
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags == -1) {
        return false;
    }
    // Changes the one bit and writes the other status flags back as they were.
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

// Waits for a non-blocking connect to finish; false with errno set when it failed or ran out of time.
bool finishConnect(int fd, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // Fixed once, so an interrupted poll does not start the wait afresh: with 3000 ms and a signal
    // after 1000, the next poll gets about 2000.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A negative timeout would make poll wait without limit.
        if (left < 0) {
            left = 0;
        }
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return false;
        }
        if (ready == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        // A ready descriptor only shows that the attempt has ended. SO_ERROR tells how: 0 for
        // connected, otherwise an error code such as ECONNREFUSED, which is copied to errno for
        // the caller.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
            return false;
        }
        if (error != 0) {
            errno = error;
            return false;
        }
        return true;
    }
}

} // namespace

bool ODSocket::Create(int addressFamily, int socketType, int protocol)
{
    descriptor_ = ::socket(addressFamily, socketType | SOCK_CLOEXEC, protocol);
    return descriptor_ != -1;
}

bool ODSocket::Connect(const std::string& ip, unsigned short port, int timeoutMs)
{
    sockaddr_in address{};
    if (!ipv4Address(ip, port, address) || ip.empty()) {
        errno = EINVAL;
        return false;
    }
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (timeoutMs < 0) {
        int result;
        do {
            result = ::connect(descriptor_, raw, sizeof address);
        } while (result == -1 && errno == EINTR);
        return result != -1;
    }
    if (!setBlocking(descriptor_, false)) {
        return false;
    }
    bool connected = ::connect(descriptor_, raw, sizeof address) == 0;
    // EINPROGRESS is the usual answer of a non-blocking connect. After EINTR the attempt also goes
    // on in the background, so both are waited for rather than started again.
    if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
        connected = finishConnect(descriptor_, timeoutMs);
    }
    // Kept because the fcntl calls below can overwrite errno, and the caller needs the reason the
    // connect failed, such as ETIMEDOUT.
    int error = errno;
    if (!setBlocking(descriptor_, true) && connected) {
        return false;
    }
    errno = error;
    return connected;
}

bool ODSocket::Bind(unsigned short port, const std::string& ip)
{
    sockaddr_in address{};
    if (!ipv4Address(ip, port, address)) {
        errno = EINVAL;
        return false;
    }
    // Has to be set before bind to have an effect; it lets a restarted server take its port while
    // old connections still linger in TIME_WAIT.
    int reuse = 1;
    if (::setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
        return false;
    }
    return ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool ODSocket::Listen(int backlog)
{
    return ::listen(descriptor_, backlog) == 0;
}

bool ODSocket::Accept(ODSocket& client, std::string* peerAddress)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    int fd;
    do {
        fd = ::accept4(descriptor_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1) {
        return false;
    }
    // A descriptor the client object held before is replaced, not closed.
    client.set_descriptor(fd);
    if (peerAddress) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
        *peerAddress = text;
    }
    return true;
}

int ODSocket::Send(const char* buffer, int length, int flags)
{
    int sent = 0;
    // send may take only part of the data: if 600 of 1000 bytes go out, the next round sends 400
    // from offset 600. An error midway returns -1 even though earlier bytes have left.
    while (sent < length) {
        ssize_t n = ::send(descriptor_, buffer + sent, static_cast<size_t>(length - sent), flags | MSG_NOSIGNAL);
        if (n == -1 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return -1;
        }
        sent += static_cast<int>(n);
    }
    return sent;
}

int ODSocket::Recv(char* buffer, int length, int flags)
{
    // Repeated only after a signal, not to fill the buffer, so fewer than length bytes can come
    // back.
    ssize_t n;
    do {
        n = ::recv(descriptor_, buffer, static_cast<size_t>(length), flags);
    } while (n == -1 && errno == EINTR);
    return static_cast<int>(n);
}

int ODSocket::Shutdown()
{
    return ::shutdown(descriptor_, SHUT_RDWR);
}

int ODSocket::Close()
{
    return ::close(descriptor_);
}

int ODSocket::GetError() const
{
    return errno;
}

bool ODSocket::DnsParse(const std::string& domain, std::string& ip)
{
    addrinfo hints{};
    // Limits the results to IPv4, which the cast to sockaddr_in below relies on.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(domain.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return false;
    }
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const auto* b = reinterpret_cast<const unsigned char*>(&address->sin_addr.s_addr);
    ip = std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
    ::freeaddrinfo(found);
    return true;
}
