/*
 * Pins down the Director's frame loop: when scenes change, in which order their hooks run, and
 * what pausing, stopping and resetting leave working. Scenes and their children record every hook
 * into one shared list, which the tests empty between steps to see what a single frame caused.
 * Time advances by explicit frame steps, so fades, timers and actions can be checked at exact
 * moments. The last test resets the Director in the middle of a fade while nodes hold each other
 * alive.
 */
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/Drift.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/HookRecorder.h"

#include <ostream>
#include <string>
#include <vector>

namespace eng {
namespace {

using testing::Drift;
using testing::HookRecorder;
using Hooks = std::vector<std::string>;

// Counts how often it is drawn. The counter must be set before the first draw, since draw()
// follows the pointer unchecked.
class Drawn : public Node {
public:
    int* count = nullptr;
    void draw(Renderer&, const AffineTransform&, Color4B) override { ++*count; }
};

class DirectorTest : public testing::HeadlessTest {
protected:
    // Outlives the test body: the harness exits the running scene afterwards.
    Hooks hooks_;

    // Builds a scene with one child, both writing "name:hook" into hooks_. The child is called
    // name + ".child", which listenOn() relies on to find it.
    RefPtr<HookRecorder<Scene>> recordedScene(const std::string& name)
    {
        auto scene = HookRecorder<Scene>::create(name, hooks_);
        scene->addChild(HookRecorder<Node>::create(name + ".child", hooks_));
        return scene;
    }
    // A full-screen touch listener on a child of the scene; counts touches that began.
    void listenOn(Scene& scene, int& began)
    {
        // The counter is held by reference and must outlive the listener. Returning true claims
        // the touch.
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&began](Touch*) {
            ++began;
            return true;
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(
            l, scene.getChildByName(scene.getName() + ".child"));
    }
    // Returns the hooks recorded so far and leaves the list empty, so the next check sees just the
    // newer ones.
    Hooks takeHooks() { return std::exchange(hooks_, {}); }
};

TEST_F(DirectorTest, SceneSwitchHappensAtTheFrameBoundaryWithHooksInOrder)
{
    auto a = recordedScene("A");
    director().runWithScene(a);
    // Running a scene is a request too: there is no running scene until a frame has been stepped.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    stepFrames(1);
    EXPECT_EQ(director().getRunningScene(), a.get());
    EXPECT_EQ(takeHooks(), (Hooks{"A:enter", "A.child:enter", "A:didFinish", "A.child:didFinish"}));

    int aTicks = 0;
    // An interval of 0 makes the timer due on each frame, so a single tick would show that A lived
    // into the frame that replaced it.
    a->schedule([&](float) { ++aTicks; }, 0, "tick");
    auto b = recordedScene("B");
    director().replaceScene(b);
    EXPECT_EQ(director().getRunningScene(), a.get()) << "asked between frames: switched at the next frame";
    stepFrames(1);
    EXPECT_EQ(director().getRunningScene(), b.get());
    EXPECT_EQ(aTicks, 0) << "the old scene is gone before the frame's timers";
    EXPECT_EQ(takeHooks(), (Hooks{"A:exitStart", "A.child:exitStart", "A:exit", "A.child:exit", "A:cleanup",
                                  "A.child:cleanup", "B:enter", "B.child:enter", "B:didFinish", "B.child:didFinish"}));

    // Asked from inside the frame: the rest of the frame still runs, the switch follows it.
    auto c = recordedScene("C");
    Hooks seen;
    // This timer is scheduled before "after", which therefore runs later in the same frame and
    // must still see B running.
    b->schedule([&](float) { director().replaceScene(c); }, 0, "switch");
    b->schedule([&](float) { seen.push_back(director().getRunningScene()->getName()); }, 0, "after");
    stepFrames(1);
    EXPECT_EQ(seen, (Hooks{"B"}));
    EXPECT_EQ(director().getRunningScene(), c.get());

    takeHooks();
    // Both a direct request and one wrapped in a fade lead back to the running scene. Each is
    // refused with one log line, hence the count of 2.
    director().replaceScene(c);
    stepFrames(1);
    director().replaceScene(TransitionFade::create(1.0f, c));
    stepFrames(1);
    EXPECT_TRUE(hooks_.empty()) << "the running scene is not replaced by itself";
    EXPECT_EQ(countLogged("running already"), 2);
    EXPECT_EQ(director().getRunningScene(), c.get());
}

TEST_F(DirectorTest, FadeEntersAtStartFinishesAtEndAndKeepsInputAway)
{
    auto a = recordedScene("A");
    runScene(a);
    int aTouches = 0, bTouches = 0;
    listenOn(*a, aTouches);
    auto b = recordedScene("B");
    listenOn(*b, bTouches);
    takeHooks();

    auto fade = TransitionFade::create(1.0f, b);
    director().replaceScene(fade);
    // The first frame starts the fade: A begins to exit and B enters, but A's exit and B's
    // didFinish are held back until the end. Meanwhile the fade itself is the running scene.
    stepFrame(0.25f);
    EXPECT_EQ(director().getRunningScene(), fade.get());
    EXPECT_EQ(takeHooks(), (Hooks{"A:exitStart", "A.child:exitStart", "B:enter", "B.child:enter"}));
    for (int frame = 0; frame < 2; ++frame) {
        tap({640, 400});
        stepFrame(0.25f);
    }
    EXPECT_EQ(aTouches + bTouches, 0) << "no input during the fade";
    EXPECT_TRUE(hooks_.empty()) << "nothing more until the fade ends";

    // The frames of the taps count: elapsed time passes 1 s within this frame.
    stepFrame(0.25f);
    EXPECT_EQ(director().getRunningScene(), b.get());
    EXPECT_EQ(takeHooks(),
              (Hooks{"A:exit", "A.child:exit", "A:cleanup", "A.child:cleanup", "B:didFinish", "B.child:didFinish"}));
    // Input is back once the fade has ended. A was cleaned up, so its listener stays silent and
    // B's alone counts the tap.
    tap({640, 400});
    EXPECT_EQ(bTouches, 1);
    EXPECT_EQ(aTouches, 0);
}

// One way to interrupt a fade. atCut lists the hooks of the frame that handles the new request,
// afterwards those that follow until the third scene runs.
struct CutCase {
    const char* name;
    bool nextIsFade;
    Hooks atCut;
    Hooks afterwards;
};
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.name;
}

class FadeCutShort : public DirectorTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(FadeCutShort, FinishesTheRunningFadeBeforeSwitching)
{
    const CutCase& c = GetParam();
    runScene(recordedScene("A"));
    // Ten seconds is far longer than the test steps, so the fade can end early only because it is
    // cut short.
    director().replaceScene(TransitionFade::create(10.0f, recordedScene("B")));
    stepFrame(0.25f);
    takeHooks();

