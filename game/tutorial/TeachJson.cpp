#include "game/tutorial/TeachJson.h"

#include "game/data/ReadStaticJson.h"

#include <memory>

bool TeachJson::load(const std::string& path, Json::Value& root, std::string& error)
{
    root = Json::Value();
    const std::string text = ReadStaticJson(path).readJson();
    if (text.empty()) {
        error = "missing or empty";
        return false;
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &error)) {
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!root.isObject()) {
        error = "not a JSON object";
        return false;
    }
    return true;
}
