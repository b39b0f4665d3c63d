#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A small variant used for lists parsed from text and for loosely typed data.
// Numbers with a fraction are doubles, so time stamps in lists stay exact.
class Value {
public:
    enum class Type { Null, Bool, Int, Float, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(v) {}
    Value(float v) : data_(static_cast<double>(v)) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    [[nodiscard]] Type type() const { return static_cast<Type>(data_.index()); }
    [[nodiscard]] bool isNull() const { return type() == Type::Null; }

    [[nodiscard]] bool asBool() const;
    [[nodiscard]] int asInt() const;
    [[nodiscard]] float asFloat() const { return static_cast<float>(asDouble()); }
    [[nodiscard]] double asDouble() const;
    [[nodiscard]] std::string asString() const;
    [[nodiscard]] const ValueVector& asValueVector() const;
    [[nodiscard]] const ValueMap& asValueMap() const;

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueVector, ValueMap> data_;
};

} // namespace eng
