// Level waves: reading the level file, the enemy unit types, the one-second
// tick and the enemy spawn steps.
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/battle/FightScene.h"
#include "game/data/GameText.h"
#include "game/units/BattleJson.h"
#include "game/widgets/TextTishi.h"

#include <algorithm>

namespace {

// The hints of the wave clock, as "txt.json" numbers them.
constexpr int kEnemyComingText = 54;
constexpr int kLastWaveText = 66;

} // namespace

// Each kept wave is stored twice, in guan_ka for validate_level and in wave_schedule for the
// clock. Run this before initEnemys, which takes its unit ids from guan_ka and adds the loaded
// ones to the schedule; the assignment of a new schedule near the end would drop ids set earlier.
void FightScene::readGuankaJson()
{
    // Both holders are replaced before the file is opened, so a failed load leaves an empty level
    // rather than the waves of an earlier one.
    guan_ka = GuanKa::create();
    const bool first_level = zhangjie == 1 && guanka == 1;
    wave_schedule = WaveSchedule({}, first_level);
    Json::Value root;
    if (!BattleJson::load(guanka_path, root)) {
        eng::log("FightScene: level file %s is missing or does not parse; the level has no waves", guanka_path.c_str());
        return;
    }
    // These are pointers, not copies, so root has to stay alive and unchanged until the kept waves
    // have been built from them.
    std::vector<const Json::Value*> entries;
    std::vector<int> seconds;
    for (int i = 0; i < BattleJson::intOf(root, "TimesCnt"); ++i) {
        const Json::Value& entry = BattleJson::elementOf(root, "SoldInfo", i);
        if (entry.isNull()) {
            eng::log("FightScene: level file %s: TimesCnt is %d but SoldInfo has no entry %d", guanka_path.c_str(),
                     BattleJson::intOf(root, "TimesCnt"), i);
            // Reading ends at the first gap, and the entries before it still count: with TimesCnt
            // 5 and three entries, three go on to the filter.
            break;
        }
        entries.push_back(&entry);
        seconds.push_back(BattleJson::intOf(entry, "SepTime"));
    }
    auto ints = [](const eng::ValueVector& values) {
        std::vector<int> out;
        out.reserve(values.size());
        for (const eng::Value& v : values) {
            out.push_back(v.asInt());
        }
        return out;
    };
    std::vector<LevelWave> kept;
    // The filter sees only the times and returns positions in seconds. Those positions also index
    // entries, which holds because the loop above adds to both vectors together.
    for (const std::size_t i : WaveSchedule::kept_entries(seconds)) {
        auto wave = GuanKaSoldGo::create();
        wave->set_time(seconds[i]);
        wave->set_line(BattleJson::textOf(*entries[i], "Line"));
        wave->set_sold(BattleJson::textOf(*entries[i], "Type"));
        guan_ka->set_the_guanka_queue(wave);
        kept.push_back({seconds[i], ints(wave->get_line()), ints(wave->get_sold())});
    }
    guan_ka->set_guanka_queue_count(static_cast<int>(kept.size()));
    guan_ka->set_the_guanka_sold(BattleJson::textOf(root, "LoadTypes"));
    wave_schedule = WaveSchedule(std::move(kept), first_level);
    validate_level(root);
}

// Only logs, and changes nothing in the level. A unit in a bad lane stays in its wave and is
// turned away later by spawn_enemy, which relies on the message given here.
void FightScene::validate_level(const Json::Value&)
{
    const auto& waves = guan_ka->queue();
    if (waves.empty()) {
        eng::log("FightScene: level file %s: no wave is left after filtering; no enemy will come", guanka_path.c_str());
        return;
    }
    for (size_t w = 0; w < waves.size(); ++w) {
        const eng::ValueVector lines = waves[w]->get_line();
        const eng::ValueVector solds = waves[w]->get_sold();
        if (lines.size() < solds.size()) {
            eng::log("FightScene: level file %s: wave %zu lists %zu units but only %zu lanes; the units without a "
                     "lane are skipped",
                     guanka_path.c_str(), w, solds.size(), lines.size());
        }
        // Unit u walks in lane u, so the check stops at the shorter list: with three units and two
        // lanes, only units 0 and 1 have a lane to test.
        for (size_t u = 0; u < lines.size() && u < solds.size(); ++u) {
            const int lane = lines[u].asInt();
            if (lane < 1 || lane > 4) {
                eng::log("FightScene: level file %s: wave %zu unit %zu has lane %d outside 1..4; it is skipped",
                         guanka_path.c_str(), w, u, lane);
            }
        }
    }
}

// Builds one template unit per usable id in LoadTypes. createGkEnemys looks the templates up by
// id, and the schedule is told the same ids, so the two lists must be filled together.
void FightScene::initEnemys()
{
    std::vector<int> loaded;
    for (const eng::Value& value : guan_ka->get_the_guanka_sold()) {
        const int id = value.asInt();
        auto type = Sold::create(1, 0);
        type->create_sold(id);
        // The limits can be tested only after create_sold has run. A speed above zero matters
        // later: spawn_enemy falls back on the template's speed and divides the walk by it.
        if (id < 0 || id > 39 || type->get_hp_limit() <= 0 || type->get_speed() <= 0) {
            eng::log("FightScene: level file %s: unknown unit id %d in LoadTypes; its wave units are skipped",
                     guanka_path.c_str(), id);
            continue;
        }
        enemy_sold_types.push_back(type);
        loaded.push_back(id);
    }
    wave_schedule.set_loaded_types(std::move(loaded));
}

