#include "game/battle/SmartConfig.h"

#include "engine/base/Log.h"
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
        if (entry.find_first_not_of(' ') == std::string::npos) {
            eng::log("SmartConfig: %s: an empty entry in %s is left out", file.get_json_path().c_str(), key);
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The whole entry as a decimal integer, blanks around it allowed.
bool whole_int(const std::string& text, int& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    while (*end == ' ') {
        ++end;
    }
    if (*end != '\0') {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Unit types the commander can field: the same test the waves apply to their load types.
bool fieldable(const Sold& type)
{
    return type.get_soldid() >= 0 && type.get_soldid() <= 39 && type.get_hp_limit() > 0 && type.get_speed() > 0;
}

} // namespace

SmartConfig::SmartConfig(const std::string& path) : json_path(path)
{
    ReadStaticJson file(json_path);
    MySelfFunction helper;
    firstChubingTime = helper.stringToNum(file.select_x_from_Json("firstChubingTime", 0));
    liangcaoMachineNum = read_list(file, "liangcaoMachineNum");
    liaogcaoNum = read_list(file, "liaogcaoNum");
    fangyutaHP_line_one = read_list(file, "fangyutaHP");
    fangyutaHP_line_two = fangyutaHP_line_one;
    fangyutaHP_line_three = fangyutaHP_line_one;
    fangyutaHP_line_four = fangyutaHP_line_one;
    playerCityHp = read_list(file, "playerCityHp");
    enemyCityHp = read_list(file, "enemyCityHp");
    xLinePlayerSoldNum = read_list(file, "xLinePlayerSoldNum");
    enemySoldNum = helper.stringToNum(file.select_x_from_Json("enemySoldNum", 0));
    fightTime = read_list(file, "fightTime");
    difficultOneJl = read_list(file, "difficultOneJl");
    difficultTwoJl = read_list(file, "difficultTwoJl");
    difficultThreeJl = read_list(file, "difficultThreeJl");
    guankaDuiYingSold = read_list(file, "guankaDuiYingSold");
    SoldDuiYingGuanka = read_list(file, "SoldDuiYingGuanka");

    const struct {
        const char* key;
        const std::vector<std::string>& table;
    } tables[] = {
        {"difficultOneJl", difficultOneJl}, {"difficultTwoJl", difficultTwoJl}, {"difficultThreeJl", difficultThreeJl}};
    for (const auto& t : tables) {
        if (lane_weights(t.table).empty()) {
            eng::log("SmartConfig: %s: %s is not up to four weights of 0 or more with a sum above 0; lanes are "
                     "drawn evenly instead",
                     json_path.c_str(), t.key);
        }
    }
}

void SmartConfig::set_entry(std::vector<std::string>& list, const std::string& text, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        eng::log("SmartConfig: entry %d of a list of %zu cannot be set", index, list.size());
        return;
    }
    list[static_cast<size_t>(index)] = text;
}

std::vector<std::string> SmartConfig::get_fangyutaHP_line(int lane) const
{
    switch (lane) {
    case 1: return fangyutaHP_line_one;
    case 2: return fangyutaHP_line_two;
    case 3: return fangyutaHP_line_three;
    case 4: return fangyutaHP_line_four;
    default: return {};
    }
}

void SmartConfig::set_fangyutaHp_line(int lane, const std::string& text, int index)
{
    switch (lane) {
    case 1: set_fangyutaHp_line_one(text, index); break;
    case 2: set_fangyutaHp_line_two(text, index); break;
    case 3: set_fangyutaHp_line_three(text, index); break;
    case 4: set_fangyutaHp_line_four(text, index); break;
    default: eng::log("SmartConfig: there is no tower lane %d", lane); break;
    }
}

void SmartConfig::create_emery_sold_zn_vector(int zhangjie, int guanka)
{
    emery_sold_zn_vector.clear();
    MySelfFunction helper;
    const int g = zhangjie * 14 + guanka - 14;
    size_t c = SoldDuiYingGuanka.size();
    for (size_t i = 0; i < SoldDuiYingGuanka.size(); ++i) {
        if (helper.stringToNum(SoldDuiYingGuanka[i]) >= g) {
            c = i;
            break;
        }
    }
    if (c == SoldDuiYingGuanka.size()) {
        eng::log("SmartConfig: %s: no unit unlocks at level %d or later; the commander has no units", json_path.c_str(),
                 g);
        return;
    }
    if (c >= guankaDuiYingSold.size()) {
        eng::log("SmartConfig: %s: guankaDuiYingSold has %zu units for %zu unlock levels; the commander uses those",
                 json_path.c_str(), guankaDuiYingSold.size(), c + 1);
    }
    for (size_t j = 0; j <= c && j < guankaDuiYingSold.size(); ++j) {
        const int id = helper.stringToNum(guankaDuiYingSold[j]);
        auto type = Sold::create(1, 0);
        type->create_sold(id);
        if (!fieldable(*type)) {
            eng::log("SmartConfig: %s: unknown unit id %d in guankaDuiYingSold; the commander leaves it out",
                     json_path.c_str(), id);
            continue;
        }
        emery_sold_zn_vector.push_back(type);
    }
}

int SmartConfig::create_which_zn_sold()
{
    if (emery_sold_zn_vector.empty()) {
        return -1;
    }
    std::vector<int> ids;
    ids.reserve(emery_sold_zn_vector.size());
    for (const auto& type : emery_sold_zn_vector) {
        ids.push_back(type->get_soldid());
    }
    return MySelfFunction().get_random_num(1, 0, 0, ids, 0, {});
}

std::vector<int> SmartConfig::lane_weights(const std::vector<std::string>& table)
{
    if (table.empty() || table.size() > 4) {
        return {};
    }
    std::vector<int> weights;
    long long sum = 0;
    for (const std::string& entry : table) {
        int w = 0;
        if (!whole_int(entry, w) || w < 0) {
            return {};
        }
        weights.push_back(w);
        sum += w;
    }
    if (sum <= 0) {
        return {};
    }
    return weights;
}

int SmartConfig::create_which_diffichult()
{
    MySelfFunction helper;
    const int d = helper.get_random_num(0, 1, 3, {}, 0, {});
    const std::vector<std::string>& table = d == 1 ? difficultOneJl : d == 2 ? difficultTwoJl : difficultThreeJl;
    const std::vector<int> weights = lane_weights(table);
    if (weights.empty()) {
        return helper.get_random_num(1, 0, 0, {1, 2, 3, 4}, 0, {});
    }
    // A shorter table only ever yields the lanes it has weights for.
    std::vector<int> lanes;
    for (size_t i = 0; i < weights.size(); ++i) {
        lanes.push_back(static_cast<int>(i) + 1);
    }
    return helper.get_random_num(1, 0, 0, lanes, 1, weights);
}
