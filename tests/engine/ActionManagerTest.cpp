/*
 * Checks the action manager's bookkeeping: what happens to actions when their target is removed,
 * destroyed, paused or given new actions, often from inside a running action. Tests put nodes on
 * the fixture's scene and play frames of exact length, usually a zero frame first to start the
 * clock and then timed ones. They judge the result by node positions, by the counters of
 * ProbeAction (starts, updates, stops) and by flags that Watched nodes set when destroyed.
 */
#include "engine/core/ActionManager.h"
#include "engine/core/actions/CallFunc.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RemoveSelf.h"
#include "engine/core/actions/Repeat.h"
#include "engine/core/actions/RepeatForever.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "engine/core/actions/Speed.h"
#include "tests/engine/ActionStage.h"
#include "tests/engine/ProbeAction.h"

#include <functional>
#include <string>
#include <vector>

namespace eng::testing {
namespace {

// Tells when it is destroyed.
class Watched : public Node {
public:
    // The destructor writes through this reference, so the flag must be declared before whatever
    // may keep the node alive.
    explicit Watched(bool& destroyed) : destroyed_(destroyed) {}
    ~Watched() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

// Fetches the manager anew at each call, so no reference to it is kept across a reset of the
// Director.
class Manager : public ActionStage {
protected:
    ActionManager& manager() { return Director::getInstance().getActionManager(); }
};

// ---------------------------------------------------------------- targets going away mid-step

TEST_F(Manager, ATargetRemovedOrDestroyedByItsOwnActionsIsLeftAlone)
{
    using After = std::function<void()>;
    struct Case {
        const char* name;
        // `node` is owned by `parent` alone (or by the actions themselves); `after`
        // must never run, since the removal stops the actions that would call it.
        std::function<void(Node& node, Node& parent, const After& after)> run;
    };
    const std::vector<Case> cases = {
        {"RemoveSelf alone", [](Node& node, Node&, const After&) { node.runAction(RemoveSelf::create()); }},
        {"RemoveSelf in a sequence",
         [](Node& node, Node&, const After& after) {
             node.runAction(
                 Sequence::create(MoveBy::create(0.5f, {10, 0}), RemoveSelf::create(), CallFunc::create(after)));
         }},
        {"RemoveSelf in a spawn",
         [](Node& node, Node&, const After& after) {
             node.runAction(Spawn::create(RemoveSelf::create(), MoveBy::create(1, {5, 0}), CallFunc::create(after)));
         }},
        {"RemoveSelf in a repeat",
         [](Node& node, Node&, const After& after) {
             // The first round already removes the node at 0.1 s. The two remaining rounds must
             // not start, even when a single 5 s frame has time for all three.
             node.runAction(Repeat::create(
                 Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create(after)), 3));
         }},
        {"RemoveSelf under speed and repeat forever",
         [](Node& node, Node&, const After& after) {
             // At twice the speed the 0.1 s delay is over after 0.05 s of frame time. The removal
             // has to stop the whole chain from the innermost action outwards, although the repeat
             // would otherwise go on without end.
             node.runAction(Speed::create(RepeatForever::create(Sequence::create(
                                              DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create(after))),
                                          2));
         }},
        {"CallFunc removes the target",
         [](Node& node, Node&, const After& after) {
             // A raw pointer, so the action does not keep the node alive; the parent stays its one
             // owner and the removal destroys it at once, in the middle of this call.
             Node* target = &node;
             node.runAction(Sequence::create(DelayTime::create(0.2f),
                                             CallFunc::create([target] { target->removeFromParent(); }),
                                             MoveBy::create(1, {5, 0}), CallFunc::create(after)));
         }},
        {"CallFunc empties the parent while other actions wait their turn",
         [](Node& node, Node& parent, const After& after) {
             Node* owner = &parent;
             node.runAction(MoveBy::create(2, {5, 0}));
             // The second of three actions does the removal, so the first has had its step in this
             // frame and the third has not. The third must be dropped without being stepped on a
             // destroyed node.
             node.runAction(Sequence::create(DelayTime::create(0.2f),
                                             CallFunc::create([owner] { owner->removeAllChildren(); }),
                                             CallFunc::create(after)));
             node.runAction(Sequence::create(MoveBy::create(2, {0, 5}), CallFunc::create(after)));
         }},
        {"CallFunc holding the last reference removes the target",
         [](Node& node, Node&, const After& after) {
             // The captured reference closes a ring: the manager holds the action, the action
             // holds the function, and the function holds the node. Removal from the parent stops
             // the action while its function is still running, and the node must still be
             // destroyed once that call is over.
             RefPtr<Node> keep(&node);
             node.runAction(Sequence::create(DelayTime::create(0.2f),
                                             CallFunc::create([keep] { keep->removeFromParent(); }),
                                             CallFunc::create(after)));
         }},
    };
    // Forty frames of 0.05 s make 2 s, well past the latest removal at 0.5 s. The single 5 s frame
    // makes the removal and everything due after it fall into one step, where a missing check
    // would let `after` run.
    const std::vector<std::vector<float>> plans = {std::vector<float>(40, 0.05f), {5}};
    for (const auto& c : cases) {
        for (const auto& plan : plans) {
            SCOPED_TRACE(std::string(c.name) + (plan.size() == 1 ? ", one long frame" : ", short frames"));
            bool destroyed = false;
            bool afterRan = false;
            auto parent = addNode();
            Node* node = nullptr;
            {
                // The block drops the test's own reference, leaving the parent as owner. From the
                // first frame on, the raw `node` may dangle, so it is used only to set up the case
                // and never read afterwards.
                RefPtr<Watched> watched(new Watched(destroyed));
                parent->addChild(watched);
                node = watched.get();
            }
            c.run(*node, *parent, [&afterRan] { afterRan = true; });
            frame(0);
            frames(plan);
            EXPECT_TRUE(destroyed);
            EXPECT_FALSE(afterRan);
            EXPECT_EQ(parent->getChildrenCount(), 0u);
            parent->removeFromParent();
        }
    }
}

// The function captures the node it will act on, so the node lives as long as the action does.
// Because the node is in no scene, its delay does not advance and the ring never opens by itself;
// only the end of the manager can release it.
TEST_F(Manager, ShutdownReleasesANodeKeptAliveOnlyByItsOwnAction)
{
    bool destroyed = false;
    {
        RefPtr<Node> node(new Watched(destroyed));
        // Off stage, so it waits; the action is the node's only owner.
        node->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([node] { node->setVisible(false); })));
    }
    frame(0.5f);
    EXPECT_FALSE(destroyed);
    // The fixture's reference to the scene goes first, so the test does not hold a scene across
    // the reset.
    scene_.reset();
    Director::resetInstance();
    EXPECT_TRUE(destroyed);
}

