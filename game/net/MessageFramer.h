#pragma once

#include <string>
#include <string_view>
#include <vector>

// Cuts what the server sends into whole messages. A connection starts as the
// design has it, one receive being one message. The client offers framing with
// kHello as its first bytes; a server that speaks it confirms with the same
// kHello and ends every later message with kEnd; the client acknowledges with
// kHello once more and ends every later request with kEnd. So split and merged
// deliveries come apart correctly in both directions. A server that does not
// know it never confirms, and the connection stays one message per receive.
class MessageFramer {
public:
    static constexpr std::string_view kHello = "98!\n";
    static constexpr char kEnd = '\n';
    // A framed message longer than this is dropped (logged) rather than buffered on.
    static constexpr size_t kMaxMessage = 64 * 1024;

    // The whole messages that these bytes complete, in order.
    std::vector<std::string> feed(std::string_view bytes);
    // The confirmation has come: messages end with kEnd.
    [[nodiscard]] bool framed() const { return state == State::Framed; }
    // What goes on the wire for one request: the text as it is before the
    // switch; once framed, with any kEnd inside blanked and kEnd after it.
    [[nodiscard]] static std::string frame(const std::string& text, bool framed);
    // A new connection: one message per receive until the next confirmation.
    void reset();

private:
    enum class State { PerReceive, Framed };
    void takeFramed(std::vector<std::string>& out);

    State state = State::PerReceive;
    std::string pending;
    bool dropping = false; // inside a message that passed kMaxMessage
};
