/*
 * Exercises the node tree against a headless director: child order, tint, coordinate conversion,
 * enter and exit hooks, timers, actions and what a destroyed node leaves registered. The fixture
 * starts a running scene before the test body, so a node enters as soon as it is added below that
 * scene and starts ticking with the next stepped frame. Small node subclasses report back through
 * containers or flags owned by the test, which must therefore outlive the nodes that write to
 * them. Several tests change the tree from inside a hook or a timer, to pin down what happens when
 * it changes while it is being walked.
 */
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "tests/support/Drift.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/HookRecorder.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
namespace {

using testing::Drift;
using testing::HookRecorder;

// A node that runs a bit of the test inside its own hooks.
class Scripted : public Node {
public:
    static RefPtr<Scripted> create(const std::string& name)
    {
        auto node = makeInitialized<Scripted>();
        node->setName(name);
        return node;
    }
    std::function<void()> atEnter;
    std::function<void()> atExit;
    // The script runs after the base class has done its own entering, and in onExit before the
    // base class does its leaving, so both scripts run inside the span in which the node counts as
    // entered.
    void onEnter() override
    {
        Node::onEnter();
        // Calling an empty std::function throws, so a node with just one of the two scripts needs
        // this check.
        if (atEnter) {
            atEnter();
        }
    }
    void onExit() override
    {
        if (atExit) {
            atExit();
        }
        Node::onExit();
    }
};

// Writes down what it is asked to draw, with the tint it gets.
class DrawProbe : public Node {
public:
    static RefPtr<DrawProbe> create(const std::string& name, std::vector<std::pair<std::string, Color4B>>& drawn)
    {
        auto node = makeInitialized<DrawProbe>();
        node->setName(name);
        node->drawn_ = &drawn;
        return node;
    }
    void draw(Renderer&, const AffineTransform&, Color4B tint) override { drawn_->emplace_back(getName(), tint); }

private:
    // Not owned. The vector has to exist for as long as the node can still be drawn.
    std::vector<std::pair<std::string, Color4B>>* drawn_ = nullptr;
};

class Watched : public Node {
public:
    // Must be set before the node dies, because the destructor writes through it without looking.
    bool* destroyed = nullptr;
    ~Watched() override { *destroyed = true; }
};

// Keeps the order of getChildren(), so comparing the result with a list checks the sorting as well
// as the membership.
std::vector<std::string> namesOf(const Node& parent)
{
    std::vector<std::string> names;
    for (const auto& child : parent.getChildren()) {
        names.push_back(child->getName());
    }
    return names;
}

RefPtr<Node> named(const std::string& name)
{
    auto node = Node::create();
    node->setName(name);
    return node;
}

class NodeTest : public testing::HeadlessTest {
protected:
    // Outlives the test body: the harness exits the running scene afterwards.
    std::vector<std::string> hooks_;
    // Already running when the test body starts. Adding to it fires the enter hooks at once, while
    // adding to a loose node fires none.
    RefPtr<Scene> scene_;
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene_ = Scene::create();
        runScene(scene_);
    }
    Scheduler& scheduler() { return director().getScheduler(); }
};

// Equal z values keep the order of arrival: a0 b-1 c2 d0 e-1 becomes b e, then a d, then c.
TEST_F(NodeTest, ChildrenSortByZThenArrival)
{
    auto parent = Node::create();
    for (auto [name, z] :
         std::vector<std::pair<const char*, int>>{{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}}) {
        parent->addChild(named(name), z);
    }
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
    // A reordered child goes after the others of its new z.
    parent->reorderChild(parent->getChildByName("a"), 0);
    // The z of "a" was 0 already, yet the call still moves it behind "d": reordering counts as a
    // new arrival.
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "e", "d", "a", "c"}));
    // Setting z on the child itself has to re-sort the parent's list too; -5 is below the -1 of
    // "b" and "e", so "c" comes first.
    parent->getChildByName("c")->setLocalZOrder(-5);
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"c", "b", "e", "d", "a"}));
    // Removal finds the right child in the sorted list.
    parent->removeChildByName("e");
    parent->removeChild(parent->getChildByName("c"));
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "d", "a"}));
}