// ---------------------------------------------------------------- tags

TEST_F(Manager, TagsFindAndStopActions)
{
    // Three of the four probes share tag 1. A lookup gives the earliest added, stopping by tag
    // ends just that one (4 running become 3), and stopping all by tag ends the other two, leaving
    // the probe with tag 2.
    auto node = addNode();
    auto first = ProbeAction::create(10);
    auto other = ProbeAction::create(10);
    auto second = ProbeAction::create(10);
    auto third = ProbeAction::create(10);
    first->setTag(1);
    other->setTag(2);
    second->setTag(1);
    third->setTag(1);
    for (const auto& probe : {first, other, second, third}) {
        node->runAction(probe);
    }
    EXPECT_EQ(node->getActionByTag(1), first.get());
    EXPECT_EQ(node->getActionByTag(2), other.get());
    EXPECT_EQ(node->getActionByTag(3), nullptr);

    node->stopActionByTag(1);
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(first->getTarget(), nullptr);
    EXPECT_EQ(node->getActionByTag(1), second.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);

    node->stopAllActionsByTag(1);
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(third->stops, 1);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // This is the first frame since the probes were added, so the stopped ones must still show no
    // update at all.
    frame(0.1f);
    EXPECT_EQ(other->updates, 1);
    for (const auto& stopped : {first, second, third}) {
        EXPECT_EQ(stopped->updates, 0);
    }
}

// The CallFunc is added before the victim and so has its turn first. It stops the victim in the
// same frame, before the victim's first step, and the second frame shows that it has really left
// the list.
TEST_F(Manager, AnActionStoppedDuringAnUpdateIsNotSteppedAgain)
{
    auto node = addNode();
    Node* target = node.get();
    auto victim = ProbeAction::create(10);
    victim->setTag(7);
    node->runAction(CallFunc::create([target] { target->stopActionByTag(7); }));
    node->runAction(victim);
    frame(0);
    frame(0.1f);
    EXPECT_EQ(victim->updates, 0);
    EXPECT_EQ(victim->stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------- pausing

TEST_F(Manager, PauseAllRunningActionsPausesOnlyTheTargetsThatWereRunning)
{
    auto moving = addNode();
    auto pausedBefore = addNode();
    auto idle = addNode();
    auto offStage = Node::create();
    // One target runs, one will be paused by hand and one is off stage, while `idle` has no
    // action. Only the first may be in the list that comes back: resuming the others later would
    // start actions that were held for another reason.
    for (Node* node : {moving.get(), pausedBefore.get(), offStage.get()}) {
        node->runAction(MoveBy::create(10, {100, 0}));
    }
    pausedBefore->pause();
    frame(0);

    auto paused = manager().pauseAllRunningActions();
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].get(), moving.get());
    frame(1);
    EXPECT_EQ(moving->getPositionX(), 0);

    // Paused time is not made up: after the resume, 1 s of a 10 s move over 100 points gives 10,
    // not the 20 that two seconds would.
    manager().resumeTargets(paused);
    frame(1);
    EXPECT_NEAR(moving->getPositionX(), 10, 1e-3);
    EXPECT_EQ(pausedBefore->getPositionX(), 0);
    EXPECT_EQ(offStage->getPositionX(), 0);
}

