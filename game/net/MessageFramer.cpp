/*
 * Cuts received bytes into messages and carries unfinished ones over in pending from one feed to
 * the next. feed passes each delivery on as it comes until the confirmation is seen; from then
 * until reset, takeFramed does the cutting.
 */
#include "game/net/MessageFramer.h"

#include "engine/base/Log.h"

#include <cstring>

namespace {

// Up to the first zero byte, as the receive of the design reads its buffer.
std::string untilZero(std::string_view text)
{
    return std::string(text.data(), ::strnlen(text.data(), text.size()));
}

} // namespace

std::vector<std::string> MessageFramer::feed(std::string_view bytes)
{
    std::vector<std::string> out;
    if (state == State::PerReceive) {
        pending.append(bytes.data(), bytes.size());
        // A delivery of "98" is held back, since the next bytes decide: "!\n" completes the
        // confirmation, anything else goes out joined to "98" as one message.
        if (pending.size() < kHello.size() && kHello.substr(0, pending.size()) == pending) {
            return out; // perhaps the start of the confirmation
        }
        if (pending.compare(0, kHello.size(), kHello) != 0) {
            out.push_back(untilZero(pending));
            pending.clear();
            return out;
        }
        // Bytes behind the confirmation stay in pending, as they may already hold framed messages.
        pending.erase(0, kHello.size());
        state = State::Framed;
    } else {
        pending.append(bytes.data(), bytes.size());
    }
    takeFramed(out);
    return out;
}

void MessageFramer::takeFramed(std::vector<std::string>& out)
{
    size_t start = 0;
    // "ab\ncd\ne" gives "ab" and "cd" and leaves "e" for the next feed.
    for (size_t end = pending.find(kEnd); end != std::string::npos; end = pending.find(kEnd, start)) {
        if (dropping) {
            dropping = false; // the end of the message that was too long
        } else {
            out.push_back(untilZero(std::string_view(pending).substr(start, end - start)));
        }
        start = end + 1;
    }
    pending.erase(0, start);
    if (pending.size() > kMaxMessage) {
        if (!dropping) {
            eng::log("receive: a message longer than %zu bytes was dropped", kMaxMessage);
        }
        // Cleared bytes are gone, so the flag makes the loop above discard the rest up to the next
        // kEnd.
        dropping = true;
        pending.clear();
    }
}

std::string MessageFramer::frame(const std::string& text, bool framed)
{
    if (!framed) {
        return text;
    }
    std::string wire = text;
    for (char& c : wire) {
        if (c == kEnd) {
            c = ' ';
        }
    }
    wire += kEnd;
    return wire;
}

void MessageFramer::reset()
{
    state = State::PerReceive;
    pending.clear();
    dropping = false;
}
