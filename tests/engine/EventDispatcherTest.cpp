/*
 * Tests who hears touches, keys and custom events, and in which order. Probe listeners write their
 * name and the phase into one call log, which is compared with the expected sequence. Listeners
 * are registered either on a node, where drawing order decides, or with a fixed priority before or
 * after the nodes. Further tests follow a claimed touch to its end, take nodes off the scene, and
 * change the dispatcher from inside a running callback.
 */
#include "engine/core/EventDispatcher.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "tests/support/HeadlessTest.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace eng {
namespace {

using Calls = std::vector<std::string>;

class EventsTest : public testing::HeadlessTest {
public:
    // Public so that case tables can set listeners up.
    Calls calls_;
    RefPtr<Scene> scene_;

    void SetUp() override
    {
        // The base fixture is set up first, since the scene needs its Director. The scene gets a
        // name because onNode() labels probes with the name of their node.
        HeadlessTest::SetUp();
        scene_ = Scene::create();
        scene_->setName("scene");
        runScene(scene_);
    }
    EventDispatcher& events() { return director().getEventDispatcher(); }

    // Builds a listener that logs each phase of a touch but does not register it, so a test can
    // replace a callback or pick the priority first. The value of claims is what onTouchBegan
    // returns; a probe that declines logs "began" and nothing after it.
    RefPtr<EventListenerTouchOneByOne> touchProbe(const std::string& name, bool claims = false, bool swallows = false)
    {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, name, claims](Touch*) {
            calls_.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*) { calls_.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*) { calls_.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*) { calls_.push_back(name + ":cancelled"); };
        return l;
    }
    // The label is copied from the node when the probe is built, so the node needs its name before
    // this call.
    RefPtr<EventListenerTouchOneByOne> onNode(Node* node, bool claims = false, bool swallows = false)
    {
        auto l = touchProbe(node->getName(), claims, swallows);
        events().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Lower priorities are called earlier. Negative ones come before the listeners on nodes, zero
    // and positive ones after them.
    RefPtr<EventListenerTouchOneByOne> fixed(const std::string& name, int priority, bool claims = false,
                                             bool swallows = false)
    {
        auto l = touchProbe(name, claims, swallows);
        events().addEventListenerWithFixedPriority(l, priority);
        return l;
    }
    // The parent owns the new node. The pointer returned stays valid only as long as something
    // holds the node, so tests that detach it take a RefPtr first.
    Node* child(Node* parent, const std::string& name, int z)
    {
        auto node = Node::create();
        parent->addChild(node, z, name);
        return node.get();
    }
    // Logs one complete touch on its own. It clears the log first and returns a copy, so two calls
    // can be compared independently.
    Calls touchOnce(Vec2 at = {10, 10})
    {
        calls_.clear();
        touchDown(at);
        touchUp(at);
        return calls_;
    }
};

TEST_F(EventsTest, TopmostDrawnFirstBetweenFixedPriorities)
{
    // Node a has the highest z in layer, while c lies below layer itself and b2 below b. layer2
    // comes after layer at the same z, so it and its child d are drawn on top.
    Node* layer = child(scene_.get(), "layer", 0);
    Node* a = child(layer, "a", 1);
    Node* b = child(layer, "b", 0);
    child(layer, "c", -1);
    child(b, "b1", 0);
    child(b, "b2", -2);
    Node* layer2 = child(scene_.get(), "layer2", 0);
    child(layer2, "d", 0);
    // Registered out of drawing order, fixed ones mixed in.
    fixed("f3", 3);
    for (const char* name : {"b2", "d", "scene", "c", "b", "layer", "b1", "layer2"}) {
        onNode(scene_->findDescendantByName(name));
    }
    fixed("f-1", -1);
    fixed("f0", 0);
    // A second listener for the same node. It is registered after a's own and must be called after
    // it.
    auto second = touchProbe("a#2");
    onNode(a);
    events().addEventListenerWithSceneGraphPriority(second, a);
    fixed("f-5", -5);
    fixed("f0'", 0);

    // Nobody claims the touch, so it visits all the listeners. The order is -5 and -1, then the
    // nodes from topmost to lowest, then 0, 0 and 3. The two listeners at 0 keep their order of
    // registration.
    touchDown({10, 10});
    EXPECT_EQ(calls_,
              (Calls{"f-5:began", "f-1:began", "d:began", "layer2:began", "a:began", "a#2:began", "b1:began", "b:began",
                     "b2:began", "layer:began", "c:began", "scene:began", "f0:began", "f0':began", "f3:began"}));

    // Reordering a node changes its place at the next event.
    calls_.clear();
    // Node a now shares z -1 with c. It arrived there later, so it is drawn above c but still
    // below layer.
    layer->reorderChild(a, -1);
    touchDown({10, 10});
    // Gives a name's position in the log, so the checks can compare two places without repeating
    // the whole sequence.
    const auto at = [&](const std::string& s) { return std::find(calls_.begin(), calls_.end(), s) - calls_.begin(); };
    EXPECT_LT(at("a:began"), at("c:began")) << "the later arrival at the same z is drawn above";
    EXPECT_LT(at("layer:began"), at("a:began")) << "negative z is drawn below the parent";
}

// Both arrays run in the order top, mid, bottom. A case states who claims the touch, who swallows,
// and the log expected for a down, a move and an up.
struct SwallowCase {
    const char* name;
    bool claims[3];
    bool swallows[3];
    Calls expected; // down, move, up
};
void PrintTo(const SwallowCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwallowTable : public EventsTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(SwallowTable, ClaimantsAloneFollowTheTouch)
{
    const SwallowCase& c = GetParam();
    const char* names[3] = {"top", "mid", "bottom"};
    for (int i = 0; i < 3; ++i) {
        // The priorities become -3, -2 and -1, so top is asked first.
        fixed(names[i], -3 + i, c.claims[i], c.swallows[i]);
    }
    touchDown({1, 1});
    touchMove({2, 2});
    touchUp({3, 3});
    EXPECT_EQ(calls_, c.expected);
}

// Swallowing takes effect only together with a claim. In DecliningSwallowerDoesNotStopIt, top
// swallows but declines, so mid is asked. Mid claims and swallows, so bottom hears nothing and mid
// alone gets the move and the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwallowTable,
    ::testing::Values(
        SwallowCase{"TopSwallows", {true, true, true}, {true, false, false}, {"top:began", "top:moved", "top:ended"}},
        SwallowCase{
            "ClaimWithoutSwallowPassesOn",
            {true, false, true},
            {false, false, false},
            {"top:began", "mid:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        SwallowCase{"DecliningSwallowerDoesNotStopIt",
                    {false, true, true},
                    {true, true, false},
                    {"top:began", "mid:began", "mid:moved", "mid:ended"}},
        SwallowCase{
            "NobodyClaims", {false, false, false}, {true, true, true}, {"top:began", "mid:began", "bottom:began"}}),
    [](const ::testing::TestParamInfo<SwallowCase>& info) { return std::string(info.param.name); });

TEST_F(EventsTest, TouchCarriesItsPathAndCancelReplacesEnd)
{
    std::vector<Vec2> seen;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t) {
        seen.push_back(t->getLocation());
        return true;
    };
    // Records three points per move: where the touch began, where it was before this move, and the
    // difference. Going from (10, 20) to (15, 30) gives a delta of (5, 10).
    l->onTouchMoved = [&](Touch* t) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getDelta());
    };
    l->onTouchCancelled = [&](Touch* t) { seen.push_back(t->getLocation()); };
    // A marker that no real touch here produces. It would turn up in the list if the end were
    // delivered after the cancel.
    l->onTouchEnded = [&](Touch*) { seen.push_back({-1, -1}); };
    events().addEventListenerWithFixedPriority(l, 1);

    touchDown({10, 20});
    touchMove({15, 30});
    touchCancel({16, 31});
    touchUp({17, 32}); // the touch is over: nobody hears this
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {10, 20}, {10, 20}, {5, 10}, {16, 31}}));
}