TEST_F(Manager, PausedTargetsStayAliveUntilTheyAreResumed)
{
    bool destroyed = false;
    {
        RefPtr<Node> node(new Watched(destroyed));
        scene_->addChild(node);
        node->runAction(MoveBy::create(10, {100, 0}));
    }
    frame(0);
    // The returned list owns its nodes. That keeps the node alive when the scene drops it below
    // and makes it valid to hand to resumeTargets; it is destroyed only when the list is cleared.
    auto paused = manager().pauseAllRunningActions();
    scene_->removeAllChildren();
    EXPECT_FALSE(destroyed);
    manager().resumeTargets(paused);
    paused.clear();
    EXPECT_TRUE(destroyed);
}

// The 120 frames played during the pause must leave no debt: the first half second after the
// resume brings the node to 50, and the CallFunc fires once, at the end.
TEST_F(Manager, DirectorPauseHoldsActionsUntilResume)
{
    auto node = addNode();
    int calls = 0;
    start(*node, Sequence::create(MoveBy::create(1, {100, 0}), CallFunc::create([&calls] { ++calls; })));
    auto& director = Director::getInstance();
    director.pause();
    stepFrames(120);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(calls, 0);
    director.resume();
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(calls, 1);
}

// Both rounds stop at 25 after a quarter second, and the frame spent off stage adds nothing. Back
// in the scene, the kept action goes on from where it was and reaches 50, while after a clean-up
// there is no action left and the node stays at 25. The local reference keeps the node alive
// between the two parents.
TEST_F(Manager, RemovalWithCleanUpStopsActionsAndWithoutKeepsThemForLater)
{
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with clean-up" : "without clean-up");
        auto node = addNode();
        start(*node, MoveBy::create(1, {100, 0}));
        frame(0.25f);
        node->removeFromParentAndCleanup(cleanup);
        EXPECT_EQ(node->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        frame(0.25f);
        EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
        scene_->addChild(node);
        frame(0.25f);
        EXPECT_NEAR(node->getPositionX(), cleanup ? 25 : 50, 1e-3);
        node->removeFromParent();
    }
}

// ---------------------------------------------------------------- bookkeeping

TEST_F(Manager, TargetsKeepTheirTurnWhenOthersComeAndGoDuringAnUpdate)
{
    auto first = addNode();
    auto middle = addNode();
    auto last = addNode();
    auto late = addNode();
    auto middleProbe = ProbeAction::create(10);
    auto lastProbe = ProbeAction::create(10);
    auto lateProbe = ProbeAction::create(10);
    first->runAction(ProbeAction::create(10));
    middle->runAction(middleProbe);
    last->runAction(lastProbe);
    frame(0);

    // An emptied entry must not shift the others: if it did, `middle` or `last` could miss a turn
    // or get two, and their counts would differ from the 2 expected (one from the zero frame, one
    // from the next).
    first->stopAllActions(); // between updates: its place in the order is now empty
    Node* starter = late.get();
    middle->runAction(CallFunc::create([starter, lateProbe] { starter->runAction(lateProbe); }));
    frame(0.1f);
    EXPECT_EQ(middleProbe->updates, 2);
    EXPECT_EQ(lastProbe->updates, 2);
    EXPECT_EQ(lateProbe->updates, 0); // added during the update: starts on the next one
    frame(0.1f);
    EXPECT_EQ(lastProbe->updates, 3);
    EXPECT_EQ(lateProbe->updates, 1);
}

