#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lbserver {

// One request of the game: two type digits, the Unix time, then
// ",number,p1,p2,s1,s2" with nothing after s2.
struct Request {
    int type = 0;
    long long time = 0;
    int num = 0;
    int p1 = 0;
    int p2 = 0;
    std::string s1;
    std::string s2;
};

// Cuts the bytes a client sends into heartbeat answers ("97!") and requests.
// Unframed, a request ends where the next one or a heartbeat answer begins, or
// at the end of what has arrived. A client that offers framing ("98!\n", see
// docs/network.md) acknowledges the confirmation with "98!\n" again and ends
// every later request and heartbeat answer with '\n'; only that ends them. Registration (type 14) puts a comma
// inside s2; every other type may have commas in s1 only.
class RequestStream {
public:
    struct Item {
        enum class Kind { HeartbeatAnswer, FramingOffer, Request, Malformed };
        Kind kind = Kind::Malformed;
        Request request;
        std::string text; // the request's or the malformed piece's bytes
    };

    static constexpr size_t kMaxBuffered = 64 * 1024;

    void append(std::string_view bytes) { buffer_.append(bytes); }
    // Everything complete so far. A request whose fields have not all arrived
    // stays buffered (see pending()).
    std::vector<Item> take();
    // Gives up on a buffered incomplete request and returns it as malformed.
    std::vector<Item> flush();
    [[nodiscard]] size_t pending() const { return buffer_.size(); }
    // The client has acknowledged framing: its requests end with '\n'.
    [[nodiscard]] bool framed() const { return framed_; }

    // Parses one whole request text; false when it is not one.
    static bool parse(const std::string& text, Request& out);

private:
    void takeFramed(std::vector<Item>& items);

    std::string buffer_;
    bool offered_ = false;
    bool framed_ = false;
};

} // namespace lbserver
