#pragma once

#include <string>

// A thin wrapper around one socket descriptor. It neither opens nor closes the
// descriptor when it is made or destroyed; -1 means there is no socket.
class ODSocket {
public:
    explicit ODSocket(int descriptor = -1) : descriptor_(descriptor) {}

    // Hooks for platforms that need socket start-up and clean-up; nothing to do here.
    int Init() { return 0; }
    int Clean() { return 0; }

    // Opens a socket and keeps its descriptor; true when one was opened.
    bool Create(int addressFamily, int socketType, int protocol = 0);
    // Connects to a dotted-decimal IPv4 address. With timeoutMs < 0 the call
    // blocks as long as the system's connect does; otherwise the attempt is
    // given up after timeoutMs (errno ETIMEDOUT) and the socket is left blocking.
    bool Connect(const std::string& ip, unsigned short port, int timeoutMs = -1);
    // Binds with address reuse; an empty address means every local address.
    bool Bind(unsigned short port, const std::string& ip = {});
    bool Listen(int backlog = 5);
    bool Accept(ODSocket& client, std::string* peerAddress = nullptr);

    // Sends all `length` bytes, calling send as often as needed. A peer that
    // has gone away makes it fail with EPIPE instead of raising SIGPIPE.
    // Returns the bytes sent, or -1.
    int Send(const char* buffer, int length, int flags = 0);
    // One receive: bytes received, 0 when the peer closed, -1 on error.
    int Recv(char* buffer, int length, int flags = 0);
    // Ends both directions; a receive blocked in another thread returns 0.
    int Shutdown();
    int Close();
    // The calling thread's last socket error (errno), read right after a failure.
    [[nodiscard]] int GetError() const;

    // Resolves a host name to its first IPv4 address in dotted-decimal form.
    static bool DnsParse(const std::string& domain, std::string& ip);

    [[nodiscard]] int get_descriptor() const { return descriptor_; }
    void set_descriptor(int descriptor) { descriptor_ = descriptor; }

private:
    int descriptor_;
};
