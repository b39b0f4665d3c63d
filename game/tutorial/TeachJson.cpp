/*
 * Reads a tutorial document and hands the reason for a failure back as text. Roots that are not
 * objects are refused because callers look up keys in them.
 */
#include "game/tutorial/TeachJson.h"

#include "engine/base/JsonReader.h"
#include "game/data/ReadStaticJson.h"

bool TeachJson::load(const std::string& path, Json::Value& root, std::string& error)
{
    root = Json::Value();
    const std::string text = ReadStaticJson(path).readJson();
    if (text.empty()) {
        error = "missing or empty";
        return false;
    }
    if (!eng::JsonReader::parse(text, root, error)) {
        return false;
    }
    if (!root.isObject()) {
        error = "not a JSON object";
        return false;
    }
    return true;
}
