/*
 * Serves parsed JSON documents by path: DocumentCache does the lookup, and the lambda here parses
 * a file through BattleJson.
 */
#include "game/units/UnitCatalogue.h"

#include "game/data/DocumentCache.h"
#include "game/units/BattleJson.h"

const Json::Value& UnitCatalogue::document(const std::string& path)
{
    return DocumentCache::get(path, [](const std::string& file) {
        Json::Value root;
        BattleJson::load(file, root); // left null when it fails
        return root;
    });
}
