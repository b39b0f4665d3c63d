/*
 * Turns a recorded battle into one line of JSON and back, and fingerprints the documents the
 * battle depends on. Writing goes from save through to_json; reading goes from load through
 * from_json, which checks the shape, ranges and order of the data before handing anything out. The
 * two sides share the member names and array layouts, so a change to one needs the same change in
 * the other, and kFormat tells old files apart.
 */
#include "game/battle/BattleReplay.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/data/ReadStaticJson.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <json/json.h>
#include <memory>
#include <sstream>

namespace {

// Documents the battle reads its rules and numbers from.
const char* const kDocuments[] = {
    "Sold.json",
    "Hero.json",
    "Build.json",
    "BdSkill.json",
    "SkillEffect.json",
    "HeroSkill.json",
    "data/smartConfig.json",
    "data/playerCityData.json",
    "data/enemyCityData.json",
    "data/playerSoldData.json",
};

// 64-bit FNV-1a that continues from the hash it is given, so several texts chain into one value.
// The bytes are taken as unsigned, which keeps those above 127 from being sign-extended, and the
// product wraps modulo 2^64.
std::uint64_t fnv1a(std::uint64_t hash, const std::string& text)
{
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace

std::string BattleReplay::result_line() const
{
    return "replay: level " + std::to_string(chapter) + "-" + std::to_string(level) + " " +
           (!decided ? "undecided"
            : won    ? "win"
                     : "lose") +
           " fight_second " + std::to_string(fight_second);
}

// The result depends on the order of kDocuments as well as on their texts: reordering the list or
// adding to it changes every fingerprint.
std::string BattleReplay::content_version(int chapter, int level)
{
    std::uint64_t hash = 14695981039346656037ULL;
    const std::string level_file = "guanka/levelSold" + std::to_string(chapter) + "-" + std::to_string(level) + ".json";
    hash = fnv1a(hash, ReadStaticJson(level_file).readJson());
    for (const char* document : kDocuments) {
        // The name is hashed along with the text, so two documents swapping their contents give
        // another fingerprint.
        hash = fnv1a(hash, document);
        hash = fnv1a(hash, ReadStaticJson(document).readJson());
    }
    // Sixteen hex digits, padded with zeros, and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string BattleReplay::to_json() const
{
    Json::Value root(Json::objectValue);
    root["format"] = kFormat;
    root["content"] = content;
    root["chapter"] = chapter;
    root["level"] = level;
    root["loadout"]["units"] = loadout.units;
    root["loadout"]["levels"] = loadout.levels;
    root["loadout"]["gold"] = loadout.gold;
    root["loadout"]["hero"] = loadout.hero;
    root["seed"] = static_cast<Json::Int64>(seed);
    // Draws within one second share their seed: kept as [seed, how many] runs.
    root["draws"] = Json::Value(Json::arrayValue);
    // Equal neighbours become one run: 7, 7, 7, 9 is written as [7,3],[9,1]. The scan starts at i
    // itself, so a run counts at least one draw and the loop moves on.
    for (size_t i = 0; i < draws.size();) {
        size_t j = i;
        while (j < draws.size() && draws[j] == draws[i]) {
            ++j;
        }
        Json::Value run(Json::arrayValue);
        run.append(static_cast<Json::Int64>(draws[i]));
        run.append(static_cast<Json::UInt64>(j - i));
        root["draws"].append(run);
        i = j;
    }
    // Made an array up front, so a battle without touches is written as [] and not null, which
    // from_json would refuse.
    root["events"] = Json::Value(Json::arrayValue);
    for (const Event& e : events) {
        Json::Value item(Json::arrayValue);
        item.append(static_cast<Json::Int64>(e.step));
        item.append(static_cast<int>(e.kind));
        item.append(e.id);
        item.append(e.x);
        item.append(e.y);
        root["events"].append(item);
    }
    root["lessons"] = Json::Value(Json::arrayValue);
    for (int lesson : lessons_done) {
        root["lessons"].append(lesson);
    }
    root["result"]["decided"] = decided;
    root["result"]["win"] = won;
    root["result"]["fight_second"] = fight_second;
    root["result"]["steps"] = static_cast<Json::Int64>(steps);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, root) + "\n";
}

// Fills a local replay and moves it to out only at the end, so out is untouched on failure; error
// is set only then.
bool BattleReplay::from_json(const std::string& text, BattleReplay& out, std::string& error)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    // The replay's own nesting is three deep: the root, the events and one event. Going past the
    // limit makes jsoncpp throw, which ends in the catch below.
    builder["stackLimit"] = 20;
    std::istringstream in(text);
    std::string parse_error;
    try {
        if (!Json::parseFromStream(builder, in, &root, &parse_error)) {
            error = "not JSON: " + parse_error;
            return false;
        }
        if (!root.isObject() || !root["format"].isInt() || root["format"].asInt() != kFormat) {
            error = "not a replay of format " + std::to_string(kFormat);
            return false;
        }
        const Json::Value& loadout = root["loadout"];
        const Json::Value& result = root["result"];
        if (!root["content"].isString() || !root["chapter"].isInt() || !root["level"].isInt() || !loadout.isObject() ||
            !root["draws"].isArray() || !root["events"].isArray() || !result.isObject()) {
            error = "a replay with missing or wrong members";
            return false;
        }
        BattleReplay r;
        r.content = root["content"].asString();
        r.chapter = root["chapter"].asInt();
        r.level = root["level"].asInt();
        if (r.chapter < 1 || r.level < 1 || r.level > 14) {
            error = "no such level " + std::to_string(r.chapter) + "-" + std::to_string(r.level);
            return false;
        }
        // A missing text reads as empty; an array or object in its place throws and is caught
        // below.
        r.loadout = {loadout["units"].asString(), loadout["levels"].asString(), loadout["gold"].asString(),
                     loadout["hero"].asString()};
        r.seed = root["seed"].isInt64() ? root["seed"].asInt64() : -1;
        for (const Json::Value& run : root["draws"]) {
            // The count is tested against the total so far before the run is expanded, so a short
            // file with a huge count is refused before it takes memory. With 9,999,999 draws read,
            // a run of 2 no longer fits.
            if (!run.isArray() || run.size() != 2 || !run[0].isInt64() || !run[1].isUInt() || run[1].asUInt() == 0 ||
                r.draws.size() + run[1].asUInt() > kMaxDraws) {
                error = "draws that are not [seed, count] runs";
                return false;
            }
            r.draws.insert(r.draws.end(), run[1].asUInt(), run[0].asInt64());
        }
        // Starting at 0 refuses negative steps. Equal steps pass, since several touches can come
        // before the same step.
        long long last = 0;
        for (const Json::Value& item : root["events"]) {
            if (!item.isArray() || item.size() != 5 || !item[0].isInt64() || !item[1].isInt() || !item[2].isInt() ||
                !item[3].isNumeric() || !item[4].isNumeric()) {
                error = "an event that is not [step, kind, id, x, y]";
                return false;
            }
            Event e{item[0].asInt64(), static_cast<Kind>(item[1].asInt()), item[2].asInt(), item[3].asFloat(),
                    item[4].asFloat()};
            // The numbers 0 to 4 are Kind's Down to Back; a new kind needs this bound raised.
            if (e.step < last || item[1].asInt() < 0 || item[1].asInt() > 4) {
                error = "events out of order or of an unknown kind";
                return false;
            }
            last = e.step;
            r.events.push_back(e);
        }
        // A file without lessons passes, as a null value has nothing to loop over.
        for (const Json::Value& lesson : root["lessons"]) {
            if (!lesson.isInt() || lesson.asInt() < 0) {
                error = "a lesson that is not a number";
                return false;
            }
            r.lessons_done.push_back(lesson.asInt());
        }
        r.decided = result["decided"].asBool();
        r.won = result["win"].asBool();
        r.fight_second = result["fight_second"].asInt();
        r.steps = result["steps"].isInt64() ? result["steps"].asInt64() : 0;
        out = std::move(r);
        return true;
    } catch (const std::exception& e) {
        // Conversions that jsoncpp cannot make, such as an object read as a number, arrive here
        // too.
        error = std::string("unreadable: ") + e.what();
        return false;
    }
}

bool BattleReplay::save(const std::string& path) const
{
    return eng::FileUtils::writeFileAtomically(path, to_json());
}

bool BattleReplay::load(const std::string& path, BattleReplay& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::stringstream text;
    // An empty file leaves the text empty, and from_json then reports that it is not JSON.
    text << in.rdbuf();
    return from_json(text.str(), out, error);
}