// The income is paid before the wave step and does not depend on the guide, so supplies grow even
// while the guide holds the troops back.
void FightScene::Jishiqi(float)
{
    modify_player_liangcao(1, BattleEconomy::kIncomePerSecond);
    createGkEnemys();
}

void FightScene::createGkEnemys()
{
    // The schedule works out the step from the values passed in, while fight_second and
    // guanka_queue_i carry the progress from tick to tick. Both must be stored back below, or the
    // next tick would start from the same point again.
    const WaveTick tick = wave_schedule.tick(fight_second, guanka_queue_i, guide_holds_troops());
    if (tick.enemy_coming) {
        tishi_the_time_of_enemy_coming(0, kEnemyComingText);
    }
    if (tick.last_wave) {
        tishi_the_time_of_enemy_coming(0, kLastWaveText);
        is_last_wave = true;
    }
    fight_second = tick.second;
    guanka_queue_i = tick.next_wave;
    for (const WaveSpawn& spawn : tick.spawns) {
        const auto type = std::find_if(enemy_sold_types.begin(), enemy_sold_types.end(),
                                       [&spawn](const auto& t) { return t->get_soldid() == spawn.type; });
        // Only units that really reach the field are counted; an id without a template, a bad lane
        // or a missing armature leaves wave_enemies_placed as it was.
        if (type != enemy_sold_types.end() && spawn_enemy(**type, spawn.lane)) {
            wave_enemies_placed += 1;
        }
    }
}

// Both reasons to refuse are checked before any member changes, so a false return leaves the
// counters and the unit list untouched.
bool FightScene::spawn_enemy(const Sold& type_def, int lane, bool wave_unit)
{
    if (lane < 1 || lane > 4) {
        return false; // logged when the level was read
    }
    auto armature = make_armature(type_def.get_sold_armature(), type_def.get_sold_armature_name());
    if (!armature) {
        eng::log("FightScene: enemy unit %d has no armature \"%s\"; it is not placed", type_def.get_soldid(),
                 type_def.get_sold_armature_name().c_str());
        return false;
    }
    // Raised before the name and tag are made, so both include this unit: with two player units
    // and two enemies so far, it becomes "enemy3" with tag 5.
    enemy_fight_sold_count += 1;
    const std::string name = "enemy" + std::to_string(enemy_fight_sold_count);
    the_armature = armature;
    the_armature->setAnchorPoint({0, 0.5f});
    the_armature->setName(name);
    auto unit = FightSold::create(1, 1);
    unit->create_sold(type_def.get_soldid());
    unit->set_fight_name(name);
    unit->set_line(lane);
    unit->set_type(1);
    unit->set_fight_sold(the_armature.get());
    const float y = static_cast<float>(change_line_line_to_pix(lane));
    the_armature->setPosition(map_width - static_cast<float>(sold_start_x), y);
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    // Scales with the screen: a visible width of 1280 gives 10000 and 960 gives 7500. The walk's
    // target lies that far to the left of sold_start_x, and its duration grows by the same
    // distance.
    const int w = static_cast<int>(visible.width * 10000 / 1280);
    const float speed = static_cast<float>(unit->get_speed() > 0 ? unit->get_speed() : type_def.get_speed());
    const int tag = player_fight_sold_count + enemy_fight_sold_count;
    unit->set_fight_tag(tag);
    // The unit has not joined the model yet, so effects it receives here wait in the unit itself
    // until FightSold::join moves them into the model's store.
    add_buffs_at_spawn(*unit, false);
    fight_sold_vector.push_back(unit);
    join_model();
    // The motion and the walk address the unit by its place in the list, so they can start only
    // after the push above.
    const int u = static_cast<int>(fight_sold_vector.size() - 1);
    play_motion(u, kWalk);
    install_walk(u, static_cast<float>(sold_start_x - w), y,
                 (map_width - static_cast<float>(sold_start_x) + static_cast<float>(w)) / speed);
    // Only a wave unit moves this flag, and only from 0 to 1; other values are left alone.
    if (wave_unit && yes_xiangyu_enemy_no == 0) {
        yes_xiangyu_enemy_no = 1;
    }
    return true;
}

// Both hints are filled with the time of the first wave, whichever is shown. With a first wave at
// 20, "%d" becomes "20"; a text without "%d" appears unchanged.
void FightScene::tishi_the_time_of_enemy_coming(int, int text)
{
    const std::string format = GameText::get(text);
    const int first = wave_schedule.first_wave_time();
    // The text comes from a data file: only its one %d is filled, it is never used as a format.
    std::string shown = format;
    if (const size_t at = format.find("%d"); at != std::string::npos) {
        shown.replace(at, 2, std::to_string(first));
    }
    TextTishi hint;
    hint.icon_path = "png/HeroOpt2.png";
    auto label = hint.createTextTishi(shown, 50, {240, 42, 16});
    if (!label) {
        return;
    }
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    label->setPosition(visible.width / 2, visible.height / 2);
    addChild(label, 10);
    // The rise shrinks as the screen gets taller: 100 above the centre at a visible height of 640,
    // 50 at 1280.
    hint.tishi_move(label.get(), {visible.width / 2, visible.height / 2 + 64000.0f / visible.height}, 3.0f);
}