TEST_F(EventsTest, TouchesAreKeptApartByIdAndARepeatedDownCancelsTheOldOne)
{
    auto left = fixed("left", -1);
    auto right = fixed("right", -2);
    // Only the began callback is replaced; the probe's other callbacks keep logging. Each side now
    // claims touches on its own half, split at x = 100.
    left->onTouchBegan = [this](Touch* t) {
        calls_.push_back("left:began");
        return t->getLocation().x < 100;
    };
    right->onTouchBegan = [this](Touch* t) {
        calls_.push_back("right:began");
        return t->getLocation().x >= 100;
    };
    // Both listeners are asked about both touches, since neither swallows. Left claims id 1 at x =
    // 10 and right claims id 2 at x = 200, and later moves go by id to the claimant.
    touchDown({10, 0}, 1);
    touchDown({200, 0}, 2);
    calls_.clear();
    touchMove({20, 0}, 1);
    touchMove({210, 0}, 2);
    touchUp({210, 0}, 2);
    EXPECT_EQ(calls_, (Calls{"left:moved", "right:moved", "right:ended"}));

    // Id 1 goes down again without having come up: its old claim is cancelled first.
    calls_.clear();
    // Right is asked before left because of its lower priority. It declines x = 30 and left claims
    // the new touch.
    touchDown({30, 0}, 1);
    EXPECT_EQ(calls_, (Calls{"left:cancelled", "right:began", "left:began"}));
}

