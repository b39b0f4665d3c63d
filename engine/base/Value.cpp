#include "engine/base/Value.h"

#include <cstdlib>
#include <sstream>

namespace eng {

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
} // namespace

bool Value::asBool() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Int: return std::get<int>(data_) != 0;
    case Type::Float: return std::get<float>(data_) != 0.0f;
    case Type::String: {
        const auto& s = std::get<std::string>(data_);
        return !s.empty() && s != "0" && s != "false";
    }
    default: return false;
    }
}

int Value::asInt() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::Int: return std::get<int>(data_);
    case Type::Float: return static_cast<int>(std::get<float>(data_));
    case Type::String: return std::atoi(std::get<std::string>(data_).c_str());
    default: return 0;
    }
}

float Value::asFloat() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1.0f : 0.0f;
    case Type::Int: return static_cast<float>(std::get<int>(data_));
    case Type::Float: return std::get<float>(data_);
    case Type::String: return std::strtof(std::get<std::string>(data_).c_str(), nullptr);
    default: return 0.0f;
    }
}

std::string Value::asString() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? "true" : "false";
    case Type::Int: return std::to_string(std::get<int>(data_));
    case Type::Float: {
        std::ostringstream out;
        out << std::get<float>(data_);
        return out.str();
    }
    case Type::String: return std::get<std::string>(data_);
    default: return {};
    }
}

const ValueVector& Value::asValueVector() const
{
    return type() == Type::Vector ? std::get<ValueVector>(data_) : kEmptyVector;
}

const ValueMap& Value::asValueMap() const
{
    return type() == Type::Map ? std::get<ValueMap>(data_) : kEmptyMap;
}

} // namespace eng
