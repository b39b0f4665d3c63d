// One battle frame with a crowded field: the per-frame step (unit positions,
// bars, markers and the encounter scan) together with the 0.1 s combat, card
// and effect clocks and the enemy commander's tick (its census and rules; the
// level is one where it places nothing, so the field keeps its size), and a
// whole Director frame of the running battle (animations and walks included),
// headless (no drawing) and through a window (drawn); and the rules' own step alone. Units are spread
// over the four lanes, half of them the player's, and held in place so the field
// stays the same size.
// Every unit carries two effects that stay in force: a heal repeated every
// second and an armour bonus for the whole run.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/WindowView.h"
#include "game/battle/FightScene.h"
#include "game/battle/model/BattleModel.h"
#include "game/battle/model/Census.h"
#include "game/battle/model/CombatRules.h"
#include "game/battle/model/Commander.h"
#include "game/battle/model/EffectTimer.h"
#include "game/battle/model/Strike.h"
#include "game/data/SqliteData.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Field {
    eng::RefPtr<eng::Scene> scene;
    FightScene* battle = nullptr;
    std::string dir;
};

// The bench's effect pair, in force from the first ticks on.
eng::RefPtr<SkillEffect> bench_effect(int kind, int duration, int interval, int value)
{
    auto e = SkillEffect::create(40 + kind, 1);
    e->set_effect_type(kind);
    e->set_bd_skill_param_zero(static_cast<float>(duration));
    e->set_bd_skill_param_one(1000000);
    e->set_bd_skill_param_two(std::to_string(interval));
    e->set_bd_skill_param_three(std::to_string(value));
    return e;
}

// window: draw through a real window's renderer (needs a display; DISPLAY=:N under Xvfb).
Field build(int units, bool window = false)
{
    const auto heal = bench_effect(1, 0, 1, 1);
    const auto armour = bench_effect(3, 1, 100000, 10);
    eng::Director::resetInstance();
    Field field;
    if (window) {
        auto view = eng::WindowView::open("BattleBench", {1280, 800});
        if (!view) {
            return field;
        }
        view->setDesignResolutionSize({1280, 800}, eng::ResolutionPolicy::ExactFit);
        eng::Director::getInstance().setView(std::move(view));
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "lanebattle-bench-XXXXXX").string();
    field.dir = std::string(::mkdtemp(pattern.data())) + "/";
    auto& files = eng::Director::getInstance().getFileUtils();
    files.setWritablePath(field.dir);
    files.setSearchPaths({std::string(LB_BENCH_FIXTURES_DIR) + "/battle", LB_BUILD_ASSETS_DIR, field.dir});
    SqliteData().check_db();
    FightScene::zhangjie = 1;
    FightScene::guanka = 2;
    FightScene::guanka_path = "guanka/levelSold1-2.json";
    field.scene = FightScene::createScene();
    eng::Director::getInstance().runWithScene(field.scene);
    eng::Director::getInstance().mainLoop(1.0f / 60.0f);
    field.battle = dynamic_cast<FightScene*>(field.scene->getChildren().front().get());
    field.battle->chuli_data_from_FightPeiZhiLayer_2("1");
    field.battle->chuli_data_from_FightPeiZhiLayer("25");
    const Sold& enemy = *field.battle->get_enemy_sold_types().front();
    for (int i = 0; i < units; ++i) {
        const int lane = (i / 2) % 4 + 1;
        if (i % 2 == 0) {
            field.battle->CreateSoldMove(nullptr, 0, FightScene::change_line_line_to_pix(lane), 0);
        } else {
            field.battle->spawn_enemy(enemy, lane);
        }
        FightSold& unit = *field.battle->get_fight_sold_vector().back();
        unit.add_effect(*heal, 2, 0, 0, -1);
        unit.add_effect(*armour, 2, 0, 0, -1);
        // Player units on the left half, enemies on the right, a few of them within reach.
        const float x =
            i % 2 == 0 ? 1000.0f + static_cast<float>((i * 37) % 800) : 1400.0f + static_cast<float>((i * 53) % 800);
        field.battle->place_unit(static_cast<int>(field.battle->get_fight_sold_vector().size() - 1), x);
    }
    field.battle->start_clocks();
    return field;
}