TEST_F(EventsTest, KeysAndCustomEventsReachTheirListeners)
{
    // The expected strings below contain the numeric key codes, 6 for Back and 35 for Enter, so
    // this value must hold.
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    std::vector<std::string> keys;
    auto keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](KeyCode k) { keys.push_back("down " + std::to_string(static_cast<int>(k))); };
    keyboard->onKeyReleased = [&](KeyCode k) { keys.push_back("up " + std::to_string(static_cast<int>(k))); };
    events().addEventListenerWithSceneGraphPriority(keyboard, child(scene_.get(), "menu", 0));
    auto global = EventListenerKeyboard::create();
    // The global listener sets no release callback, which must be allowed: "global" appears after
    // the presses only. It follows the menu's entry because a positive priority comes after the
    // nodes.
    global->onKeyPressed = [&](KeyCode) { keys.push_back("global"); };
    events().addEventListenerWithFixedPriority(global, 1);
    pressBack();
    pressKey(KeyCode::Enter);
    EXPECT_EQ(keys, (std::vector<std::string>{"down 6", "global", "up 6", "down 35", "global", "up 35"}));

    std::vector<std::string> heard;
    // The event carries just the address, so the payload has to live through the dispatch, and the
    // listener must cast it back to the type that was sent.
    int payload = 42;
    events().addEventListenerWithFixedPriority(
        EventListenerCustom::create(
            "score", [&](void* data) { heard.push_back("score " + std::to_string(*static_cast<int*>(data))); }),
        0);
    events().addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("other", [&](void*) { heard.push_back("other"); }), scene_.get());
    events().dispatchCustomEvent("score", &payload);
    EXPECT_EQ(heard, (std::vector<std::string>{"score 42"}));
    // Removal goes by event name: "score" falls silent while the listener for "other" still hears
    // its event.
    events().removeCustomEventListeners("score");
    events().dispatchCustomEvent("score", &payload);
    events().dispatchCustomEvent("other");
    EXPECT_EQ(heard, (std::vector<std::string>{"score 42", "other"}));
}

TEST_F(EventsTest, OnlyNodesOfTheRunningSceneHear)
{
    auto elsewhere = Scene::create();
    auto offstage = Node::create();
    offstage->setName("offstage");
    // This scene is never run. Its node has both a touch and a custom listener, so the test covers
    // both kinds of event being withheld.
    elsewhere->addChild(offstage);
    onNode(offstage.get(), true);
    Node* unit = child(scene_.get(), "unit", 0);
    onNode(unit);
    fixed("global", 0);
    int custom = 0;
    events().addEventListenerWithSceneGraphPriority(EventListenerCustom::create("ping", [&](void*) { ++custom; }),
                                                    offstage.get());

    EXPECT_EQ(touchOnce(), (Calls{"unit:began", "global:began"}));
    events().dispatchCustomEvent("ping");
    EXPECT_EQ(custom, 0);

    // Out of the tree without clean-up: kept, but deaf until it is back.
    RefPtr<Node> keep(unit);
    unit->removeFromParentAndCleanup(false);
    EXPECT_EQ(touchOnce(), (Calls{"global:began"}));
    scene_->addChild(keep);
    EXPECT_EQ(touchOnce(), (Calls{"unit:began", "global:began"}));

    // With clean-up its listeners are gone for good.
    const size_t before = events().listenerCount();
    unit->removeFromParent();
    EXPECT_EQ(events().listenerCount(), before - 1);
    // Putting the node back does not restore its listener; it would have to be registered again.
    scene_->addChild(keep);
    EXPECT_EQ(touchOnce(), (Calls{"global:began"}));
}

