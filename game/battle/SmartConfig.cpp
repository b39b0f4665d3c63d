/*
 * Loads the enemy commander's tuning from a JSON file and offers its unit and lane draws. The
 * constructor puts most rules as numbers into commander_.settings and keeps the other lists as
 * text members. Blank list entries and unusable lane tables are logged and left out instead of
 * stopping the load. create_emery_sold_zn_vector has to run for a level before
 * create_which_zn_sold, because it fills the pool that is drawn from; create_which_diffichult
 * needs just the lane tables from the constructor. The set_entry helpers replace single entries
 * and cannot lengthen a list.
 */
#include "game/battle/SmartConfig.h"

#include "engine/base/Log.h"
#include "game/battle/GameChance.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// A list key of the file. Entries without a number are dropped: a missing key
// or a trailing comma must not become a threshold of 0, which the machine and
// crowding rules would meet at the first tick.
std::vector<std::string> read_list(ReadStaticJson& file, const char* key)
{
    std::vector<std::string> entries;
    const std::string text = file.select_x_from_Json(key, 1);
    if (text.empty()) {
        eng::log("SmartConfig: %s has no %s; that rule never fires", file.get_json_path().c_str(), key);
        return entries;
    }
    for (std::string& entry : MySelfFunction().to_vector(text, ",")) {
        // Entries made up of blanks count as empty too: "30, ,10" leaves "30" and "10", so the
        // entries behind a gap move up one place.
        if (entry.find_first_not_of(' ') == std::string::npos) {
            eng::log("SmartConfig: %s: an empty entry in %s is left out", file.get_json_path().c_str(), key);
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<int> numbers(const std::vector<std::string>& entries)
{
    return MySelfFunction().change_stringVector_to_intVector(entries);
}

// The whole entry as a decimal integer, blanks around it allowed.
bool whole_int(const std::string& text, int& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // end equals begin when no digits were found. The INT limits matter where long is wider than
    // int, as the cast below could then change the value.
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    while (*end == ' ') {
        ++end;
    }
    // Anything but blanks after the digits refuses the entry: "25 " gives 25, while "25x" and
    // "2.5" are rejected and out is left untouched.
    if (*end != '\0') {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// The weights of a lane table, or empty when the table cannot be used as one.
std::vector<int> lane_weights(const std::vector<std::string>& table)
{
    if (table.empty() || table.size() > 4) {
        return {};
    }
    std::vector<int> weights;
    // Wider than int, because four large weights could overflow an int sum.
    long long sum = 0;
    for (const std::string& entry : table) {
        int w = 0;
        if (!whole_int(entry, w) || w < 0) {
            // One bad weight discards the whole table; dropping just that entry would shift the
            // later weights to other lanes.
            return {};
        }
        weights.push_back(w);
        sum += w;
    }
    // A weight of 0 is allowed beside others, so "0,3,1" is kept with a sum of 4, but "0,0,0"
    // leaves nothing to draw and counts as unusable.
    if (sum <= 0) {
        return {};
    }
    return weights;
}

// Unit types the commander can field: the same test the waves apply to their load types.
bool fieldable(const Sold& type)
{
    return type.get_soldid() >= 0 && type.get_soldid() <= 39 && type.get_hp_limit() > 0 && type.get_speed() > 0;
}

bool in_list(size_t size, int index)
{
    // An index equal to the size is refused as well, so a setter can replace an entry but not
    // append one. The sign is tested before the cast to an unsigned type.
    if (index < 0 || static_cast<size_t>(index) >= size) {
        eng::log("SmartConfig: entry %d of a list of %zu cannot be set", index, size);
        return false;
    }
    return true;
}

} // namespace

SmartConfig::SmartConfig(const std::string& path) : json_path(path)
{
    ReadStaticJson file(json_path);
    MySelfFunction helper;
    CommanderSettings& settings = commander_.settings;
    settings.first_deployment_after = helper.stringToNum(file.select_x_from_Json("firstChubingTime", 0));
    settings.machine_counts = numbers(read_list(file, "liangcaoMachineNum"));
    liaogcaoNum = read_list(file, "liaogcaoNum");
    // The file has one list for the towers; fill gives each lane its own copy, so
    // set_fangyutaHp_line can later change one lane without touching the others.
    settings.tower_thresholds.fill(numbers(read_list(file, "fangyutaHP")));
    playerCityHp = read_list(file, "playerCityHp");
    settings.enemy_city_thresholds = numbers(read_list(file, "enemyCityHp"));
    settings.crowding_thresholds = numbers(read_list(file, "xLinePlayerSoldNum"));
    settings.enemy_soldier_cap = helper.stringToNum(file.select_x_from_Json("enemySoldNum", 0));
    fightTime = read_list(file, "fightTime");
    difficultOneJl = read_list(file, "difficultOneJl");
    difficultTwoJl = read_list(file, "difficultTwoJl");
    difficultThreeJl = read_list(file, "difficultThreeJl");
    guankaDuiYingSold = read_list(file, "guankaDuiYingSold");
    SoldDuiYingGuanka = read_list(file, "SoldDuiYingGuanka");

    // The order here is the index into lane_tables: difficultOneJl goes to 0, difficultTwoJl to 1
    // and difficultThreeJl to 2.
    const struct {
        const char* key;
        const std::vector<std::string>& table;
    } tables[] = {
        {"difficultOneJl", difficultOneJl}, {"difficultTwoJl", difficultTwoJl}, {"difficultThreeJl", difficultThreeJl}};
    for (size_t i = 0; i < std::size(tables); ++i) {
        // A refused table becomes an empty weight list, while the text member keeps the entries as
        // they were read.
        settings.lane_tables[i] = lane_weights(tables[i].table);
        if (settings.lane_tables[i].empty()) {
            eng::log("SmartConfig: %s: %s is not up to four weights of 0 or more with a sum above 0; lanes are "
                     "drawn evenly instead",
                     json_path.c_str(), tables[i].key);
        }
    }
}

// Turns numbers back into text in the same order, for get_fangyutaHP_line, whose thresholds are
// held as integers.
std::vector<std::string> SmartConfig::texts(const std::vector<int>& numbers)
{
    std::vector<std::string> out;
    out.reserve(numbers.size());
    for (const int n : numbers) {
        out.push_back(std::to_string(n));
    }
    return out;
}

void SmartConfig::set_entry(std::vector<int>& list, const std::string& text, int index)
{
    if (in_list(list.size(), index)) {
        list[static_cast<size_t>(index)] = MySelfFunction().stringToNum(text);
    }
}

void SmartConfig::set_entry(std::vector<std::string>& list, const std::string& text, int index)
{
    if (in_list(list.size(), index)) {
        list[static_cast<size_t>(index)] = text;
    }
}

std::vector<std::string> SmartConfig::get_fangyutaHP_line(int lane) const
{
    // Lanes count from 1 and the array from 0: lane 4 reads element 3, while lane 0 or 5 gives an
    // empty list.
    if (lane < 1 || lane > 4) {
        return {};
    }
    return texts(commander_.settings.tower_thresholds[static_cast<size_t>(lane - 1)]);
}

void SmartConfig::set_fangyutaHp_line(int lane, const std::string& text, int index)
{
    if (lane < 1 || lane > 4) {
        eng::log("SmartConfig: there is no tower lane %d", lane);
        return;
    }
    set_entry(commander_.settings.tower_thresholds[static_cast<size_t>(lane - 1)], text, index);
}

void SmartConfig::create_emery_sold_zn_vector(int zhangjie, int guanka)
{
    // Cleared first, so a call for another level replaces the units instead of adding to them.
    emery_sold_zn_vector.clear();
    std::vector<int> soldids;
    // An empty result means that no unlock level was found; the loop below is then skipped and the
    // pool is set empty.
    const auto size = Commander::pool_size(numbers(SoldDuiYingGuanka), zhangjie, guanka);
    if (!size) {
        eng::log("SmartConfig: %s: no unit unlocks at level %d or later; the commander has no units", json_path.c_str(),
                 zhangjie * Commander::kLevelsPerChapter + guanka - Commander::kLevelsPerChapter);
    } else if (*size > guankaDuiYingSold.size()) {
        eng::log("SmartConfig: %s: guankaDuiYingSold has %zu units for %zu unlock levels; the commander uses those",
                 json_path.c_str(), guankaDuiYingSold.size(), *size);
    }
    const std::vector<int> ids = numbers(guankaDuiYingSold);
    // Bounded by both lists: a pool size of 5 with 3 listed ids tries those 3.
    for (size_t j = 0; size && j < *size && j < ids.size(); ++j) {
        auto type = Sold::create(1, 0);
        type->create_sold(ids[j]);
        if (!fieldable(*type)) {
            eng::log("SmartConfig: %s: unknown unit id %d in guankaDuiYingSold; the commander leaves it out",
                     json_path.c_str(), ids[j]);
            // Skips both push_backs, so emery_sold_zn_vector and soldids stay in step, with the
            // same index meaning the same unit.
            continue;
        }
        emery_sold_zn_vector.push_back(type);
        soldids.push_back(type->get_soldid());
    }
    // Runs even when soldids is empty, so the pool of an earlier level does not remain in use.
    commander_.set_pool(zhangjie, guanka, std::move(soldids));
}

int SmartConfig::create_which_zn_sold()
{
    GameChance chance;
    // Draws from the pool set by the last create_emery_sold_zn_vector call.
    return CommanderDraw(chance).unit(commander_.pool());
}

int SmartConfig::create_which_diffichult()
{
    GameChance chance;
    // Uses the weights parsed in the constructor, so it does not depend on a level having been
    // set.
    return CommanderDraw(chance).lane(commander_.settings.lane_tables);
}
