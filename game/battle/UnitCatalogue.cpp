/*
 * Serves JSON documents by path through DocumentCache, handing it the loader that parses a file
 * with BattleJson.
 */
#include "game/battle/UnitCatalogue.h"

#include "game/battle/BattleJson.h"
#include "game/data/DocumentCache.h"

const Json::Value& UnitCatalogue::document(const std::string& path)
{
    return DocumentCache::get(path, [](const std::string& file) {
        Json::Value root;
        BattleJson::load(file, root); // left null when it fails
        return root;
    });
}
