// One Director frame with a crowd of nodes, each running an action and a
// timer; and the cost of taking such a crowd apart.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/actions/Action.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Walks its target to the right for far longer than any run, so it never ends.
class Walk : public eng::ActionInterval {
public:
    static eng::RefPtr<Walk> create() { return eng::makeInitialized<Walk>(); }
    bool init() { return initWithDuration(1.0e6f); }
    void startWithTarget(eng::Node* target) override
    {
        ActionInterval::startWithTarget(target);
        startX_ = target->getPositionX();
    }
    void update(float t) override { target_->setPositionX(startX_ + t * 1.0e6f * 30.0f); }

private:
    float startX_ = 0;
};

// A running scene of `count` nodes, each walking and turning on a timer every frame.
eng::RefPtr<eng::Scene> crowdScene(int count)
{
    auto scene = eng::Scene::create();
    auto layer = eng::Node::create();
    scene->addChild(layer);
    for (int i = 0; i < count; ++i) {
        auto node = eng::Node::create();
        node->setPosition(static_cast<float>(i % 1280), static_cast<float>(i % 800));
        node->setContentSize({32, 32});
        layer->addChild(node, i % 3);
        eng::Node* raw = node.get();
        node->schedule([raw](float dt) { raw->setRotation(raw->getRotation() + 90.0f * dt); }, 0.0f, "turn");
        node->runAction(Walk::create());
    }
    return scene;
}

void BM_Frame(benchmark::State& state)
{
    eng::Director::resetInstance();
    auto& director = eng::Director::getInstance();
    director.runWithScene(crowdScene(static_cast<int>(state.range(0))));
    director.mainLoop(kFrame);
    for (auto _ : state) {
        director.mainLoop(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    eng::Director::resetInstance();
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000);

// Replacing the crowd: every node is exited, cleaned up and destroyed.
void BM_SceneTeardown(benchmark::State& state)
{
    eng::Director::resetInstance();
    auto& director = eng::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        director.runWithScene(crowdScene(static_cast<int>(state.range(0))));
        director.mainLoop(kFrame);
        auto empty = eng::Scene::create();
        state.ResumeTiming();
        director.replaceScene(empty);
        director.mainLoop(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    eng::Director::resetInstance();
}
BENCHMARK(BM_SceneTeardown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Units dying one at a time: each removes itself from the shared layer.
void BM_RemoveEachChild(benchmark::State& state)
{
    eng::Director::resetInstance();
    auto& director = eng::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = crowdScene(static_cast<int>(state.range(0)));
        director.runWithScene(scene);
        director.mainLoop(kFrame);
        eng::Node* layer = scene->getChildren().front().get();
        std::vector<eng::Node*> units;
        for (const auto& child : layer->getChildren()) {
            units.push_back(child.get());
        }
        state.ResumeTiming();
        for (eng::Node* unit : units) {
            unit->removeFromParent();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    eng::Director::resetInstance();
}
BENCHMARK(BM_RemoveEachChild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
