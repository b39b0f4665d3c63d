#include "game/battle/FightTishi.h"

#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/units/BattleJson.h"

#include <json/json.h>

#include <memory>
#include <utility>

int FightTishi::the_guanka = 1;

namespace {

constexpr int kLevelsPerChapter = 14;

// Merges the sorted run `later` into the sorted run `earlier` that came before
// it. An entry of the later run goes ahead of one of the earlier run only when
// cmp puts it first, so entries cmp does not tell apart keep their order.
void merge_runs(std::list<FightTishi::tishi>& earlier, std::list<FightTishi::tishi>& later)
{
    auto at = earlier.begin();
    while (at != earlier.end() && !later.empty()) {
        if (FightTishi::cmp(later.front(), *at)) {
            earlier.splice(at, later, later.begin());
        } else {
            ++at;
        }
    }
    earlier.splice(earlier.end(), later);
}

} // namespace

bool FightTishi::init(int chapter, int level)
{
    the_guanka = (chapter - 1) * kLevelsPerChapter + level;
    tishi_list.clear();
    const auto text = eng::Director::getInstance().getFileUtils().readText(path);
    if (!text) {
        eng::log("FightTishi: %s cannot be read; the battle shows no hints", path.c_str());
        return false;
    }
    Json::Value root;
    std::string errors;
    if (!eng::JsonReader::parse(*text, root, errors)) {
        eng::log("FightTishi: %s does not parse (%s); the battle shows no hints", path.c_str(), errors.c_str());
        return false;
    }
    if (!root.isObject() || !root["Txt"].isArray()) {
        eng::log("FightTishi: %s has no list \"Txt\"; the battle shows no hints", path.c_str());
        return false;
    }
    const Json::Value& entries = root["Txt"];
    for (Json::ArrayIndex n = 0; n < entries.size(); ++n) {
        const Json::Value& entry = entries[n];
        if (!entry.isObject()) {
            eng::log("FightTishi: %s entry %u is not a hint", path.c_str(), n);
            continue;
        }
        tishi hint;
        hint.id = BattleJson::intOf(entry, "id");
        hint.guankaid_1 = BattleJson::intOf(entry, "guankaid_1");
        hint.guankaid_2 = BattleJson::intOf(entry, "guankaid_2");
        hint.sort = BattleJson::intOf(entry, "sort");
        hint.txt = BattleJson::textOf(entry, "txt");
        if (hint.guankaid_2 <= the_guanka) {
            tishi_list.push_back(std::move(hint));
        }
    }
    return true;
}

bool FightTishi::cmp(const tishi& a, const tishi& b)
{
    if (a.guankaid_1 != the_guanka) {
        return b.guankaid_1 == the_guanka;
    }
    if (b.guankaid_1 != the_guanka) {
        return false;
    }
    return a.sort < b.sort || a.id < b.id;
}

void FightTishi::create()
{
    // cmp is no strict weak ordering among one level's hints (a lower sort and a
    // lower id each put a hint first), which std::list::sort does not allow. The
    // runs are merged here in the order a bottom-up list sort merges them: runs
    // of one, two, four and so on, each with the run that follows it.
    std::vector<std::list<tishi>> runs;
    runs.reserve(tishi_list.size());
    while (!tishi_list.empty()) {
        runs.emplace_back();
        runs.back().splice(runs.back().end(), tishi_list, tishi_list.begin());
    }
    while (runs.size() > 1) {
        std::vector<std::list<tishi>> merged;
        merged.reserve(runs.size() / 2 + 1);
        for (size_t n = 0; n < runs.size(); n += 2) {
            if (n + 1 < runs.size()) {
                merge_runs(runs[n], runs[n + 1]);
            }
            merged.push_back(std::move(runs[n]));
        }
        runs = std::move(merged);
    }
    if (!runs.empty()) {
        tishi_list = std::move(runs.front());
    }
}

std::vector<std::string> FightTishi::texts() const
{
    std::vector<std::string> out;
    out.reserve(tishi_list.size());
    for (const tishi& hint : tishi_list) {
        out.push_back(hint.txt);
    }
    return out;
}
