// Armature loading and drawing. Uses the built assets beside the executable
// (build/<preset>/assets) or the folder named by LB_ASSETS_DIR.
#include "engine/anim/Armature.h"
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/OffscreenView.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace eng;

std::string assetsDir()
{
    if (const char* dir = std::getenv("LB_ASSETS_DIR"); dir && *dir) {
        return dir;
    }
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets").string();
}

// The 67 files the loading scene asks for, in its order.
std::vector<std::string> startupFiles()
{
    std::vector<std::string> files;
    for (int n : {10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30, 31, 32, 33, 34, 40, 41, 42, 43, 44}) {
        files.push_back("action/sold" + std::to_string(n) + ".ExportJson");
        files.push_back("action/sold" + std::to_string(n + 100) + ".ExportJson");
    }
    for (int n = 1; n <= 5; ++n) {
        files.push_back("action/hero" + std::to_string(n) + ".ExportJson");
    }
    for (int n : {1, 7, 8, 9, 10}) {
        files.push_back("action/BuildH" + std::to_string(n) + ".ExportJson");
    }
    for (int n = 1; n <= 17; ++n) {
        files.push_back("ActTx/daji" + std::to_string(n) + ".ExportJson");
    }
    return files;
}

void freshEngine()
{
    Director::resetInstance();
    Director::getInstance().getFileUtils().setSearchPaths({assetsDir()});
}

// Parsing plus decoding every picture into the texture cache, on the main thread.
void BM_LoadStartupFilesSync(benchmark::State& state)
{
    const auto files = startupFiles();
    for (auto _ : state) {
        state.PauseTiming();
        freshEngine();
        state.ResumeTiming();
        auto& manager = Director::getInstance().getArmatureDataManager();
        for (const auto& file : files) {
            if (!manager.addArmatureFileInfo(file)) {
                state.SkipWithError(("cannot load " + file).c_str());
                return;
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
    Director::resetInstance();
}
BENCHMARK(BM_LoadStartupFilesSync)->Unit(benchmark::kMillisecond);

// Wall time from the first request to the last callback, with the main thread running
// frames (of no length) as the game's loading scene does.
void BM_LoadStartupFilesAsync(benchmark::State& state)
{
    const auto files = startupFiles();
    for (auto _ : state) {
        state.PauseTiming();
        freshEngine();
        state.ResumeTiming();
        auto& director = Director::getInstance();
        size_t answered = 0;
        for (const auto& file : files) {
            director.getArmatureDataManager().addArmatureFileInfoAsync(file, nullptr,
                                                                       [&answered](float) { ++answered; });
        }
        while (answered < files.size()) {
            director.mainLoop(0);
            std::this_thread::yield();
        }
        // Textures are made when the callbacks run; all of them exist now.
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
    Director::resetInstance();
}
BENCHMARK(BM_LoadStartupFilesAsync)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of a crowded battlefield: 200 walking armatures updated and drawn by the
// software renderer at 1280 x 800.
void BM_Frame200Armatures(benchmark::State& state)
{
    freshEngine();
    auto& director = Director::getInstance();
    director.setView(std::make_unique<OffscreenView>("bench", Size(1280, 800), false));
    auto& manager = director.getArmatureDataManager();
    const auto files = startupFiles();
    for (const auto& file : files) {
        manager.addArmatureFileInfo(file);
    }
    auto scene = Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);
    const int units = 40 + 10; // soldiers, heroes and buildings of the start-up files
    for (int i = 0; i < 200; ++i) {
        const std::string name = std::filesystem::path(files[static_cast<size_t>(i % units)]).stem().string();
        auto armature = Armature::create(name);
        if (!armature) {
            state.SkipWithError(("no armature " + name).c_str());
            return;
        }
        armature->setPosition(40.0f + static_cast<float>(i % 20) * 62.0f, 40.0f + static_cast<float>(i / 20) * 72.0f);
        if (i % 2) {
            armature->setScaleX(-1);
        }
        armature->getAnimation()->play(i % 3 ? "move" : "gongji", -1, 1);
        scene->addChild(armature);
    }
    for (auto _ : state) {
        director.mainLoop(1.0f / 60.0f);
        director.drawScene();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 200));
    scene.reset();
    Director::resetInstance();
}
BENCHMARK(BM_Frame200Armatures)->Unit(benchmark::kMillisecond);

// The same frame without drawing: the animation work alone.
void BM_Update200Armatures(benchmark::State& state)
{
    freshEngine();
    auto& director = Director::getInstance();
    auto& manager = director.getArmatureDataManager();
    const auto files = startupFiles();
    for (const auto& file : files) {
        manager.addArmatureFileInfo(file);
    }
    auto scene = Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);
    std::vector<RefPtr<Armature>> armatures;
    for (int i = 0; i < 200; ++i) {
        auto armature = Armature::create(std::filesystem::path(files[static_cast<size_t>(i % 50)]).stem().string());
        armature->getAnimation()->play("move");
        scene->addChild(armature);
        armatures.push_back(armature);
    }
    for (auto _ : state) {
        director.mainLoop(1.0f / 60.0f);
        for (auto& a : armatures) {
            // What drawing would ask for: every bone's transform.
            benchmark::DoNotOptimize(a->getBoneTransform("root"));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 200));
    armatures.clear();
    scene.reset();
    Director::resetInstance();
}
BENCHMARK(BM_Update200Armatures)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
