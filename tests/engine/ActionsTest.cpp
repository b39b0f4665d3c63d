/*
 * Checks the values that actions give a node over time, alone and combined, and the arguments
 * their factories refuse. Most tests are tables: a row builds an action, `start` runs it and plays
 * the zero frame that sets its clock going, further frames of chosen length follow, and position,
 * colour, percentage or the list of events is compared. Event lists come from `mark`, which shows
 * both the order in which instant actions fire and how often. The number of running actions tells
 * whether an action has ended.
 */
#include "engine/core/actions/BezierTo.h"
#include "engine/core/actions/CallFunc.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/FadeIn.h"
#include "engine/core/actions/FadeOut.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/MoveTo.h"
#include "engine/core/actions/PercentageTarget.h"
#include "engine/core/actions/ProgressFromTo.h"
#include "engine/core/actions/ProgressTo.h"
#include "engine/core/actions/Repeat.h"
#include "engine/core/actions/RepeatForever.h"
#include "engine/core/actions/RotateBy.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "engine/core/actions/Speed.h"
#include "engine/core/actions/TintTo.h"
#include "tests/engine/ActionStage.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace eng::testing {
namespace {

using Events = std::vector<std::string>;

// Makes an instant action that appends the name when it fires. The name is copied, but the list is
// held by reference, so it must outlive every action made with it.
RefPtr<CallFunc> mark(Events& events, const std::string& name)
{
    return CallFunc::create([&events, name] { events.push_back(name); });
}

class Actions : public ActionStage {};

// ---------------------------------------------------------------- single intervals

TEST_F(Actions, IntervalsGoFromTheStartValueToTheEndValue)
{
    struct Case {
        const char* name;
        std::function<void(Node&)> prepare;
        std::function<RefPtr<Action>()> make; // one second long
        std::function<void(const Node&)> atHalf;
        std::function<void(const Node&)> atEnd;
    };
    // This helper and those after it return checks that carry their expected values by copy, so
    // the table can keep them after the helper's arguments are gone.
    auto at = [](float x, float y) {
        return [x, y](const Node& n) {
            EXPECT_NEAR(n.getPositionX(), x, 1e-3);
            EXPECT_NEAR(n.getPositionY(), y, 1e-3);
        };
    };
    auto scaled = [](float x, float y) {
        return [x, y](const Node& n) {
            EXPECT_NEAR(n.getScaleX(), x, 1e-5);
            EXPECT_NEAR(n.getScaleY(), y, 1e-5);
        };
    };
    auto turned = [](float degrees) {
        return [degrees](const Node& n) { EXPECT_NEAR(n.getRotation(), degrees, 1e-4); };
    };
    auto tinted = [](Color3B c) { return [c](const Node& n) { EXPECT_EQ(n.getColor(), c); }; };
    auto opaque = [](int opacity) { return [opacity](const Node& n) { EXPECT_EQ(n.getOpacity(), opacity); }; };
    // Halfway values lie midway between the start and the end. The fades set out from the opacity
    // the node has: FadeOut from 200 passes 100, and FadeIn from 55 passes 155 on its way to 255.
    const std::vector<Case> cases = {
        {"MoveTo", [](Node& n) { n.setPosition(10, 20); },
         [] {
             return MoveTo::create(1, {110, 220});
         },
         at(60, 120), at(110, 220)},
        {"MoveBy", [](Node& n) { n.setPosition(10, 20); },
         [] {
             // An offset, not a goal: from (10, 20), half of (100, -20) leads to (60, 10) and all
             // of it to (110, 0).
             return MoveBy::create(1, {100, -20});
         },
         at(60, 10), at(110, 0)},
        {"BezierTo", [](Node& n) { n.setPosition(0, 0); },
         [] {
             // The first two points are the controls and the third is the end. At the half, a
             // cubic curve weighs its points 1/8, 3/8, 3/8 and 1/8, so x is 37.5 + 12.5 = 50 and y
             // is 37.5 + 37.5 = 75.
             return BezierTo::create(1, {0, 100}, {100, 100}, {100, 0});
         },
         at(50, 75), at(100, 0)},
        {"DelayTime", [](Node& n) { n.setPosition(7, 8); }, [] { return DelayTime::create(1); }, at(7, 8), at(7, 8)},
        {"ScaleTo uniform", [](Node& n) { n.setScale(1); }, [] { return ScaleTo::create(1, 3); }, scaled(2, 2),
         scaled(3, 3)},
        {"ScaleTo x and y", [](Node& n) { n.setScale(1); }, [] { return ScaleTo::create(1, 2, 0.5f); },
         scaled(1.5f, 0.75f), scaled(2, 0.5f)},
        {"RotateBy", [](Node& n) { n.setRotation(30); }, [] { return RotateBy::create(1, -90); }, turned(-15),
         turned(-60)},
        {"TintTo", [](Node& n) { n.setColor(Color3B::white()); },
         [] {
             // Each channel goes its own way: red falls from 255 to 55 by way of 155, green from
             // 255 to 155 by way of 205, and blue stays.
             return TintTo::create(1, {55, 155, 255});
         },
         tinted({155, 205, 255}), tinted({55, 155, 255})},
        {"FadeOut", [](Node& n) { n.setOpacity(200); }, [] { return FadeOut::create(1); }, opaque(100), opaque(0)},
        {"FadeIn", [](Node& n) { n.setOpacity(55); }, [] { return FadeIn::create(1); }, opaque(155), opaque(255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        c.prepare(*node);
        start(*node, c.make());
        frame(0.5f);
        c.atHalf(*node);
        // The action must still be listed at the half and be gone in the very frame that reaches
        // its full second, with no extra frame needed.
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        frame(0.5f);
        c.atEnd(*node);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// Relative actions add only the change since their last step. So two moves and two turns can share
// one node, and a push from outside survives: 50 + 5 + 50 = 105. Writing start plus offset at each
// step would lose the 5, and one of the two turns with it.
TEST_F(Actions, ByActionsKeepWhatOthersDoToTheTargetMeanwhile)
{
    auto node = addNode();
    start(*node, Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(2, {0, 100}), RotateBy::create(1, 90),
                               RotateBy::create(1, 10)));
    frame(0.5f);
    node->setPositionX(node->getPositionX() + 5); // the game nudges it
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX(), 105, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    EXPECT_NEAR(node->getRotation(), 100, 1e-3);
    // The upward move lasts 2 s and has covered half its way when the sideways one ends; this
    // second takes it from 50 to 100.
    frame(1);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
}

// ---------------------------------------------------------------- composites over time

TEST_F(Actions, CompositesFollowTheClockAcrossShortAndLongFrames)
{
    struct Case {
        const char* name;
        std::function<RefPtr<Action>(Events&)> make;
        std::vector<float> frames; // after the frame that starts the clock
        Vec2 position;
        Events events;
        // Whether the action has left the node after the last frame. Instants alone fire on the
        // zero frame that `start` plays, yet the action still counts as running until the next
        // frame, which is why some rows with no further frames expect false here.
        bool done;
    };
    // 1 s right, a, an empty interval, 1 s up to (100, 100), b.
    auto route = [](Events& e) {
        // The zero delay must not hold up the sequence or swallow the time left in a frame. The
        // MoveTo takes its start when its turn comes, at (100, 0), so it changes y alone.
        return Sequence::create(MoveBy::create(1, {100, 0}), mark(e, "a"), DelayTime::create(0),
                                MoveTo::create(1, {100, 100}), mark(e, "b"));
    };
    // Half a second 10 to the right, then a mark; a MoveBy moves further each round.
    auto stride = [](Events& e) { return Sequence::create(MoveBy::create(0.5f, {10, 0}), mark(e, "a")); };
    // Twelve quarters make 3 s, more than the 2 s of the route. Sixteen tenths make 1.6 s, one
    // frame more than three strides need, which leaves room for rounding, as 0.1 has no exact
    // float. Twenty eighths make 2.5 s, exactly five strides, and 0.125 is exact.
    const std::vector<float> quarters(12, 0.25f);
    const std::vector<float> tenths(16, 0.1f);
    const std::vector<float> eighths(20, 0.125f);
    const Events a3 = {"a", "a", "a"};
    // A frame that outlasts a child hands its remaining time to the next. For the route, 1.5 s is
    // one whole move plus half of the second: (100, 50). For the stride, 1.25 s is two rounds of
    // 10 points and half of a third: x is 25, with two marks. Another 0.25 s completes that third
    // round, so x is 30 with three marks.
    const std::vector<Case> cases = {
        {"sequence, quarter frames", route, quarters, {100, 100}, {"a", "b"}, true},
        {"sequence, one frame past the end", route, {5}, {100, 100}, {"a", "b"}, true},
        {"sequence, one frame into the second move", route, {1.5f}, {100, 50}, {"a"}, false},
        {"sequence, a frame ending on the instant child", route, {1}, {100, 0}, {"a"}, false},
        {"sequence, the instant child fires once", route, {1, 0.25f, 0.25f}, {100, 50}, {"a"}, false},
        {"sequence, tiny frames around the instant child", route, {0.999f, 0.002f, 0.001f}, {100, 0.2f}, {"a"}, false},
        {"sequence of instants, all on the first frame",
         [](Events& e) { return Sequence::create(mark(e, "a"), mark(e, "b")); },
         {},
         {0, 0},
         {"a", "b"},
         false},
        {"sequence of instants is done on the next frame",
         [](Events& e) { return Sequence::create(mark(e, "a"), mark(e, "b")); },
         {0.016f},
         {0, 0},
         {"a", "b"},
         true},
        {"nested sequences, one long frame",
         [](Events& e) {
             // Both inner sequences last half a second, so the 3 s frame runs through everything
             // at once. The marks must still come in the order written, across the borders of the
             // nested sequences.
             return Sequence::create(Sequence::create(mark(e, "a"), MoveBy::create(0.5f, {10, 0})), mark(e, "b"),
                                     Sequence::create(mark(e, "c"), MoveTo::create(0.5f, {10, 10})), mark(e, "d"));
         },
         {3},
         {10, 10},
         {"a", "b", "c", "d"},
         true},
        {"spawn, a frame past the shorter child",
         [](Events& e) {
             // Children share one clock. After 1.25 s the first move has stopped at its 100
             // points, and the second has done 1.25 / 2 of its way, 62.5; the spawn runs on until
             // the longer one ends at 2 s.
             return Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(2, {0, 100}), mark(e, "a"));
         },
         {1.25f},
         {100, 62.5f},
         {"a"},
         false},
        {"spawn, quarter frames",
         [](Events& e) {
             return Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(2, {0, 100}), mark(e, "a"));
         },
         quarters,
         {100, 100},
         {"a"},
         true},
        {"repeat, tenth frames", [&](Events& e) { return Repeat::create(stride(e), 3); }, tenths, {30, 0}, a3, true},
        {"repeat, one long frame", [&](Events& e) { return Repeat::create(stride(e), 3); }, {10}, {30, 0}, a3, true},
        {"repeat, a frame into the third round",
         [&](Events& e) { return Repeat::create(stride(e), 3); },
         {1.25f},
         {25, 0},
         {"a", "a"},
         false},
        {"repeat of an instant fires every round at once",
         [](Events& e) { return Repeat::create(mark(e, "a"), 3); },
         {},
         {0, 0},
         a3,
         false},
        {"repeat of a sequence that moves and comes back",
         [](Events& e) {
             // A round lasts 1 s, so 1.75 s is one full round with its mark and 0.75 s of the
             // next. That is halfway through the way back from 10 to 0, hence 5. The first MoveTo
             // must take a fresh start in each round.
             return Repeat::create(
                 Sequence::create(MoveTo::create(0.5f, {10, 0}), MoveTo::create(0.5f, {0, 0}), mark(e, "a")), 3);
         },
         {1.75f},
         {5, 0},
         {"a"},
         false},
        {"forever, a frame into the third round",
         [&](Events& e) { return RepeatForever::create(stride(e)); },
         {1.25f},
         {25, 0},
         {"a", "a"},
         false},
        {"forever carries the rest of a long frame",
         [&](Events& e) { return RepeatForever::create(stride(e)); },
         {1.25f, 0.25f},
         {30, 0},
         a3,
         false},
        {"forever, eighth frames",
         [&](Events& e) { return RepeatForever::create(stride(e)); },
         eighths,
         {50, 0},
         {"a", "a", "a", "a", "a"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events events;
        auto node = addNode();
        auto action = c.make(events);
        ASSERT_TRUE(action);
        start(*node, action);
        frames(c.frames);
        EXPECT_NEAR(node->getPositionX(), c.position.x, 1e-2);
        EXPECT_NEAR(node->getPositionY(), c.position.y, 1e-2);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(node->getNumberOfRunningActions(), c.done ? 0u : 1u);
        // Stops the rows that are still running, such as the endless ones, before `events` goes
        // out of scope, since their marks write into it.
        node->removeFromParent();
    }
}

// Instants count as zero: the sequence adds up to 0.5 + 0 + 1.25 = 1.75, the spawn takes the
// longest child, 1.25, and the repeat multiplies its 1 s round by 3.
TEST_F(Actions, DurationsOfCompositesAddUpOrTakeTheLongest)
{
    Events e;
    auto move = [] { return MoveBy::create(0.5f, {1, 0}); };
    EXPECT_FLOAT_EQ(Sequence::create(move(), mark(e, "a"), DelayTime::create(1.25f))->getDuration(), 1.75f);
    EXPECT_FLOAT_EQ(Spawn::create(move(), DelayTime::create(1.25f), mark(e, "a"))->getDuration(), 1.25f);
    EXPECT_FLOAT_EQ(Repeat::create(Sequence::create(move(), move()), 3)->getDuration(), 3);
}

// A frame of 1000 s holds about a million rounds of 0.001 s. The repeat stops at its limit per
// step and drops the excess instead of carrying it over, or the next short frame would run into
// the limit as well.
TEST_F(Actions, RepeatForeverSkipsRoundsBeyondItsLimitInOneFrame)
{
    int rounds = 0;
    auto node = addNode();
    start(*node, RepeatForever::create(
                     Sequence::create(DelayTime::create(0.001f), CallFunc::create([&rounds] { ++rounds; }))));
    frame(1000);
    EXPECT_EQ(rounds, RepeatForever::kMaxRoundsPerStep);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    rounds = 0;
    // Ten and a half rounds long, so 10 or 11 marks fall into it, depending on where within a
    // round the long frame left off.
    frame(0.0105f);
    EXPECT_GE(rounds, 10);
    EXPECT_LE(rounds, 11);
}

// ---------------------------------------------------------------- speed

TEST_F(Actions, SpeedChangesWhileRunningAndZeroFreezes)
{
    // The move keeps its own elapsed time, which grows by the frame length times the rate. It is
    // 0.25 s after the first frame, stays there at rate 0, and gains 0.5 s from a quarter second
    // at rate 2.
    auto node = addNode();
    auto speed = Speed::create(MoveTo::create(1, {100, 0}), 1);
    start(*node, speed);
    frame(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);

    speed->setSpeed(0);
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    node->setPositionX(40); // a frozen action does not put it back
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3);

    speed->setSpeed(2);
    frame(0.25f);
    // The move works from its own start and elapsed time, so the position set by hand while frozen
    // is overwritten: 75, not 40 plus something.
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);
    // A negative rate counts as zero, so the move neither runs backwards nor ends.
    speed->setSpeed(-3);
    frame(0.25f);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    speed->setSpeed(4);
    // At rate 4 this frame is worth 0.25 s, exactly what the move still lacks, so it reaches 100
    // and ends.
    frame(0.0625f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The same rule holds for a rate given at creation and one set later, so each row tries both ways.
// Infinity counts as 0 too, not as a very high speed.
TEST_F(Actions, SpeedTreatsNegativeAndNonFiniteRatesAsZero)
{
    struct Case {
        float rate;
        float expected;
    };
    const std::vector<Case> cases = {{2.5f, 2.5f},
                                     {0, 0},
                                     {-1, 0},
                                     {std::numeric_limits<float>::quiet_NaN(), 0},
                                     {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto created = Speed::create(DelayTime::create(1), c.rate);
        EXPECT_FLOAT_EQ(created->getSpeed(), c.expected);
        auto changed = Speed::create(DelayTime::create(1), 1);
        changed->setSpeed(c.rate);
        EXPECT_FLOAT_EQ(changed->getSpeed(), c.expected);
    }
}

// At rate 2 one second holds two rounds of 90 degrees, which gives 180; at half rate the next
// second adds 45. The wrapper must not report being done as long as the action inside it repeats
// without end.
TEST_F(Actions, SpeedDrivesRepeatForever)
{
    auto node = addNode();
    auto speed = Speed::create(RepeatForever::create(RotateBy::create(1, 90)), 2);
    start(*node, speed);
    frame(1);
    EXPECT_NEAR(node->getRotation(), 180, 1e-3);
    speed->setSpeed(0.5f);
    frame(1);
    EXPECT_NEAR(node->getRotation(), 225, 1e-3);
    EXPECT_FALSE(speed->isDone());
}

// ---------------------------------------------------------------- progress

class Bar : public Node, public PercentageTarget {
public:
    static RefPtr<Bar> create() { return makeInitialized<Bar>(); }
    // Stores what it is given without limiting it, so the clamping seen in the test below is done
    // by the actions.
    void setPercentage(float percentage) override { percentage_ = percentage; }
    [[nodiscard]] float getPercentage() const override { return percentage_; }

private:
    float percentage_ = 0;
};

// The value at the start is read after the zero frame. By then ProgressFromTo has already put the
// bar at its first value, while ProgressTo has left it where it was.
TEST_F(Actions, ProgressActionsDrivePercentageTargets)
{
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        float before, atStart, atHalf, atEnd;
    };
    // Limits apply before the way is divided: 150 becomes 100, so the half from 20 is 60 and not
    // 85. Likewise 120 and -5 become 100 and 0, with 50 in between.
    const std::vector<Case> cases = {
        {"to, from where the bar stands", [] { return ProgressTo::create(1, 80); }, 20, 20, 50, 80},
        {"to, clamped to 100", [] { return ProgressTo::create(1, 150); }, 20, 20, 60, 100},
        {"from-to ignores where the bar stands", [] { return ProgressFromTo::create(1, 10, 90); }, 50, 10, 50, 90},
        {"from-to, counting down, clamped", [] { return ProgressFromTo::create(1, 120, -5); }, 50, 100, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = Bar::create();
        scene_->addChild(bar);
        bar->setPercentage(c.before);
        start(*bar, c.make());
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.atStart);
        frame(0.5f);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.atHalf);
        frame(0.5f);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.atEnd);
        EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
    }
}

// The node is not a PercentageTarget, so there is nothing to set. The actions must still use up
// their time, half a second each, and let the sequence finish.
TEST_F(Actions, ProgressOnANodeWithoutPercentageLeavesItAlone)
{
    auto node = addNode();
    node->setPosition(3, 4);
    start(*node, Sequence::create(ProgressTo::create(0.5f, 50), ProgressFromTo::create(0.5f, 0, 100)));
    frame(1);
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------- bad arguments

TEST_F(Actions, FactoriesRefuseBadArguments)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<bool()> created;
    };
    // A refusal is a null pointer, which turns into false. A repeat without end also needs a round
    // that takes time: with zero length, no number of rounds would ever use up a frame.
    const std::vector<Case> cases = {
        {"negative duration",
         [] {
             return bool(MoveBy::create(-1, {1, 1}));
         }},
        {"duration not a number", [=] { return bool(DelayTime::create(nan)); }},
        {"infinite duration", [=] { return bool(FadeIn::create(inf)); }},
        {"position not a number",
         [=] {
             return bool(MoveTo::create(1, {nan, 0}));
         }},
        {"infinite offset",
         [=] {
             return bool(MoveBy::create(1, {0, inf}));
         }},
        {"bezier point not a number",
         [=] {
             return bool(BezierTo::create(1, {0, 0}, {nan, 0}, {1, 1}));
         }},
        {"scale not a number", [=] { return bool(ScaleTo::create(1, 1, nan)); }},
        {"infinite angle", [=] { return bool(RotateBy::create(1, inf)); }},
        {"percentage not a number", [=] { return bool(ProgressTo::create(1, nan)); }},
        {"percentages not numbers", [=] { return bool(ProgressFromTo::create(1, 0, nan)); }},
        {"empty function", [] { return bool(CallFunc::create({})); }},
        {"empty sequence", [] { return bool(Sequence::create(std::vector<RefPtr<FiniteTimeAction>>{})); }},
        {"sequence with a hole", [] { return bool(Sequence::create(DelayTime::create(1), RefPtr<MoveBy>())); }},
        {"empty spawn", [] { return bool(Spawn::create(std::vector<RefPtr<FiniteTimeAction>>{})); }},
        {"spawn with a hole", [] { return bool(Spawn::create(RefPtr<DelayTime>(), DelayTime::create(1))); }},
        {"spawn of one action twice",
         [] {
             // The same object in both places is refused. Two separate actions of one kind are
             // accepted, as with the two RotateBy in the spawn of an earlier test.
             auto once = DelayTime::create(1);
             return bool(Spawn::create(once, once));
         }},
        {"repeat no action", [] { return bool(Repeat::create(RefPtr<FiniteTimeAction>(), 2)); }},
        {"repeat zero times", [] { return bool(Repeat::create(DelayTime::create(1), 0)); }},
        {"repeat negative times", [] { return bool(Repeat::create(DelayTime::create(1), -3)); }},
        {"forever no action", [] { return bool(RepeatForever::create(RefPtr<ActionInterval>())); }},
        {"forever of nothing that takes time",
         [] { return bool(RepeatForever::create(Sequence::create(CallFunc::create([] {})))); }},
        {"speed of no action", [] { return bool(Speed::create(RefPtr<MoveBy>(), 1)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the log first, so the message found afterwards comes from this row: a factory
        // must say why it refused, not just return null.
        clearLog();
        EXPECT_FALSE(c.created());
        EXPECT_TRUE(logged("action:"));
    }
}

} // namespace
} // namespace eng::testing
