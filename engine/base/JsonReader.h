#pragma once

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The one way documents are parsed: a nesting limit, no exception escapes, and
// numbers read only within the range the caller asks for. Documents come from
// the writable directory or the network, so any of them may be damaged.
class JsonReader {
public:
    // Deeper than any document the game ships, far below what overflows a stack.
    static constexpr int kStackLimit = 128;

    enum class Mode {
        Lenient,      // jsoncpp's defaults, comments dropped
        KeepComments, // the same, comments kept for writing the document back
        Strict,       // no comments, no trailing text, no duplicate keys
    };

    // False with a one-line reason when the text is not JSON or nests too deep.
    static bool parse(std::string_view text, Json::Value& root, std::string& error, Mode mode = Mode::Lenient);

    // The value as a whole number in [low, high]; nothing when it is not a
    // number, has a fraction, or lies outside (huge numbers included).
    static std::optional<std::int64_t> integer(const Json::Value& value, std::int64_t low, std::int64_t high);
    // The value as an int; nothing when it is not a whole number an int can hold.
    static std::optional<int> toInt(const Json::Value& value);
    // Any finite number.
    static std::optional<double> number(const Json::Value& value);
    // The member of an object, or null when the value is no object or lacks it.
    static const Json::Value& member(const Json::Value& object, const char* key);
};

} // namespace eng