TEST_F(Manager, AnEntryEmptiedDuringAnUpdateTakesThePausedStateOfItsNextAction)
{
    // What happens when a node dies during an update and a new one is built at its
    // address: the new node's action must not inherit the dead node's pause.
    auto offStage = Node::create();
    // Added first, so this entry comes before that of `other` and has already been passed when the
    // callback below empties and refills it.
    offStage->runAction(ProbeAction::create(10)); // paused: not on stage
    auto fresh = ProbeAction::create(10);
    Node* reused = offStage.get();
    auto other = addNode();
    // The callback empties the entry and adds to the same address within one update, so the
    // manager may still have the old entry with its pause. The last argument, false, asks for an
    // action that is not paused and must win.
    other->runAction(CallFunc::create([this, reused, fresh] {
        manager().removeAllActionsFromTarget(reused);
        manager().addAction(fresh, reused, false);
    }));
    frame(0);
    frame(0.1f);
    // One update comes from the second frame alone, since an action added during an update waits
    // for the next. Zero would mean that it took over the pause.
    EXPECT_EQ(fresh->updates, 1);
}

// The second runAction is refused with a log line and leaves the first run untouched. When that
// run is over the same object may start on another node, and it measures from the new start: 7 +
// 100 = 107.
TEST_F(Manager, AnActionRunsOnOneTargetAtATime)
{
    auto a = addNode();
    auto b = addNode();
    auto move = MoveBy::create(1, {100, 0});
    a->runAction(move);
    clearLog();
    b->runAction(move);
    EXPECT_TRUE(logged("already running"));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    frame(0);
    frame(1);
    EXPECT_NEAR(a->getPositionX(), 100, 1e-3);
    EXPECT_EQ(b->getPositionX(), 0);

    // Once done, it can run again.
    b->setPositionX(7);
    start(*b, move);
    frame(1);
    EXPECT_NEAR(b->getPositionX(), 107, 1e-3);
}

// In every row the expected stops equal the starts, so each start is paired with exactly one stop.
// A child that finished by itself is not stopped again with its composite, and one that was never
// reached is not stopped at all.
TEST_F(Manager, StoppingACompositeStopsOnlyItsRunningChildren)
{
    struct Case {
        const char* name;
        float probeDuration;
        std::function<RefPtr<Action>(const RefPtr<ProbeAction>&)> wrap;
        int starts; // of the probe, after half a second
        int stops;  // after the composite is stopped too
    };
    // For the repeats, half a second decides the round: at 0.2 s each, rounds start at 0, 0.2 and
    // 0.4, which makes three starts; at 0.3 s they start at 0 and 0.3, which makes two.
    const std::vector<Case> cases = {
        {"sequence, running child", 1, [](const auto& p) { return Sequence::create(p, DelayTime::create(1)); }, 1, 1},
        {"sequence, finished child", 0.25f, [](const auto& p) { return Sequence::create(p, DelayTime::create(1)); }, 1,
         1},
        {"sequence, child not reached", 1, [](const auto& p) { return Sequence::create(DelayTime::create(1), p); }, 0,
         0},
        {"spawn, running child", 1, [](const auto& p) { return Spawn::create(p, DelayTime::create(2)); }, 1, 1},
        {"spawn, finished child", 0.25f, [](const auto& p) { return Spawn::create(p, DelayTime::create(2)); }, 1, 1},
        {"repeat, third round", 0.2f, [](const auto& p) { return Repeat::create(p, 3); }, 3, 3},
        {"repeat forever, second round", 0.3f, [](const auto& p) { return RepeatForever::create(p); }, 2, 2},
        {"speed", 1, [](const auto& p) { return Speed::create(p, 0.5f); }, 1, 1},
        {"speed over repeat forever over sequence", 1,
         [](const auto& p) { return Speed::create(RepeatForever::create(Sequence::create(p)), 1); }, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        auto probe = ProbeAction::create(c.probeDuration);
        start(*node, c.wrap(probe));
        frame(0.5f);
        EXPECT_EQ(probe->starts, c.starts);
        node->stopAllActions();
        EXPECT_EQ(probe->stops, c.stops);
        EXPECT_EQ(probe->getTarget(), nullptr);
        // Remembered so that the next frame can show that no further update arrives after the
        // stop.
        const int updates = probe->updates;
        frame(0.5f);
        EXPECT_EQ(probe->updates, updates);
        node->removeFromParent();
    }
}

// The manager here is separate from the Director's and is stepped by hand. Leaving the block
// destroys it with the probe a tenth of the way through, and its destructor must stop the probe
// and clear its target. The node is declared outside, so it outlives the manager.
TEST_F(Manager, ADestroyedManagerStopsWhatItStillRuns)
{
    auto node = Node::create();
    auto probe = ProbeAction::create(1);
    {
        ActionManager own;
        own.addAction(probe, node.get(), false);
        own.update(0.1f);
        EXPECT_EQ(probe->updates, 1);
    }
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(probe->getTarget(), nullptr);
}

} // namespace
} // namespace eng::testing
