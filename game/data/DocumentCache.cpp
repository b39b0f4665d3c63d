/*
 * Keeps parsed JSON documents in a map that lives as long as the process, keyed by path. A lookup
 * first drops the map if the Director's generation has moved on, then parses a missing path once.
 */
#include "game/data/DocumentCache.h"

#include "engine/core/Director.h"

#include <map>

namespace {

struct Documents {
    unsigned long long generation = 0;
    std::map<std::string, Json::Value, std::less<>> parsed;
};

Documents& documents()
{
    static Documents all;
    return all;
}

} // namespace

const Json::Value& DocumentCache::get(const std::string& path,
                                      const std::function<Json::Value(const std::string&)>& read)
{
    Documents& all = documents();
    if (const unsigned long long now = eng::Director::generation(); all.generation != now) {
        all.parsed.clear();
        all.generation = now;
    }
    auto found = all.parsed.find(path);
    if (found == all.parsed.end()) {
        found = all.parsed.emplace(path, read(path)).first;
    }
    // The reference stays valid while other paths are added, since map nodes do not move, but a
    // clear ends it.
    return found->second;
}

void DocumentCache::forget()
{
    documents().parsed.clear();
}
