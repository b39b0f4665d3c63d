/*
 * Looks up numbered texts in the cached table and fills placeholders by plain search and replace.
 * A missing table, row or value ends as an empty string, so callers get no error.
 */
#include "game/data/GameText.h"

#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "game/data/DocumentCache.h"
#include "game/data/ReadStaticJson.h"

#include <algorithm>

namespace {

Json::Value read_table(const std::string& path)
{
    const std::string text = ReadStaticJson(path).readJson();
    if (text.empty()) {
        return {}; // the store has said why
    }
    Json::Value root;
    std::string errors;
    if (!eng::JsonReader::parse(text, root, errors) || !root.isObject() || !root["Txt"].isArray()) {
        eng::log("GameText: %s has no readable \"Txt\" list, every text reads empty: %s", path.c_str(), errors.c_str());
        return {};
    }
    return root;
}

} // namespace

std::string GameText::get(int n)
{
    const Json::Value& rows = DocumentCache::get(kFile, read_table)["Txt"];
    if (n < 0 || !rows.isArray() || static_cast<Json::ArrayIndex>(n) >= rows.size()) {
        return {};
    }
    const Json::Value& row = rows[static_cast<Json::ArrayIndex>(n)];
    const Json::Value& value = row.isObject() ? row["txt"] : Json::Value::nullSingleton();
    // Numbers and booleans are turned into text; null, lists and objects read as empty.
    return value.isNull() || value.isArray() || value.isObject() ? std::string() : value.asString();
}

std::string GameText::fill_in(std::string text, const std::vector<std::string>& values)
{
    size_t from = 0;
    for (const std::string& value : values) {
        // npos is the largest size_t, so min gives the earlier of the two placeholders. "%d/%s"
        // with 5 and 10 becomes "5/%s", then "5/10". Surplus values are dropped, surplus
        // placeholders stay.
        const size_t at = std::min(text.find("%d", from), text.find("%s", from));
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