    auto third = recordedScene("C");
    if (c.nextIsFade) {
        director().replaceScene(TransitionFade::create(0.5f, third));
    } else {
        director().replaceScene(third);
    }
    stepFrame(0.25f);
    EXPECT_EQ(takeHooks(), c.atCut);
    // A plain scene is already running here and the condition holds at once. A fade of 0.5 s still
    // needs further frames, well within the limit of 1 s.
    EXPECT_TRUE(stepUntil([&] { return director().getRunningScene() == third.get(); }, 1.0));
    EXPECT_EQ(takeHooks(), c.afterwards);
}

// In both cases the interrupted fade is completed first: A leaves and B gets its didFinish before
// B starts to exit. With a plain scene B then leaves in the same frame. With another fade B's exit
// and cleanup wait for that fade's end.
INSTANTIATE_TEST_SUITE_P(
    Cases, FadeCutShort,
    ::testing::Values(
        CutCase{"ByAScene",
                false,
                {"A:exit", "A.child:exit", "A:cleanup", "A.child:cleanup", "B:didFinish", "B.child:didFinish",
                 "B:exitStart", "B.child:exitStart", "B:exit", "B.child:exit", "B:cleanup", "B.child:cleanup",
                 "C:enter", "C.child:enter", "C:didFinish", "C.child:didFinish"},
                {}},
        CutCase{"ByAnotherFade",
                true,
                {"A:exit", "A.child:exit", "A:cleanup", "A.child:cleanup", "B:didFinish", "B.child:didFinish",
                 "B:exitStart", "B.child:exitStart", "C:enter", "C.child:enter"},
                {"B:exit", "B.child:exit", "B:cleanup", "B.child:cleanup", "C:didFinish", "C.child:didFinish"}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, PauseStopsTimersAndActionsButNotInputOrQueuedWork)
{
    auto scene = recordedScene("S");
    runScene(scene);
    Node* unit = scene->getChildByName("S.child");
    int ticks = 0, touches = 0, tasks = 0;
    unit->schedule([&](float) { ++ticks; }, 0, "tick");
    // Moves 100 units in one second, so a frame of 0.25 s is worth 25.
    unit->runAction(Drift::create(1.0f, 100));
    listenOn(*scene, touches);
    stepFrame(0.25f); // the action's start
    stepFrame(0.25f);
    ASSERT_EQ(ticks, 2);
    ASSERT_FLOAT_EQ(unit->getPositionX(), 25);

    director().pause();
    EXPECT_TRUE(director().isPaused());
    // Posted work belongs to the main thread and not to game time, so the paused frame below still
    // runs it.
    director().getMainThreadQueue().post([&] { ++tasks; });
    tap({5, 5});
    stepFrame(0.25f);
    EXPECT_EQ(ticks, 2);
    EXPECT_FLOAT_EQ(unit->getPositionX(), 25);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(tasks, 1);

    director().resume();
    stepFrame(0.25f);
    EXPECT_EQ(ticks, 3);
    // The action goes on from 25 to 50. The paused frame is not made up for.
    EXPECT_FLOAT_EQ(unit->getPositionX(), 50);
}

TEST_F(DirectorTest, StoppedAnimationStopsEverything)
{
    director().setView(View::create("director", Size(64, 40)));
    auto scene = recordedScene("S");
    runScene(scene);
    int draws = 0, ticks = 0, tasks = 0;
    RefPtr<Drawn> drawn(new Drawn());
    drawn->count = &draws;
    scene->addChild(drawn);
    drawn->schedule([&](float) { ++ticks; }, 0, "tick");
    drawn->runAction(Drift::create(1.0f, 100));
    stepFrame(0.25f);
    // Stepping a frame does not draw in this harness, so this explicit call accounts for the
    // single draw.
    director().drawScene();
    ASSERT_EQ(draws, 1);
    const auto frames = director().frameCount();

    director().stopAnimation();
    director().getMainThreadQueue().post([&] { ++tasks; });
    director().replaceScene(recordedScene("Next"));
    // Drops the hooks of S entering, so anything found after the stopped frames would come from
    // them.
    takeHooks();
    for (int i = 0; i < 3; ++i) {
        stepFrame(0.25f);
        director().drawScene();
    }
    EXPECT_EQ(director().frameCount(), frames);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(ticks, 1);
    // The one frame before the stop merely started the action, so the node has not moved yet.
    EXPECT_FLOAT_EQ(drawn->getPositionX(), 0);
    EXPECT_EQ(tasks, 0);
    EXPECT_EQ(director().getRunningScene(), scene.get());
    EXPECT_TRUE(hooks_.empty());

    director().startAnimation();
    stepFrame(0.25f);
    // The task and the scene change requested while stopped were kept, and the first frame after
    // the restart carries out both.
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(director().getRunningScene()->getName(), "Next");
}

TEST_F(DirectorTest, ResetTearsDownCleanlyEvenMidFade)
{
    auto a = recordedScene("A");
    runScene(a);
    auto b = recordedScene("B");
    // Nodes that keep each other alive through timers, listeners, observers,
    // actions and queued work, so that freeing one reaches into the others.
    for (auto* scene : {a.get(), b.get()}) {
        auto left = Node::create();
        auto right = Node::create();
        scene->addChild(left);
        scene->addChild(right);
        // The timer on left holds right, and the listener on right holds left. That cycle cannot
        // free itself, so the reset has to break it.
        left->schedule([right](float) { right->setPositionX(1); }, 0, "poke");
        right->runAction(Drift::create(5.0f, 10));
        auto listener = EventListenerCustom::create("ping", [left](void*) { left->setPositionY(1); });
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, right.get());
        director().getNotificationCenter().addObserver(left.get(), "ping", [right](Ref*) { right->setScale(2); });
        // This timer has no target and holds both nodes, so it is tied to neither one's life. The
        // scene's name keeps the two timers apart.
        director().getScheduler().schedule([left, right](float) {}, nullptr, 1.0f, false, "global-" + scene->getName());
    }
    director().replaceScene(TransitionFade::create(2.0f, b));
    stepFrame(0.25f);
    takeHooks();
    bool taskRan = false;
    // Held by the test and by the queued task, this node outlives the teardown and is destroyed
    // after the Director is gone.
    RefPtr<Node> held = b->getChildren().back();
    director().getMainThreadQueue().post([held, &taskRan] { taskRan = true; });
    a.reset();
    b.reset();

    Director::resetInstance();
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_FALSE(taskRan) << "queued work is dropped, not run against a torn-down game";
    // Exits come first for both scenes, then the cleanups. A's exitStart is absent because it ran
    // when the fade began, and B gets no didFinish because its fade was never completed.
    EXPECT_EQ(hooks_, (Hooks{"B:exitStart", "B.child:exitStart", "A:exit", "A.child:exit", "B:exit", "B.child:exit",
                             "A:cleanup", "A.child:cleanup", "B:cleanup", "B.child:cleanup"}));
    held.reset(); // outliving the Director must not bring one back
    EXPECT_FALSE(Director::hasInstance());
}

} // namespace
} // namespace eng
