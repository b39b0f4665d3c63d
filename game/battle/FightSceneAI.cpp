// The enemy commander: ten times a second it counts the field and answers the
// player with units of its own on top of the level's waves.
#include "engine/base/Log.h"
#include "game/battle/FightScene.h"
#include "game/data/MySelfFunction.h"

namespace {

constexpr const char* kSmartConfigPath = "data/smartConfig.json";

// Ids and kinds the census looks for.
constexpr int kPlayerCity = 200;
constexpr int kEnemyCity = 201;
constexpr int kProvisionMachine = 301;
constexpr int kEnemyTower = 304;
constexpr int kPlayerSoldier = 0;
constexpr int kEnemySoldier = 1;
constexpr int kBuilding = 5;

// The commander only places units from this level of a chapter on.
constexpr int kFirstCommandedLevel = 7;

// A threshold that has fired; it never fires again.
constexpr const char* kUsedUp = "-1";

// Pool position of the first entry of that unit id; 0 when the pool has none.
int pool_position(const std::vector<eng::RefPtr<Sold>>& pool, int id)
{
    for (size_t i = 0; i < pool.size(); ++i) {
        if (pool[i]->get_soldid() == id) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace

void FightScene::initZnEnemys()
{
    smart_config = std::make_unique<SmartConfig>(kSmartConfigPath);
    smart_config->create_emery_sold_zn_vector(zhangjie, guanka);
}

void FightScene::zn_enemy_jishiqi(float)
{
    smart_enemy();
}

void FightScene::picked_deployment()
{
    const int id = smart_config->create_which_zn_sold();
    const int lane = smart_config->create_which_diffichult();
    createEnemys(pool_position(smart_config->get_emery_sold_zn_vector(), id), lane);
}

void FightScene::smart_enemy()
{
    if (!smart_config) {
        return;
    }
    SmartConfig& config = *smart_config;
    MySelfFunction helper;

    // 1. Census of the living.
    restore();
    for (const auto& unit : fight_sold_vector) {
        if (unit->get_yes_dead_no() != 0) {
            continue;
        }
        const int id = unit->get_soldid();
        const int kind = unit->get_sold_type();
        const int lane = unit->get_line();
        if (id == kPlayerCity) {
            player_city_hp = unit->get_hp();
        } else if (id == kEnemyCity) {
            enemy_city_hp = unit->get_hp();
        }
        if (id == kProvisionMachine) {
            liangcao_machine_count += 1;
        }
        if (kind == kPlayerSoldier && lane >= 1 && lane <= 4) {
            line_player_sold_num[lane - 1] += 1;
        } else if (kind == kEnemySoldier) {
            enemy_sold_num += 1;
        } else if (kind == kBuilding && id == kEnemyTower && lane >= 1 && lane <= 4) {
            fangyuta_hp[lane - 1] = unit->get_hp();
        }
    }

    // 2. A first deployment against a player who has placed nothing yet.
    if (fight_second > config.get_firstChubingTime() && config.get_firstChubingTime() != -1 &&
        yes_xiangyu_player_no == 0) {
        config.set_firstChubingTime(-1);
        picked_deployment();
    }

    // 3. The enemy city: one answer a tick, the first threshold above its health.
    const std::vector<std::string> city = config.get_enemyCityHp();
    for (size_t i = 0; i < city.size(); ++i) {
        if (helper.stringToNum(city[i]) > enemy_city_hp) {
            config.set_enemyCityHp(kUsedUp, static_cast<int>(i));
            picked_deployment();
            break;
        }
    }

    // 4. Provision machines: every entry equal to the count answers.
    const std::vector<std::string> machines = config.get_liangcaoMachineNum();
    for (size_t i = 0; i < machines.size(); ++i) {
        if (helper.stringToNum(machines[i]) == liangcao_machine_count) {
            config.set_liaocaoMachineNum(kUsedUp, static_cast<int>(i));
            picked_deployment();
        }
    }

    // 5. Towers: every threshold above the tower's health on its lane. The unit
    // goes where the lane tables send it, not to the damaged tower.
    for (int lane = 1; lane <= 4; ++lane) {
        const std::vector<std::string> tower = config.get_fangyutaHP_line(lane);
        for (size_t i = 0; i < tower.size(); ++i) {
            if (helper.stringToNum(tower[i]) > fangyuta_hp[lane - 1]) {
                config.set_fangyutaHp_line(lane, kUsedUp, static_cast<int>(i));
                picked_deployment();
            }
        }
    }

    // 6. The periodic reinforcement, held back while enough enemy soldiers are alive.
    if (!(fight_time > static_cast<float>(config.get_nextChubingTime()))) {
        return;
    }
    config.set_nextChubingTime(config.get_nextChubingTime() + config.get_chubingSepTime());
    if (enemy_sold_num < config.get_enemySoldNum()) {
        picked_deployment();
    }

    // 7. At the same period, crowded lanes are answered on the lane itself,
    // whatever the number of enemy soldiers alive.
    const std::vector<std::string> crowding = config.get_xLinePlayerSoldNum();
    for (const std::string& entry : crowding) {
        const int threshold = helper.stringToNum(entry);
        for (int lane = 1; lane <= 4; ++lane) {
            if (line_player_sold_num[lane - 1] <= threshold) {
                continue;
            }
            const int id = config.create_which_zn_sold();
            createEnemys(pool_position(config.get_emery_sold_zn_vector(), id), lane);
        }
    }
}

void FightScene::createEnemys(int position, int lane)
{
    if (guanka < kFirstCommandedLevel) {
        return;
    }
    if (!smart_config) {
        return;
    }
    const auto pool = smart_config->get_emery_sold_zn_vector();
    if (pool.empty()) {
        if (!commander_pool_empty_logged) {
            commander_pool_empty_logged = true;
            eng::log("FightScene: the enemy commander has no unit for level %d-%d; it places nothing", zhangjie,
                     guanka);
        }
        return;
    }
    if (position < 0 || static_cast<size_t>(position) >= pool.size()) {
        eng::log("FightScene: the enemy commander has no unit at pool position %d", position);
        return;
    }
    if (spawn_enemy(*pool[static_cast<size_t>(position)], lane, false)) {
        commander_enemies_placed += 1;
    }
}
