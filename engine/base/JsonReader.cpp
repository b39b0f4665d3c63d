/*
 * Wraps jsoncpp so that damaged text ends in false and a short reason, and values are read without
 * conversion surprises. parse() configures a reader, turns exceptions into ordinary failures and
 * passes the messages through firstError(). The number readers return an empty optional for what
 * they refuse, and member() returns a shared null, so lookups can be chained without checking each
 * level. No state is kept between calls apart from that constant null.
 */
#include "engine/base/JsonReader.h"

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace eng {

namespace {

// jsoncpp reports each error as "* Line l, Column c\n  what\n"; the first, on one line.
std::string firstError(const std::string& errors)
{
    std::string flat;
    bool space = false;
    bool lineStart = true;
    for (char c : errors) {
        if (c == '\n') {
            lineStart = true;
            space = !flat.empty();
            continue;
        }
        // A star opening a line starts a report. The first one is skipped; a later one ends the
        // loop once text has been gathered.
        if (lineStart && c == '*') {
            if (!flat.empty()) {
                break;
            }
            continue;
        }
        lineStart = false;
        if (c == ' ' || c == '\t') {
            space = !flat.empty();
            continue;
        }
        if (space) {
            flat += ' ';
            space = false;
        }
        flat += c;
    }
    return flat.empty() ? std::string("not JSON") : flat;
}

} // namespace

bool JsonReader::parse(std::string_view text, Json::Value& root, std::string& error, Mode mode)
{
    root = Json::Value();
    error.clear();
    Json::CharReaderBuilder builder;
    // Must come before the two settings below, because strictMode() writes its own values, the
    // stack limit among them.
    if (mode == Mode::Strict) {
        Json::CharReaderBuilder::strictMode(&builder.settings_);
    }
    builder["collectComments"] = mode == Mode::KeepComments;
    builder["stackLimit"] = kStackLimit;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception& e) {
        // jsoncpp throws when the nesting passes the stack limit.
        errors = e.what();
        ok = false;
    }
    if (!ok) {
        // Drops whatever was built before the error, so a failed parse leaves null and not half a
        // document.
        root = Json::Value();
        error = firstError(errors);
    }
    return ok;
}

std::optional<std::int64_t> JsonReader::integer(const Json::Value& value, std::int64_t low, std::int64_t high)
{
    if (value.isInt64()) {
        const std::int64_t n = value.asInt64();
        if (n >= low && n <= high) {
            return n;
        }
        return std::nullopt;
    }
    if (value.isDouble()) {
        const double d = value.asDouble();
        // The range is tested before the cast, as converting a double too large for the integer
        // type is undefined.
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(low) || d > static_cast<double>(high)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt; // unsigned beyond int64, texts, objects...
}

// 3.0 gives 3, while 2.5 and 3000000000 give nothing.
std::optional<int> JsonReader::toInt(const Json::Value& value)
{
    auto n = integer(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!n) {
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

std::optional<double> JsonReader::number(const Json::Value& value)
{
    // Booleans are excluded explicitly so that true is never read as 1.
    if (!value.isNumeric() || value.isBool()) {
        return std::nullopt;
    }
    const double d = value.asDouble();
    if (!std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

const Json::Value& JsonReader::member(const Json::Value& object, const char* key)
{
    // Static because a reference to it is returned. A key stored as null looks the same to the
    // caller as a missing one.
    static const Json::Value null;
    if (!object.isObject()) {
        return null;
    }
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

} // namespace eng