void tearDown(Field& field)
{
    field.scene.reset();
    eng::Director::resetInstance();
    std::error_code ec;
    std::filesystem::remove_all(field.dir, ec);
}

void BM_BattleStepAndClocks(benchmark::State& state)
{
    Field field = build(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.battle->update(1.0f / 60.0f);
        field.battle->fight_jishiqi(0.1f);
        field.battle->cd_jishiqi(0.1f);
        field.battle->bdSkill_jishiqi(0.1f);
        field.battle->zn_enemy_jishiqi(0.1f);
    }
    state.counters["units"] = static_cast<double>(field.battle->get_fight_sold_vector().size());
    state.counters["pairings"] = static_cast<double>(field.battle->get_fight_guanliqi_vector().size());
    tearDown(field);
}
BENCHMARK(BM_BattleStepAndClocks)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BattleDirectorFrame(benchmark::State& state)
{
    Field field = build(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        eng::Director::getInstance().mainLoop(1.0f / 60.0f);
    }
    state.counters["units"] = static_cast<double>(field.battle->get_fight_sold_vector().size());
    tearDown(field);
}
BENCHMARK(BM_BattleDirectorFrame)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame drawn into a window, as a player's machine shows it.
void BM_BattleWindowFrame(benchmark::State& state)
{
    Field field = build(static_cast<int>(state.range(0)), true);
    if (!field.battle) {
        state.SkipWithError("no window (set DISPLAY)");
        tearDown(field);
        return;
    }
    // The window's loop: one step of the game, then the picture drawn and shown. The
    // battlefield is scrolled to the middle of the crowd.
    field.battle->get_maplayer_1()->getInnerContainer()->setPositionX(-1000);
    for (auto _ : state) {
        eng::Director::getInstance().mainLoop(1.0f / 60.0f);
        eng::Director::getInstance().drawScene();
    }
    state.counters["units"] = static_cast<double>(field.battle->get_fight_sold_vector().size());
    tearDown(field);
}
BENCHMARK(BM_BattleWindowFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The rules' own field with no scene: the same units as above, standing where the
// scene's bench puts them.
BattleModel model_field(int units)
{
    BattleModel model;
    for (int side = 0; side < 2; ++side) {
        ModelUnit wall;
        wall.side = side;
        wall.lane = 100;
        wall.kind = ModelUnit::kWall;
        wall.soldid = 200 + side;
        model.add_unit(wall);
    }
    model.add_wall({0, 200, 0, 0, 200, 800, 200});
    model.add_wall({1, 201, 3000, 0, 200, 800, 200});
    for (int i = 0; i < units; ++i) {
        ModelUnit u;
        u.side = i % 2;
        u.lane = (i / 2) % 4 + 1;
        u.kind = u.side;
        u.soldid = u.side == 0 ? 25 : 5;
        u.range = 120;
        u.x = i % 2 == 0 ? 1000.0f + static_cast<float>((i * 37) % 800) : 1400.0f + static_cast<float>((i * 53) % 800);
        u.y = 250.0f + static_cast<float>(u.lane - 1) * 100.0f;
        u.box_dx = u.side == 0 ? -90.0f : 0.0f;
        u.box_dy = -60;
        u.box_w = 90;
        u.box_h = 120;
        u.has_body = true;
        model.add_unit(u);
    }
    return model;
}

// The rules' own per-frame step, each met unit engaged as the scene would.
void BM_BattleModelStep(benchmark::State& state)
{
    BattleModel model = model_field(static_cast<int>(state.range(0)));
    size_t meetings = 0;
    for (auto _ : state) {
        for (const BattleEvent& e : model.step()) {
            model.unit(e.unit).engaged = true;
            meetings += e.kind == BattleEvent::Kind::Met ? 1 : 0;
        }
    }
    state.counters["units"] = static_cast<double>(model.unit_count());
    state.counters["meetings"] = static_cast<double>(meetings);
}
BENCHMARK(BM_BattleModelStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The rules alone at every clock, as BM_BattleStepAndClocks runs the scene: the
// per-frame step (encounters, then every unit's walk), the fight clock over the
// model's pairings (a due strike starts the attacker's attack movement), the units'
// movement clocks (a strike lands on its attack's "hurt" frame) and the effect clock
// over each unit's two effects in the model's store, the bench's heal and armour
// pair. The units are too tough to fall and walk too slowly to cross, so the field
// keeps its size.
void BM_BattleModelStepAndClocks(benchmark::State& state)
{
    BattleModel model = model_field(static_cast<int>(state.range(0)));
    const MotionSet& timings =
        model.motions().keep_timings("bench", {{"move", 10, 24, true, {}}, {"gongji", 12, 24, false, {{6, "hurt"}}}});
    for (size_t u = 0; u < model.unit_count(); ++u) {
        ModelUnit& unit = model.unit(static_cast<int>(u));
        if (unit.kind != ModelUnit::kWall) {
            model.movement().start(unit, static_cast<int>(u), unit.side == 0 ? 3000.0f : 0.0f, unit.y, 1.0e9f);
            model.motions().set_body(static_cast<int>(u), &timings, 0, Motions::Pass::AfterEncounters);
            model.motions().play(static_cast<int>(u), "move", 1);
        }
    }
    std::vector<int> hp(model.unit_count(), 1000000000);
    const EffectTimer::Timing heal{0, 1000000, 1, 0, 0};
    const EffectTimer::Timing armour{1, 1000000, 100000, 0, 0};
    for (int u = 0; u < static_cast<int>(model.unit_count()); ++u) {
        model.effects().add(u, {{2}, heal, false});
        model.effects().add(u, {{2}, armour, false});
    }
    double clock = 0.1; // a fight opened at time 0 has no strike due
    std::uint64_t frame = 0;
    size_t strikes = 0;
    const Motions::Sink land = [&](const MotionEvent& e) {
        if (e.kind != MotionEvent::Kind::Frame || e.name != "hurt") {
            return;
        }
        Pairing& p = model.pairing(e.pairing);
        const ModelUnit& a = model.unit(p.attacker);
        const ModelUnit& t = model.unit(p.target);
        StrikeInput in;
        in.attacker = {p.attacker, a.side, a.lane, a.kind, hp[static_cast<size_t>(p.attacker)], 0, 1, a.x, false};
        in.target = {p.target, t.side, t.lane, t.kind, hp[static_cast<size_t>(p.target)], 10, 1, t.x, false};
        in.attack = 10;
        in.range = a.range;
        const StrikeOutcome out = Strike::resolve(in);
        for (const BattleEvent& struck : out.events) {
            if (struck.kind == BattleEvent::Kind::Struck) {
                hp[static_cast<size_t>(struck.unit)] = struck.value;
            }
        }
        if (out.next == StrikeOutcome::Next::FromNow) {
            p.set_next_the_time_to_fight(static_cast<float>(clock), 0);
        }
        strikes += 1;
    };
    for (auto _ : state) {
        for (const BattleEvent& e : model.step()) {
            model.unit(e.unit).engaged = true;
            model.movement().stop(e.unit);
            if (e.kind == BattleEvent::Kind::Met) {
                model.open_pairing(Pairing::opened(e.unit, e.other, model.unit(e.unit).lane, Pairing::kUnit, 1.0f,
                                                   static_cast<float>(clock)));
            }
        }
        const double before = clock;
        clock += 0.1;
        for (size_t k = 0; k < model.pairings().size(); ++k) {
            CombatRules::PairingOnClock on_clock;
            on_clock.next = model.pairing(static_cast<int>(k)).next;
            if (CombatRules::on_fight_clock(on_clock, before, clock) == CombatRules::ClockAction::Strike) {
                const int attacker = model.pairing(static_cast<int>(k)).attacker;
                model.motions().play(attacker, "gongji", 0);
                model.motions().listen(attacker, static_cast<int>(k));
            }
        }
        model.motions().step(0.1f, ++frame, Motions::Pass::AfterEncounters, land);
        for (int u = 0; u < static_cast<int>(model.unit_count()); ++u) {
            EffectTimer::Holder holder;
            holder.hp = hp[static_cast<size_t>(u)];
            holder.engaged = model.unit(u).engaged;
            for (CarriedEffect& e : model.effects().of(u)) {
                benchmark::DoNotOptimize(EffectTimer::tick(e.entry, e.timing, holder, static_cast<float>(clock)));
            }
        }
        benchmark::DoNotOptimize(model.walk(1.0f / 60.0f).size());
    }
    state.counters["units"] = static_cast<double>(model.unit_count());
    state.counters["pairings"] = static_cast<double>(model.pairings().size());
    state.counters["strikes"] = benchmark::Counter(static_cast<double>(strikes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleModelStepAndClocks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

// The enemy commander's tick, alone in the model and through the scene's hook.
namespace {

// Draws without a clock: the first of everything.
class FirstChoice : public Chance {
public:
    int number(int low, int /*high*/) override { return low; }
    int pick(const std::vector<int>& items) override { return items.front(); }
    int pick_weighted(const std::vector<int>& items, const std::vector<int>& /*weights*/) override
    {
        return items.front();
    }
};

// The model's tick over a field like the scene bench's (half player soldiers, half
// enemy soldiers on the four lanes), both cities and a tower a lane, with the shipped
// thresholds in a level where the commander places units. The thresholds are used
// up in the first ticks; from then on a tick is the census and the rules' look at
// their lists, with a reinforcement and the crowded lanes' answers every 40 s.
void BM_CommanderTick(benchmark::State& state)
{
    struct Standing {
        int soldid, kind, lane, hp;
    };
    std::vector<Standing> field = {{200, 3, 100, 3000}, {201, 3, 100, 3000}};
    for (int lane = 1; lane <= 4; ++lane) {
        field.push_back({304, 5, lane, 1000});
    }
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        field.push_back({i % 2 == 0 ? 25 : 5, i % 2, (i / 2) % 4 + 1, 500});
    }
    Commander commander;
    CommanderSettings& s = commander.settings;
    s.first_deployment_after = 30;
    s.machine_counts = {3, 5};
    s.tower_thresholds.fill({1000, 400});
    s.enemy_city_thresholds = {2400, 1600, 800};
    s.crowding_thresholds = {6, 10};
    s.enemy_soldier_cap = 10;
    s.lane_tables = {std::vector<int>{25, 25, 25, 25}, std::vector<int>{40, 30, 20, 10},
                     std::vector<int>{10, 20, 30, 40}};
    commander.set_pool(1, 7, {0, 1, 2, 3, 4, 5, 6, 7});
    FirstChoice chance;
    float fight_time = 0;
    size_t placed = 0;
    for (auto _ : state) {
        Census census;
        for (const Standing& u : field) {
            census.count(u.soldid, u.kind, u.lane, u.hp);
        }
        fight_time += 0.1f;
        placed += commander.tick(census, {static_cast<int>(fight_time), fight_time, true}, chance).placements.size();
    }
    state.counters["units"] = static_cast<double>(field.size());
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_CommanderTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The scene's hook on the scene bench's field: the census over the units as the
// scene holds them, then the tick (the level places nothing, so the field keeps its size).
void BM_CommanderSceneTick(benchmark::State& state)
{
    Field field = build(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.battle->zn_enemy_jishiqi(0.1f);
    }
    state.counters["units"] = static_cast<double>(field.battle->get_fight_sold_vector().size());
    tearDown(field);
}
BENCHMARK(BM_CommanderSceneTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
