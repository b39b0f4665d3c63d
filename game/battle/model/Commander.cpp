#include "game/battle/model/Commander.h"

#include <cstddef>
#include <utility>

namespace {

// Position of the first pool entry of that unit id; 0 when the pool has none.
int pool_position(const std::vector<int>& pool, int soldid)
{
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (pool[i] == soldid) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace

std::optional<std::size_t> Commander::pool_size(const std::vector<int>& unlock_levels, int chapter, int level)
{
    const int campaign_level = chapter * kLevelsPerChapter + level - kLevelsPerChapter;
    for (std::size_t i = 0; i < unlock_levels.size(); ++i) {
        if (unlock_levels[i] >= campaign_level) {
            return i + 1;
        }
    }
    return std::nullopt;
}

void Commander::set_pool(int chapter, int level, std::vector<int> soldids)
{
    chapter_ = chapter;
    level_ = level;
    pool_ = std::move(soldids);
    empty_pool_said_ = false;
}

void Commander::place(CommanderTick& out, int soldid, int lane)
{
    if (!places_units_in(level_)) {
        return;
    }
    if (pool_.empty()) {
        if (!empty_pool_said_) {
            empty_pool_said_ = true;
            out.log.push_back("the enemy commander has no unit for level " + std::to_string(chapter_) + "-" +
                              std::to_string(level_) + "; it places nothing");
        }
        return;
    }
    const int position = pool_position(pool_, soldid);
    out.placements.push_back({position, pool_[static_cast<std::size_t>(position)], lane});
}

void Commander::picked_deployment(CommanderTick& out, Chance& chance)
{
    CommanderDraw draw(chance);
    const int soldid = draw.unit(pool_);
    const int lane = draw.lane(settings.lane_tables);
    place(out, soldid, lane);
}

CommanderTick Commander::tick(const Census& census, const CommanderMoment& now, Chance& chance)
{
    CommanderTick out;
    CommanderSettings& s = settings;
    constexpr int kUsedUp = CommanderSettings::kUsedUp;

    // A first deployment against a player who has placed nothing yet.
    if (now.fight_second > s.first_deployment_after && s.first_deployment_after != kUsedUp && !now.player_has_placed) {
        s.first_deployment_after = kUsedUp;
        picked_deployment(out, chance);
    }

    // The enemy city: one answer a tick, the first threshold above its health.
    for (int& threshold : s.enemy_city_thresholds) {
        if (threshold > census.enemy_city_hp) {
            threshold = kUsedUp;
            picked_deployment(out, chance);
            break;
        }
    }

    // Provision machines: every entry equal to the count answers.
    for (int& count : s.machine_counts) {
        if (count == census.liangcao_machine_count) {
            count = kUsedUp;
            picked_deployment(out, chance);
        }
    }

    // Towers: every threshold above the tower's health on its lane. The unit goes
    // where the lane tables send it, not to the damaged tower.
    for (std::size_t lane = 0; lane < s.tower_thresholds.size(); ++lane) {
        for (int& threshold : s.tower_thresholds[lane]) {
            if (threshold > census.fangyuta_hp[lane]) {
                threshold = kUsedUp;
                picked_deployment(out, chance);
            }
        }
    }

    // The periodic reinforcement, held back while enough enemy soldiers are alive.
    if (!(now.fight_time > static_cast<float>(s.next_reinforcement))) {
        return out;
    }
    s.next_reinforcement += s.reinforcement_period;
    if (census.enemy_sold_num < s.enemy_soldier_cap) {
        picked_deployment(out, chance);
    }

    // At the same period, crowded lanes are answered on the lane itself, whatever
    // the number of enemy soldiers alive.
    for (const int threshold : s.crowding_thresholds) {
        for (int lane = 1; lane <= 4; ++lane) {
            if (census.line_player_sold_num[lane - 1] <= threshold) {
                continue;
            }
            place(out, CommanderDraw(chance).unit(pool_), lane);
        }
    }
    return out;
}
