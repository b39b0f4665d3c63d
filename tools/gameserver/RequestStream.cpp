#include "tools/gameserver/RequestStream.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace lbserver {

namespace {

constexpr std::string_view kHeartbeatAnswer = "97!";
constexpr std::string_view kFramingOffer = "98!\n";

bool digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Length of "TT<time>,<num>,<p1>,<p2>," at pos, or 0 when there is none. With
// `partial`, a text that ends while still matching counts as a match of its length.
size_t headerAt(const std::string& s, size_t pos, bool partial = false)
{
    size_t i = pos;
    auto ended = [&] { return i >= s.size(); };
    // Type digits and at least one digit of time.
    for (int k = 0; k < 3; ++k) {
        if (ended()) {
            return partial ? i - pos : 0;
        }
        if (!digit(s[i])) {
            return 0;
        }
        ++i;
    }
    while (!ended() && digit(s[i])) {
        ++i;
    }
    // ",num" ",p1" ",p2" then the comma before s1.
    for (int field = 0; field < 4; ++field) {
        if (ended()) {
            return partial ? i - pos : 0;
        }
        if (s[i] != ',') {
            return 0;
        }
        ++i;
        if (field == 3) {
            break;
        }
        if (field > 0 && !ended() && s[i] == '-') {
            ++i;
        }
        size_t start = i;
        while (!ended() && digit(s[i])) {
            ++i;
        }
        if (i == start) {
            return (ended() && partial) ? i - pos : 0;
        }
    }
    return i - pos;
}

bool heartbeatAt(const std::string& s, size_t pos)
{
    return s.compare(pos, kHeartbeatAnswer.size(), kHeartbeatAnswer) == 0;
}

bool offerAt(const std::string& s, size_t pos)
{
    return s.compare(pos, kFramingOffer.size(), kFramingOffer) == 0;
}

int toInt(const std::string& text)
{
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

} // namespace

bool RequestStream::parse(const std::string& text, Request& out)
{
    size_t header = headerAt(text, 0);
    if (header == 0) {
        return false;
    }
    std::string rest = text.substr(header);
    size_t comma = text.find(',');
    Request request;
    request.type = (text[0] - '0') * 10 + (text[1] - '0');
    request.time = std::strtoll(text.substr(2, comma - 2).c_str(), nullptr, 10);
    size_t a = comma + 1;
    size_t b = text.find(',', a);
    size_t c = text.find(',', b + 1);
    size_t d = text.find(',', c + 1);
    request.num = toInt(text.substr(a, b - a));
    request.p1 = toInt(text.substr(b + 1, c - b - 1));
    request.p2 = toInt(text.substr(c + 1, d - c - 1));
    size_t split = request.type == 14 ? rest.find(',') : rest.rfind(',');
    if (split == std::string::npos) {
        return false;
    }
    request.s1 = rest.substr(0, split);
    request.s2 = rest.substr(split + 1);
    out = std::move(request);
    return true;
}

void RequestStream::takeFramed(std::vector<Item>& items)
{
    size_t start = 0;
    for (size_t end = buffer_.find('\n'); end != std::string::npos; end = buffer_.find('\n', start)) {
        std::string unit = buffer_.substr(start, end - start);
        start = end + 1;
        if (unit.empty()) {
            continue;
        }
        if (unit == kHeartbeatAnswer) {
            items.push_back({Item::Kind::HeartbeatAnswer, {}, std::move(unit)});
            continue;
        }
        Item item;
        item.kind = parse(unit, item.request) ? Item::Kind::Request : Item::Kind::Malformed;
        item.text = std::move(unit);
        items.push_back(std::move(item));
    }
    buffer_.erase(0, start);
}

std::vector<RequestStream::Item> RequestStream::take()
{
    std::vector<Item> items;
    while (!buffer_.empty()) {
        if (framed_) {
            takeFramed(items);
            break;
        }
        if (offerAt(buffer_, 0)) {
            if (!offered_) {
                items.push_back({Item::Kind::FramingOffer, {}, std::string(kFramingOffer)});
            }
            // The second one acknowledges the confirmation: framed from here on.
            framed_ = offered_;
            offered_ = true;
            buffer_.erase(0, kFramingOffer.size());
            continue;
        }
        if (buffer_.size() < kFramingOffer.size() && kFramingOffer.substr(0, buffer_.size()) == buffer_) {
            break; // the start of a framing offer
        }
        if (heartbeatAt(buffer_, 0)) {
            items.push_back({Item::Kind::HeartbeatAnswer, {}, std::string(kHeartbeatAnswer)});
            buffer_.erase(0, kHeartbeatAnswer.size());
            continue;
        }
        if (buffer_.size() < kHeartbeatAnswer.size() && kHeartbeatAnswer.substr(0, buffer_.size()) == buffer_) {
            break; // the start of a heartbeat answer
        }
        size_t header = headerAt(buffer_, 0);
        if (header == 0) {
            if (headerAt(buffer_, 0, true) == buffer_.size()) {
                break; // a header still arriving
            }
            // Garbage: up to the next request or heartbeat answer.
            size_t next = 1;
            while (next < buffer_.size() && !heartbeatAt(buffer_, next) && headerAt(buffer_, next) == 0) {
                ++next;
            }
            items.push_back({Item::Kind::Malformed, {}, buffer_.substr(0, next)});
            buffer_.erase(0, next);
            continue;
        }
        // The request runs to the next request, to a heartbeat answer that ends
        // the buffer or stands before a request, or to the end; s1 and s2 need a comma between them.
        size_t end = buffer_.size();
        bool sawComma = false;
        for (size_t i = header; i < buffer_.size(); ++i) {
            if (sawComma && headerAt(buffer_, i) != 0) {
                end = i;
                break;
            }
            if (sawComma && offered_ && offerAt(buffer_, i)) {
                end = i;
                break;
            }
            if (sawComma && heartbeatAt(buffer_, i)) {
                size_t after = i + kHeartbeatAnswer.size();
                if (after == buffer_.size() || heartbeatAt(buffer_, after) || headerAt(buffer_, after) != 0) {
                    end = i;
                    break;
                }
            }
            if (buffer_[i] == ',') {
                sawComma = true;
            }
        }
        if (!sawComma) {
            break; // s2 has not begun yet
        }
        if (end == buffer_.size() && offered_) {
            break; // a client that offered framing follows this one with its acknowledgement
        }
        Item item;
        item.text = buffer_.substr(0, end);
        item.kind = parse(item.text, item.request) ? Item::Kind::Request : Item::Kind::Malformed;
        items.push_back(std::move(item));
        buffer_.erase(0, end);
    }
    return items;
}

std::vector<RequestStream::Item> RequestStream::flush()
{
    std::vector<Item> items;
    if (!buffer_.empty()) {
        Item item;
        item.text = buffer_;
        // A client that offered framing but never acknowledged it: what waited is its last request.
        const bool whole = offered_ && !framed_ && parse(item.text, item.request);
        item.kind = whole ? Item::Kind::Request : Item::Kind::Malformed;
        items.push_back(std::move(item));
        buffer_.clear();
    }
    return items;
}

} // namespace lbserver
