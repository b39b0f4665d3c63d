/*
 * Reads JSON documents into jsoncpp values and takes single members out of them without throwing
 * on missing or wrongly typed ones. A caller fills a root with load, then asks the getters for
 * members by key; each getter checks that it has an object holding the key and otherwise answers
 * 0, an empty text or a shared null value.
 */
#include "game/battle/BattleJson.h"

#include "game/data/ReadStaticJson.h"

#include <cmath>
#include <memory>

namespace {

// One null that lives as long as the program, so elementOf can return a reference even when there
// is no element.
const Json::Value& nullValue()
{
    static const Json::Value value;
    return value;
}

} // namespace

bool BattleJson::load(const std::string& path, Json::Value& root)
{
    root = Json::Value();
    const std::string text = ReadStaticJson(path).readJson();
    if (text.empty()) {
        return false;
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        root = Json::Value();
        return false;
    }
    // A document such as [1, 2] parses but still gives false, and root then keeps the array.
    return root.isObject();
}

int BattleJson::intOf(const Json::Value& object, const char* key)
{
    if (!object.isObject() || !object.isMember(key)) {
        return 0;
    }
    const Json::Value& v = object[key];
    if (v.isInt()) {
        return v.asInt();
    }
    // Reached by fractions and by whole numbers beyond int: 2.9 is cut to 2, while 3000000000
    // fails the 2e9 bound and gives 0, since converting it to int would be undefined.
    if (v.isDouble()) {
        const double d = v.asDouble();
        return std::isfinite(d) && std::fabs(d) < 2e9 ? static_cast<int>(d) : 0;
    }
    if (v.isString()) {
        return std::atoi(v.asCString());
    }
    if (v.isBool()) {
        return v.asBool() ? 1 : 0;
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
        return static_cast<float>(std::atof(v.asCString()));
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
    if (v.isInt()) {
        return std::to_string(v.asInt());
    }
    return {};
}

const Json::Value& BattleJson::elementOf(const Json::Value& object, const char* key, int index)
{
    if (!object.isObject() || !object.isMember(key)) {
        return nullValue();
    }
    const Json::Value& array = object[key];
    if (!array.isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= array.size()) {
        return nullValue();
    }
    // The reference points into the caller's object and lasts only while that value lives
    // unchanged.
    return array[static_cast<Json::ArrayIndex>(index)];
}