// A parent is drawn between its children of negative z and the rest, so "below" comes before
// "parent". The children are added in the order above, below, level, so that arrival order alone
// could not give the expected result.
TEST_F(NodeTest, DrawsInZOrderWithCascadedTint)
{
    director().setView(View::create("nodes", Size(64, 40)));
    std::vector<std::pair<std::string, Color4B>> drawn;
    auto parent = DrawProbe::create("parent", drawn);
    parent->setOpacity(128);
    parent->setColor({255, 128, 0});
    parent->addChild(DrawProbe::create("above", drawn), 1);
    parent->addChild(DrawProbe::create("below", drawn), -1);
    auto level = DrawProbe::create("level", drawn);
    level->setColor({128, 255, 255});
    parent->addChild(level, 0);
    auto hidden = DrawProbe::create("hidden", drawn);
    // Hiding a node hides its subtree: "under-hidden" is visible itself but must not show up in
    // the list either.
    hidden->setVisible(false);
    hidden->addChild(DrawProbe::create("under-hidden", drawn));
    parent->addChild(hidden, 2);
    scene_->addChild(parent);

    director().drawScene();
    std::vector<std::string> order;
    for (auto& [name, tint] : drawn) {
        order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"below", "parent", "level", "above"}));
    // Index 1 is the parent: its own colour, with its opacity of 128 as alpha.
    EXPECT_EQ(drawn[1].second, Color4B(255, 128, 0, 128));
    // Each channel is the product over 255: red 128*255/255 = 128, green 255*128/255 = 128, blue
    // 255*0/255 = 0. The alpha is the parent's 128, as the child itself is opaque.
    EXPECT_EQ(drawn[2].second, Color4B(128, 128, 0, 128));
    EXPECT_EQ(level->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_EQ(level->getDisplayedOpacity(), 128);
}

// Displayed opacity is the product along the parent chain. No scene is involved, so the values
// have to be right for loose trees as well.
TEST_F(NodeTest, OpacityCascadesThroughEveryAncestor)
{
    auto top = Node::create();
    auto middle = Node::create();
    auto leaf = Node::create();
    top->setOpacity(128);
    middle->setOpacity(128);
    top->addChild(middle);
    middle->addChild(leaf);
    // 128*128/255 is 64.25, which is stored as 64.
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    // The node's own setting stays apart from the displayed one. That is what lets the leaf return
    // to 255 once it has left its parents.
    EXPECT_EQ(leaf->getOpacity(), 255);
    leaf->removeFromParent();
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
}

// Lookups by tag and by name, followed by the two refusals of addChild. The local pointers keep
// the nodes alive after removal, so their parent can still be asked for.
TEST_F(NodeTest, NamesAndTags)
{
    auto parent = Node::create();
    auto first = named("unit");
    parent->addChild(first, 0, 7);
    auto second = Node::create();
    // This overload names the child while adding it, where the call above gave a tag.
    parent->addChild(second, 0, "unit-two");
    auto deep = named("deep");
    second->addChild(deep);

    EXPECT_EQ(parent->getChildByTag(7), first.get());
    EXPECT_EQ(parent->getChildByName("unit-two"), second.get());
    EXPECT_EQ(parent->getChildByName("deep"), nullptr); // children only
    EXPECT_EQ(parent->findDescendantByName("deep"), deep.get());
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    // A child with a parent cannot be added elsewhere until it is removed.
    auto other = Node::create();
    // Refused with a log line rather than moved: "deep" stays below "second".
    other->addChild(deep);
    EXPECT_EQ(deep->getParent(), second.get());
    EXPECT_TRUE(logged("has a parent already"));
    // Nor can a node go under its own descendant (that would make a loop).
    deep->addChild(parent);
    // "parent" has no parent of its own, so the check for an existing parent would let it through.
    // What stops it is the walk upwards from "deep" over "second" to "parent".
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_TRUE(logged("its own descendant"));

    parent->removeChildByTag(7);
    EXPECT_EQ(first->getParent(), nullptr);
    parent->removeChildByName("unit-two");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(deep->getScene(), nullptr);
    scene_->addChild(second);
    // "deep" was not added to the scene itself; it finds the scene through "second".
    EXPECT_EQ(deep->getScene(), scene_.get());
}

// One row of the transform table. nodePoint is in the node's own space, measured from the corner
// of its content; world is where it must land, and box is the bounding box in the parent's space.
// The root node is left untransformed, so parent space and world space agree here.
struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX;
    float scaleY;
    float rotation;
    Vec2 nodePoint;
    Vec2 world;
    Rect box;
};
// gtest looks this up by argument type, so it has to stay in the namespace of the struct. Failures
// then show the case name instead of raw bytes.
void PrintTo(const TransformCase& c, std::ostream* os)
{
    *os << c.name;
}

class NodeTransformTable : public testing::HeadlessTest, public ::testing::WithParamInterface<TransformCase> {};

