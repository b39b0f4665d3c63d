/*
 * Loads battle documents and reads single fields from them with fallbacks. load refuses a document
 * that does not parse, is not an object or holds a number beyond int. The readers then return 0,
 * an empty text or a null value for a missing or unsuitable field, so callers need no checks of
 * their own. elementOf's null result can be passed straight to the other readers, which answer
 * with their fallbacks.
 */
#include "game/units/BattleJson.h"

#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"

#include <cmath>
#include <limits>

namespace {

// Static, so that elementOf can return a reference that stays valid.
const Json::Value& nullValue()
{
    static const Json::Value value;
    return value;
}

// Where the first number no battle field can hold sits ("" when none): the
// battle reads ints and floats, so anything beyond them is a damaged document.
std::string outOfRange(const Json::Value& value, const std::string& where)
{
    // Goes depth first and stops at the first hit; {"a": [1, 3e9]} gives "/a/1".
    if (value.isObject()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (std::string found = outOfRange(*it, where + "/" + it.name()); !found.empty()) {
                return found;
            }
        }
    } else if (value.isArray()) {
        for (Json::ArrayIndex n = 0; n < value.size(); ++n) {
            if (std::string found = outOfRange(value[n], where + "/" + std::to_string(n)); !found.empty()) {
                return found;
            }
        }
    } else if (value.isNumeric() && !value.isBool()) {
        const double d = value.asDouble();
        // The limit is the same on both sides, 2147483647, so the lowest int, -2147483648, is
        // refused too.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<int>::max())) {
            return where.empty() ? std::string("/") : where;
        }
    }
    return {};
}

} // namespace

bool BattleJson::load(const std::string& path, Json::Value& root)
{
    root = Json::Value();
    const std::string text = ReadStaticJson(path).readJson();
    if (text.empty()) {
        return false; // the store has said why
    }
    std::string errors;
    if (!eng::JsonReader::parse(text, root, errors)) {
        eng::log("BattleJson: %s does not parse: %s", path.c_str(), errors.c_str());
        return false;
    }
    if (!root.isObject()) {
        eng::log("BattleJson: %s is not a JSON object", path.c_str());
        // Drops the refused content, so the readers give only fallbacks for this root.
        root = Json::Value();
        return false;
    }
    if (const std::string where = outOfRange(root, ""); !where.empty()) {
        eng::log("BattleJson: %s: the number at %s is out of range", path.c_str(), where.c_str());
        root = Json::Value();
        return false;
    }
    return true;
}

// Accepts numbers, numbers written as text, and booleans as 1 or 0.
int BattleJson::intOf(const Json::Value& object, const char* key)
{
    if (!object.isObject() || !object.isMember(key)) {
        return 0;
    }
    const Json::Value& v = object[key];
    if (v.isInt()) {
        return v.asInt();
    }
    if (v.isDouble()) {
        const double d = v.asDouble();
        // Whole values within int were returned above, so this sees fractions and larger numbers:
        // 2.9 gives 2, while 2100000000.5 gives 0 rather than a clamped value.
        return std::isfinite(d) && std::fabs(d) < 2e9 ? static_cast<int>(d) : 0;
    }
    if (v.isString()) {
        return MySelfFunction().stringToNum(v.asString());
    }
    if (v.isBool()) {
        return v.asBool() ? 1 : 0;
    }
    if (!v.isNull()) {
        eng::log("BattleJson: \"%s\" is a list or an object, read as 0", key);
    }
    return 0;
}

float BattleJson::floatOf(const Json::Value& object, const char* key)
{
    if (!object.isObject() || !object.isMember(key)) {
        return 0;
    }
    const Json::Value& v = object[key];
    if (v.isNumeric()) {
        return static_cast<float>(v.asDouble());
    }
    if (v.isString()) {
        // atof takes the leading number and ignores the rest: "1.5x" gives 1.5, and a text without
        // a number gives 0.
        return static_cast<float>(std::atof(v.asCString()));
    }
    if (!v.isNull()) {
        eng::log("BattleJson: \"%s\" is a list or an object, read as 0", key);
    }
    return 0;
}

std::string BattleJson::textOf(const Json::Value& object, const char* key)
{
    if (!object.isObject() || !object.isMember(key)) {
        return {};
    }
    const Json::Value& v = object[key];
    if (v.isString()) {
        return v.asString();
    }
    // Lets an id be written as a number or a text: 7 gives "7", but 7.5 is logged and read as
    // empty.
    if (v.isInt()) {
        return std::to_string(v.asInt());
    }
    if (!v.isNull()) {
        eng::log("BattleJson: \"%s\" is not a text, read as empty", key);
    }
    return {};
}

// The result refers into object's own data, so it must not be used after the document is changed
// or destroyed. A negative index is caught before the cast, which would turn it into a large
// unsigned number.
const Json::Value& BattleJson::elementOf(const Json::Value& object, const char* key, int index)
{
    if (!object.isObject() || !object.isMember(key)) {
        return nullValue();
    }
    const Json::Value& array = object[key];
    if (!array.isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= array.size()) {
        return nullValue();
    }
    return array[static_cast<Json::ArrayIndex>(index)];
}