TEST_F(EventsTest, ClaimantThatLeavesTheSceneHearsNoMore)
{
    Node* unit = child(scene_.get(), "unit", 0);
    onNode(unit, true);
    touchDown({1, 1});
    RefPtr<Node> keep(unit);
    unit->removeFromParentAndCleanup(false);
    // The node still exists and had claimed the touch, yet off the scene it gets neither the move
    // nor the end. No cancel reaches it either.
    touchMove({2, 2});
    touchUp({2, 2});
    EXPECT_EQ(calls_, (Calls{"unit:began"}));
}

// What a listener does to the dispatcher from inside its own call.
struct ChangeCase {
    const char* name;
    // A plain function pointer, so the case lambdas cannot capture anything. Whatever they need is
    // passed in, and the fixture's helpers are reached through t.
    void (*arrange)(EventsTest& t, EventDispatcher& events, Calls& calls, Node* scene);
    // The log of the touch during which the change is made; secondTouch is the log of the one
    // after it.
    Calls firstTouch;
    Calls secondTouch;
};
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChangesDuringDispatch : public EventsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangesDuringDispatch, AreSafeAndTakeEffectAtTheNextEvent)
{
    const ChangeCase& c = GetParam();
    // Arranging registers the listeners and returns, so local references inside the case are gone
    // before the first touch. What stays alive is held by the dispatcher, a node or a capture.
    c.arrange(*this, events(), calls_, scene_.get());
    EXPECT_EQ(touchOnce(), c.firstTouch);
    EXPECT_EQ(touchOnce(), c.secondTouch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesDuringDispatch,
    ::testing::Values(ChangeCase{"ListenerRemovesItself",
                                 [](EventsTest& t, EventDispatcher& events, Calls& calls, Node*) {
                                     auto first = t.fixed("first", -2);
                                     t.fixed("second", -1);
                                     // Held raw, because a listener that owned itself through its
                                     // callback could not be freed. After arranging, the
                                     // dispatcher is its owner, so the callback removes its own
                                     // listener while running.
                                     EventListener* raw = first.get();
                                     first->onTouchBegan = [&events, &calls, raw](Touch*) {
                                         calls.push_back("first:began");
                                         events.removeEventListener(raw);
                                         return false;
                                     };
                                 },
                                 {"first:began", "second:began"},
                                 {"second:began"}},
                      ChangeCase{"ListenerRemovesTheNext",
                                 [](EventsTest& t, EventDispatcher& events, Calls& calls, Node*) {
                                     auto first = t.fixed("first", -2);
                                     auto second = t.fixed("second", -1);
                                     // The counted capture keeps the second listener valid after
                                     // its removal. The callback runs again in the second touch
                                     // and then removes a listener that is no longer registered,
                                     // which must do no harm.
                                     first->onTouchBegan = [&events, &calls, next = second](Touch*) {
                                         calls.push_back("first:began");
                                         events.removeEventListener(next.get());
                                         return false;
                                     };
                                 },
                                 {"first:began"},
                                 {"first:began"}},
                      ChangeCase{"ListenerDisablesTheNext",
                                 [](EventsTest& t, EventDispatcher&, Calls& calls, Node*) {
                                     auto first = t.fixed("first", -2);
                                     auto second = t.fixed("second", -1);
                                     first->onTouchBegan = [&calls, next = second.get()](Touch*) {
                                         calls.push_back("first:began");
                                         // The switch applies at once. The first touch disables
                                         // the second listener before its turn; the second touch
                                         // enables it again, also before its turn, so it hears
                                         // that one.
                                         next->setEnabled(!next->isEnabled());
                                         return false;
                                     };
                                 },
                                 {"first:began"},
                                 {"first:began", "second:began"}},
                      ChangeCase{"ListenerAddsAListener",
                                 [](EventsTest& t, EventDispatcher& events, Calls& calls, Node*) {
                                     auto first = t.fixed("first", -2);
                                     auto added = t.touchProbe("added");
                                     first->onTouchBegan = [&events, &calls, added](Touch*) {
                                         calls.push_back("first:began");
                                         // The callback runs on both touches, and this check stops
                                         // the second from registering the listener twice.
                                         if (!added->isRegistered()) {
                                             // Priority -3 lies before the running listener. The
                                             // new one is not called in the current touch and
                                             // comes first in the next.
                                             events.addEventListenerWithFixedPriority(added, -3);
                                         }
                                         return false;
                                     };
                                 },
                                 {"first:began"},
                                 {"added:began", "first:began"}},
                      ChangeCase{"ListenerTakesTheNextOutAndBackIn",
                                 [](EventsTest& t, EventDispatcher& events, Calls& calls, Node*) {
                                     auto first = t.fixed("first", -2);
                                     auto second = t.fixed("second", -1);
                                     // A flag shared by all copies of the callback. It is true for
                                     // the first call only, so the second touch runs without
                                     // another change.
                                     auto once = std::make_shared<bool>(true);
                                     first->onTouchBegan = [&events, &calls, next = second, once](Touch*) {
                                         calls.push_back("first:began");
                                         if (std::exchange(*once, false)) {
                                             events.removeEventListener(next.get());
                                             // Although it is registered again at its old
                                             // priority, the listener counts as new and waits for
                                             // the next touch.
                                             events.addEventListenerWithFixedPriority(next, -1);
                                         }
                                         return false;
                                     };
                                 },
                                 {"first:began"},
                                 {"first:began", "second:began"}},
                      ChangeCase{"ClaimantDeletesItsOwnNode",
                                 [](EventsTest& t, EventDispatcher& events, Calls& calls, Node* scene) {
                                     auto unit = Node::create();
                                     scene->addChild(unit);
                                     auto l = t.touchProbe("unit", true);
                                     l->onTouchBegan = [&calls, raw = unit.get()](Touch*) {
                                         calls.push_back("unit:began");
                                         // The scene owned the node, as the local reference ended
                                         // with the arranging. The callback uses nothing of the
                                         // node after this line.
                                         raw->removeFromParent(); // the last reference: the node and its listener go
                                         // The touch is claimed, but the listener is gone by the
                                         // time it ends, so no "unit:ended" is logged. The
                                         // listener does not swallow, so "after" is still asked.
                                         return true;
                                     };
                                     events.addEventListenerWithSceneGraphPriority(l, unit.get());
                                     t.fixed("after", 1);
                                 },
                                 {"unit:began", "after:began"},
                                 {"after:began"}},
                      ChangeCase{"ListenerReplacesItsOwnCallback",
                                 [](EventsTest& t, EventDispatcher&, Calls& calls, Node*) {
                                     auto l = t.fixed("old", -1);
                                     // A raw pointer avoids a cycle in which the listener's
                                     // callback would hold the listener itself.
                                     EventListenerTouchOneByOne* raw = l.get();
                                     // The running function is destroyed by the assignment; its captures must still be
                                     // usable.
                                     l->onTouchBegan = [&calls, raw, text = std::string("old:began")](Touch*) {
                                         // The assignment takes effect for the next touch. The
                                         // current call still finishes and logs its own text, so
                                         // the first log says "old:began" and the second
                                         // "new:began".
                                         raw->onTouchBegan = [&calls](Touch*) {
                                             calls.push_back("new:began");
                                             return false;
                                         };
                                         calls.push_back(text);
                                         return false;
                                     };
                                 },
                                 {"old:began"},
                                 {"new:began"}},
                      ChangeCase{"ListenerRemovesEverything",
                                 [](EventsTest& t, EventDispatcher& events, Calls& calls, Node*) {
                                     auto first = t.fixed("first", -2, true);
                                     t.fixed("second", -1);
                                     first->onTouchBegan = [&events, &calls](Touch*) {
                                         calls.push_back("first:began");
                                         // Clears the dispatcher in the middle of its own round.
                                         // The second listener is skipped, and the claim made by
                                         // returning true afterwards leads to no "first:ended".
                                         // With nobody registered, the second touch logs nothing.
                                         events.removeAllEventListeners();
                                         return true;
                                     };
                                 },
                                 {"first:began"},
                                 {}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace eng
