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
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/WindowView.h"
#include "game/battle/FightScene.h"
#include "game/battle/model/BattleModel.h"
#include "game/data/SqliteData.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    auto& actions = eng::Director::getInstance().getActionManager();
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
        actions.removeAllActionsFromTarget(unit.get_fight_sold());
        // Player units on the left half, enemies on the right, a few of them within reach.
        const float x =
            i % 2 == 0 ? 1000.0f + static_cast<float>((i * 37) % 800) : 1400.0f + static_cast<float>((i * 53) % 800);
        unit.get_fight_sold()->setPositionX(x);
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

// The rules' own per-frame step with no scene: the same field as above, the units
// standing where the scene's bench puts them, each met unit engaged as the scene would.
void BM_BattleModelStep(benchmark::State& state)
{
    const int units = static_cast<int>(state.range(0));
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

} // namespace
BENCHMARK_MAIN();
