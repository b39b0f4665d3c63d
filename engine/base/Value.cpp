/*
 * Converts a loosely typed value to whatever type the caller asks for, falling back to false, zero
 * or empty when there is no sensible conversion. Each reader switches on type(), which is the
 * index of the stored variant alternative, so the std::get in a case matches what is held.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cstdlib>

namespace eng {

namespace {
// Returned by reference on a type mismatch, so they must outlive every caller.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
} // namespace

bool Value::asBool() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Int: return std::get<int>(data_) != 0;
    case Type::Float: return std::get<double>(data_) != 0.0;
    case Type::String: {
        const auto& s = std::get<std::string>(data_);
        // The match is exact: "False" and "0.0" count as true.
        return !s.empty() && s != "0" && s != "false";
    }
    default: return false;
    }
}

// Fractions are cut towards zero, so -2.7 gives -2. Text is read up to the first character that
// does not fit: "12abc" gives 12 and "abc" gives 0.
int Value::asInt() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::Int: return std::get<int>(data_);
    case Type::Float: return static_cast<int>(std::get<double>(data_));
    case Type::String: return std::atoi(std::get<std::string>(data_).c_str());
    default: return 0;
    }
}

double Value::asDouble() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Int: return static_cast<double>(std::get<int>(data_));
    case Type::Float: return std::get<double>(data_);
    case Type::String: return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
    default: return 0.0;
    }
}

std::string Value::asString() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? "true" : "false";
    case Type::Int: return std::to_string(std::get<int>(data_));
    case Type::Float: {
        // Shortest text that reads back to the same number: 1463147706, not 1.46315e+09.
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(data_));
        // to_chars writes no terminator, so the end pointer sets the length.
        return std::string(buffer, result.ptr);
    }
    case Type::String: return std::get<std::string>(data_);
    default: return {};
    }
}

const ValueVector& Value::asValueVector() const
{
    // For a match this refers into the Value itself and lasts only as long as its contents do.
    return type() == Type::Vector ? std::get<ValueVector>(data_) : kEmptyVector;
}

const ValueMap& Value::asValueMap() const
{
    return type() == Type::Map ? std::get<ValueMap>(data_) : kEmptyMap;
}

} // namespace eng
