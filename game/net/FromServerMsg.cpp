/*
 * Turns a server text into three header integers and a raw payload, which get_fields splits on
 * demand. For example, "5,12,0|a||b" gives 5, 12 and 0, keeps "|a||b", and later yields "a", ""
 * and "b".
 */
#include "game/net/FromServerMsg.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

std::vector<std::string> FromServerMsg::split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    // Skips the bar that parse leaves at the front of the payload, which would otherwise give an
    // empty first field.
    size_t start = (!text.empty() && text.front() == separator) ? 1 : 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

int FromServerMsg::to_int(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) {
        return 0;
    }
    // A long can be wider than an int, so the value is clamped before the cast: "3000000000" gives
    // INT_MAX.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::vector<int> FromServerMsg::header_values(const std::string& header)
{
    std::vector<int> values;
    size_t start = 0;
    for (;;) {
        size_t end = header.find(',', start);
        values.push_back(to_int(header.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) {
            return values;
        }
        start = end + 1;
    }
}

bool FromServerMsg::parse(const std::string& text)
{
    size_t bar = text.find('|');
    std::vector<int> header = header_values(text.substr(0, bar));
    // Empty fields count as 0, so "5,," passes with three values while "5,12" is refused. Nothing
    // is assigned before this check.
    if (header.size() < 3) {
        eng::log("server text dropped: its header has %zu fields: %s", header.size(), text.c_str());
        return false;
    }
    msg_org = header[0];
    msg_num = header[1];
    msg_org_p1 = header[2];
    msg_org_p2 = bar == std::string::npos ? std::string() : text.substr(bar);
    return true;
}

std::vector<std::string> FromServerMsg::get_fields() const
{
    // Without this, split would turn a missing payload into one empty field; a lone "|" does give
    // that one field.
    if (msg_org_p2.empty()) {
        return {};
    }
    return split(msg_org_p2, '|');
}