// Checks the mapping out, the mapping back and the box for each row. The way back needs an
// invertible transform, so a row must not have a scale of zero.
TEST_P(NodeTransformTable, MapsPointsAndBoundingBox)
{
    const TransformCase& c = GetParam();
    auto root = Node::create();
    auto node = Node::create();
    root->addChild(node);
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);

    const Vec2 world = node->convertToWorldSpace(c.nodePoint);
    // Sine and cosine of the turned cases are not exact in floating point, hence the tolerance.
    EXPECT_NEAR(world.x, c.world.x, 1e-3);
    EXPECT_NEAR(world.y, c.world.y, 1e-3);
    const Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.nodePoint.x, 1e-3);
    EXPECT_NEAR(back.y, c.nodePoint.y, 1e-3);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), c.box.minX(), 1e-3);
    EXPECT_NEAR(box.minY(), c.box.minY(), 1e-3);
    EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
}

// Position places the anchor, and scale and rotation act about it. Centred and scaled by 2, the
// corner lies 40 left of and 20 below (100, 50), at (60, 30). Turned by 90 clockwise, the point
// (40, 10), 20 to the right of the anchor, ends up 20 below it at (100, 30), and the 40x20 box
// becomes 20x40. A scale of -1 sends x = 10 to 50 - 10 = 40, while the box keeps a positive width.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransformTable,
    ::testing::Values(
        TransformCase{
            "AnchoredAtCentre", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {0, 0}, {80, 40}, {80, 40, 40, 20}},
        TransformCase{
            "ScaledAboutTheAnchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, 0, {0, 0}, {60, 30}, {60, 30, 80, 40}},
        TransformCase{
            "ScaledUnevenly", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 0.5f, 0, {0, 0}, {60, 45}, {60, 45, 80, 10}},
        TransformCase{
            "RotatedClockwise", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, {40, 10}, {100, 30}, {90, 30, 20, 40}},
        TransformCase{"HalfTurnAboutTheCorner", {10, 10}, {0, 0}, {4, 2}, 1, 1, 180, {4, 2}, {6, 8}, {6, 8, 4, 2}},
        TransformCase{"NegativeScaleFlips", {50, 0}, {0, 0}, {10, 10}, -1, 1, 0, {10, 0}, {40, 0}, {40, 0, 10, 10}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

// The child's corner is at 5 - 4*0.5 = 3 in its parent, and in the world at 3*2 + 10 = 16. The AR
// variants measure from the anchor instead: 5*2 + 10 = 20.
TEST_F(NodeTest, NestedConversionsGoThroughEveryParent)
{
    auto parent = Node::create();
    parent->setPosition(10, 10);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({4, 4});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(5, 5);
    parent->addChild(child);
    scene_->addChild(parent);

    auto near = [](Vec2 a, Vec2 b) { return a.distance(b) < 1e-3f; };
    EXPECT_TRUE(near(child->convertToWorldSpace({0, 0}), {16, 16}));
    EXPECT_TRUE(near(child->convertToWorldSpaceAR({0, 0}), {20, 20}));
    EXPECT_TRUE(near(child->convertToNodeSpace({16, 16}), {0, 0}));
    EXPECT_TRUE(near(child->convertToNodeSpaceAR({20, 20}), {0, 0}));
    // The anchor is in the middle of the content, so the centre and the anchor are the same point.
    EXPECT_TRUE(near(worldCenterOf(*child), {20, 20}));
    // Moving the parent moves the child's world position.
    parent->setPosition(0, 0);
    // With the parent at the origin just its scale is left: 5*2 = 10.
    EXPECT_TRUE(near(child->convertToWorldSpaceAR({0, 0}), {10, 10}));
}

// Each phase passes through the subtree, parent first, before the next phase begins.
TEST_F(NodeTest, HooksRunWhenASubtreeJoinsOrLeavesARunningParent)
{
    auto parent = HookRecorder<Node>::create("P", hooks_);
    parent->addChild(HookRecorder<Node>::create("C", hooks_));

    auto detached = Node::create();
    detached->addChild(parent);
    EXPECT_TRUE(hooks_.empty()); // a parent that is not running enters nobody
    detached->removeChild(parent.get(), false);

    scene_->addChild(parent);
    // The list has not been cleared since the detour through the loose node, so this also shows
    // that leaving a parent that is not running calls no hook.
    EXPECT_EQ(hooks_, (std::vector<std::string>{"P:enter", "C:enter", "P:didFinish", "C:didFinish"}));
    EXPECT_TRUE(parent->getChildByName("C")->isRunning());

    hooks_.clear();
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(hooks_, (std::vector<std::string>{"P:exitStart", "C:exitStart", "P:exit", "C:exit"}));
    EXPECT_FALSE(parent->isRunning());

    scene_->addChild(parent);
    hooks_.clear();
    // The short form removes with clean-up, so the cleanup hooks follow after the whole subtree
    // has exited.
    parent->removeFromParent();
    EXPECT_EQ(hooks_,
              (std::vector<std::string>{"P:exitStart", "C:exitStart", "P:exit", "C:exit", "P:cleanup", "C:cleanup"}));
}

// Being paused and being out of the running scene are separate conditions, and either of them
// holds timers back. The steps below clear one while the other still stands.
TEST_F(NodeTest, TimersWaitWhileNotRunningOrPaused)
{
    auto node = Node::create();
    int fired = 0;
    // An interval of 0 means once a frame, so the counter equals the frames in which the node
    // could tick.
    node->schedule([&](float) { ++fired; }, 0, "tick");
    stepFrames(2);
    EXPECT_EQ(fired, 0) << "not in the running scene";

    scene_->addChild(node);
    stepFrames(1);
    EXPECT_EQ(fired, 1);

    node->pause();
    stepFrames(2);
    EXPECT_EQ(fired, 1) << "paused";
    node->removeFromParentAndCleanup(false);
    node->resume();
    stepFrames(2);
    EXPECT_EQ(fired, 1) << "resumed but not running";
    // The resume() made outside the tree was remembered, so entering is enough to start the timer
    // again.
    scene_->addChild(node);
    stepFrames(1);
    EXPECT_EQ(fired, 2);

    // Paused while out of the tree: entering again does not resume it.
    node->removeFromParentAndCleanup(false);
    node->pause();
    scene_->addChild(node);
    stepFrames(1);
    EXPECT_EQ(fired, 2);
    node->resume();
    stepFrames(1);
    EXPECT_EQ(fired, 3);
}

// Frames of 0.25 s are exact in binary, so the sums can be compared with ==.
TEST_F(NodeTest, UpdateAndTimerHelpersReachTheScheduler)
{
    struct Ticking : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    RefPtr<Ticking> node(new Ticking());
    scene_->addChild(node);
    std::vector<float> once;
    node->scheduleUpdate();
    // Due on the second frame: 0.25 + 0.25 = 0.5. The callback gets that 0.5 rather than the
    // length of the frame.
    node->scheduleOnce([&](float dt) { once.push_back(dt); }, 0.5f, "once");
    node->schedule([](float) {}, 1.0f, 2, 0, "thrice");
    EXPECT_TRUE(node->isScheduled("once"));
    for (int i = 0; i < 4; ++i) {
        stepFrame(0.25f);
    }
    EXPECT_EQ(node->updates, 4);
    EXPECT_EQ(once, (std::vector<float>{0.5f}));
    // A one-shot timer gives up its key after firing, without being unscheduled.
    EXPECT_FALSE(node->isScheduled("once"));
    node->unschedule("thrice");
    EXPECT_FALSE(node->isScheduled("thrice"));
    node->unscheduleUpdate();
    stepFrame(0.25f);
    EXPECT_EQ(node->updates, 4);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsTimersAndActionsForLater)
{
    auto node = Node::create();
    scene_->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0, "tick");
    node->runAction(Drift::create(1.0f, 100));
    stepFrame(0.25f); // the action's first step is its start
    stepFrame(0.25f);
    EXPECT_EQ(fired, 2);
    // The first frame starts the action at 0 and the second moves it 0.25 s on: a quarter of 100.
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);

    node->removeFromParentAndCleanup(false);
    stepFrame(0.25f);
    EXPECT_EQ(fired, 2);
    // The node is frozen, not reset: the frame goes by, but timer and action stay registered and
    // make no progress.
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    EXPECT_TRUE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    scene_->addChild(node);
    stepFrame(0.25f);
    EXPECT_EQ(fired, 3);
    // The action carries on from 25 at once: there is no second starting frame, and the time spent
    // outside is not made up for.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);

    node->removeFromParent(); // with clean-up
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    scene_->addChild(node);
    stepFrame(0.25f);
    // Clean-up is final, so adding the node again brings back neither the timer nor the action.
    EXPECT_EQ(fired, 3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
}

// The parent is in the middle of exiting its children when the first of them takes the second out.
// Were the second skipped, it would still count as running and its timer would go on firing.
TEST_F(NodeTest, SiblingRemovedWhileTheParentExitsIsExitedToo)
{
    auto parent = Node::create();
    auto first = Scripted::create("first");
    auto second = Node::create();
    parent->addChild(first);
    parent->addChild(second);
    scene_->addChild(parent);
    int fired = 0;
    second->schedule([&](float) { ++fired; }, 0, "tick");
    // Captured by reference, so "first" holds no reference to its own parent, which would form an
    // ownership cycle.
    first->atExit = [&] { parent->removeChild(second.get(), false); };

    // The parent leaves within the test body, so the exit script runs while the locals it refers
    // to still exist.
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_FALSE(second->isRunning());
    stepFrames(2);
    EXPECT_EQ(fired, 0) << "a node out of the running scene must not tick";
}

// The first child swaps the second out and in again while the parent is entering its children.
// Both the new addChild and the walk already under way could enter it, which would give two
// "second:enter" records.
TEST_F(NodeTest, ChildReaddedByASiblingWhileEnteringEntersOnce)
{
    auto parent = Node::create();
    auto first = Scripted::create("first");
    auto second = HookRecorder<Node>::create("second", hooks_);
    parent->addChild(first);
    parent->addChild(second);
    first->atEnter = [&] {
        RefPtr<Node> keep = second;
        parent->removeChild(second.get(), false);
        parent->addChild(second);
    };
    scene_->addChild(parent);
    EXPECT_EQ(std::count(hooks_.begin(), hooks_.end(), "second:enter"), 1);
    EXPECT_TRUE(second->isRunning());
}

TEST_F(NodeTest, TimerMayDestroyItsOwnNode)
{
    bool destroyed = false;
    int later = 0;
    {
        // The inner scope drops this reference, which leaves the scene as the last owner.
        RefPtr<Watched> node(new Watched());
        node->destroyed = &destroyed;
        scene_->addChild(node);
        node->schedule(
            [this, raw = node.get(), &later](float) {
                raw->removeFromParent(); // drops the last reference
                // Runs after the node is gone, using this callback's own captures. The scheduler
                // has to keep a callback alive until it returns, even when its timer has been
                // removed.
                scene_->schedule([&later](float) { ++later; }, 0, "later");
            },
            0, "suicide");
        node->schedule([](float) {}, 0, "bystander");
        node->scheduleUpdate();
    }
    stepFrames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(later, 0) << "added inside the frame: waits for the next";
    stepFrames(2);
    EXPECT_EQ(later, 2);
    // What is left is "later" on the scene; the timers of the destroyed node went with it.
    EXPECT_EQ(scheduler().timerCount(), 1u);
}

// The node is registered with scheduler, action manager, event dispatcher and notification centre.
// It is destroyed without a clean-up first, so its destruction alone has to withdraw it from the
// four.
TEST_F(NodeTest, DestroyedNodeLeavesNothingBehind)
{
    auto& events = director().getEventDispatcher();
    auto& notes = director().getNotificationCenter();
    // Counts are compared with this baseline, so timers that exist before the test do not matter.
    const size_t timersBefore = scheduler().timerCount();
    int heard = 0;

    auto node = Node::create();
    scene_->addChild(node);
    node->schedule([&](float) { ++heard; }, 0, "tick");
    node->runAction(Drift::create(5.0f, 10));
    // The test keeps its own reference, so the listener can still be asked about its registration
    // after the dispatcher has let go of it.
    auto listener = EventListenerCustom::create("ping", [&](void*) { ++heard; });
    events.addEventListenerWithSceneGraphPriority(listener, node.get());
    notes.addObserver(node.get(), "ping", [&](Ref*) { ++heard; });
    // Without clean-up everything is kept for a re-insertion...
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(scheduler().timerCount(), timersBefore + 1);
    EXPECT_EQ(events.listenerCount(), 1u);
    EXPECT_EQ(notes.observerCount(), 1u);

    // ...until the node goes away.
    const Node* address = node.get();
    // From here on the saved address serves as a lookup key and must not be dereferenced.
    node.reset();
    EXPECT_EQ(scheduler().timerCount(), timersBefore);
    EXPECT_EQ(events.listenerCount(), 0u);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(notes.observerCount(), 0u);
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActionsInTarget(address), 0u);
    events.dispatchCustomEvent("ping");
    notes.postNotification("ping");
    stepFrames(2);
    // No frame was stepped and nothing was sent while the node was in the scene, so a count above
    // 0 could come just from a leftover registration.
    EXPECT_EQ(heard, 0);
}

} // namespace
} // namespace eng
