/*
 * Drives a Scheduler with fixed frame times and checks which callbacks run, in what order and with
 * what dt. Each test schedules lambdas that record into local variables, calls update() once per
 * frame and compares the record, so no real clock is involved. Plain ints serve as targets: their
 * addresses identify the owner and their values are not read. Two tables feed parameterised tests:
 * TimerCase covers intervals, repeats and delays, and ReentryCase covers changes a callback makes
 * to the scheduler that is running it. The other tests cover priorities, late updates, pausing,
 * removal and the lifetime of callbacks.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
namespace {

TEST(Scheduler, TimerFiresOnFirstFrameReachingIntervalWithAccumulatedTime)
{
    Scheduler scheduler;
    std::vector<float> fired;
    int target = 0;
    scheduler.schedule([&](float dt) { fired.push_back(dt); }, &target, 0.1f, false, "tick");
    // The sum reaches 0.12 on the third frame, so the timer fires there with 0.12 and not with the
    // interval of 0.1. The overshoot of 0.02 is not carried over: the next frame reports 0.35, not
    // 0.37, and though 0.35 spans three intervals it gives one firing. The last 0.01 stays below
    // 0.1 and gives none.
    for (float frame : {0.04f, 0.04f, 0.04f, 0.35f, 0.01f}) {
        scheduler.update(frame);
    }
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[0], 0.12f, 1e-5);
    EXPECT_NEAR(fired[1], 0.35f, 1e-5);
}

// One timer setup with the frames fed to it. The repeat value counts the firings after the first
// one, so 2 means three in all. A delay above zero takes the place of the interval for the first
// firing and is not added to it.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<float> frames;
    std::vector<float> expected; // dt of each firing
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TimerCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const TimerCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchedulerTimerTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimerTable, FiresWithAccumulatedTime)
{
    const TimerCase& c = GetParam();
    Scheduler scheduler;
    std::vector<float> fired;
    int target = 0;
    scheduler.schedule([&](float dt) { fired.push_back(dt); }, &target, c.interval, c.repeat, c.delay, false, "t");
    for (float frame : c.frames) {
        scheduler.update(frame);
    }
    ASSERT_EQ(fired.size(), c.expected.size());
    for (size_t i = 0; i < fired.size(); ++i) {
        EXPECT_FLOAT_EQ(fired[i], c.expected[i]) << "firing " << i;
    }
    // A finite timer has to drop out of the scheduler after repeat + 1 firings, while one that
    // still owes firings or runs forever stays listed. With repeat 1 and two firings the timer is
    // gone. kRepeatForever is ruled out first because it is a marker, not a count to add 1 to.
    const bool finite = c.repeat != Scheduler::kRepeatForever;
    EXPECT_EQ(scheduler.isScheduled("t", &target), !(finite && fired.size() == c.repeat + 1));
}

constexpr unsigned kForever = Scheduler::kRepeatForever;

// The frame times are powers of two, so the accumulated floats are exact and a frame can land
// precisely on an interval. In DelayThenInterval the second frame of 0.5 completes the delay of
// 1.0 and fires with 1.0, the third reaches the interval and fires with 0.5, and repeat 1 allows
// no more, so the last two frames are silent. The names become test names, which GoogleTest wants
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTimerTable,
    ::testing::Values(
        TimerCase{"LongFrameFiresOnce", 0.25f, kForever, 0, {1.0f, 0.25f}, {1.0f, 0.25f}},
        TimerCase{"RepeatCountsExtraFirings", 0.25f, 2, 0, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f}},
        TimerCase{"OnceAfterDelay", 0, 0, 0.5f, {0.25f, 0.25f, 0.25f, 0.25f}, {0.5f}},
        TimerCase{"OnceWithoutDelayIsNextFrame", 0, 0, 0, {0.125f, 0.125f}, {0.125f}},
        TimerCase{"DelayThenInterval", 0.5f, 1, 1.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {1.0f, 0.5f}},
        TimerCase{"IntervalZeroEveryFrame", 0, kForever, 0, {0.125f, 0.25f, 0.5f}, {0.125f, 0.25f, 0.5f}},
        TimerCase{"NegativeIntervalIsEveryFrame", -1.0f, kForever, 0, {0.125f, 0.25f}, {0.125f, 0.25f}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST(Scheduler, UpdatesRunByPriorityThenArrivalBeforeTimers)
{
    Scheduler scheduler;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0, d = 0;
    scheduler.schedule([&](float) { calls.push_back("timer"); }, &a, 0, false, "t");
    scheduler.scheduleUpdate([&](float) { calls.push_back("b+5"); }, &b, 5, false);
    scheduler.scheduleUpdate([&](float) { calls.push_back("c0"); }, &c, 0, false);
    scheduler.scheduleUpdate([&](float) { calls.push_back("d-3"); }, &d, -3, false);
    scheduler.scheduleUpdate([&](float) { calls.push_back("a0"); }, &a, 0, false);
    // The second update for a is dropped whole, function and priority alike. Had only its priority
    // of -10 been taken over, a0 would run ahead of d-3.
    scheduler.scheduleUpdate([&](float) { calls.push_back("a-again"); }, &a, -10, false); // one per target
    scheduler.update(0.1f);
    // Lower numbers run first, and equal ones in the order they were scheduled: c came before a,
    // both with 0. The timer was scheduled before them all and still runs last.
    EXPECT_EQ(calls, (std::vector<std::string>{"d-3", "c0", "a0", "b+5", "timer"}));
    EXPECT_TRUE(scheduler.isUpdateScheduled(&a));
    scheduler.unscheduleUpdate(&a);
    EXPECT_FALSE(scheduler.isUpdateScheduled(&a));
    EXPECT_TRUE(scheduler.isScheduled("t", &a));
}

TEST(Scheduler, LateUpdatesRunAfterTimersEvenTimersAddedLater)
{
    Scheduler scheduler;
    std::vector<std::string> calls;
    int a = 0, b = 0;
    scheduler.scheduleLateUpdate([&](float) { calls.push_back("late a"); }, &a, false);
    scheduler.scheduleLateUpdate([&](float) { calls.push_back("late b"); }, &b, false);
    scheduler.scheduleLateUpdate([&](float) { calls.push_back("late again"); }, &a, false); // one per target
    scheduler.scheduleUpdate([&](float) { calls.push_back("update"); }, &a, 0, false);
    scheduler.schedule([&](float) { calls.push_back("timer"); }, &b, 0, false, "t");
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "timer", "late a", "late b"}));

    calls.clear();
    // Pausing b holds back both its timer and its late update, and unscheduling the update of a
    // leaves its late one, so late a is all that runs in the next frame.
    scheduler.pauseTarget(&b);
    scheduler.unscheduleUpdate(&a);
    EXPECT_TRUE(scheduler.isLateUpdateScheduled(&a)) << "the update and the late one are apart";
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late a"}));

    calls.clear();
    // Unlike unscheduleUpdate above, this takes the late update too. Once resumed, b gets both its
    // entries back without scheduling them again.
    scheduler.unscheduleAllForTarget(&a);
    EXPECT_FALSE(scheduler.isLateUpdateScheduled(&a));
    scheduler.resumeTarget(&b);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"timer", "late b"}));
}

TEST(Scheduler, RescheduleKeepsFunctionAndTakesNewInterval)
{
    Scheduler scheduler;
    std::vector<std::string> calls;
    int target = 0;
    scheduler.schedule([&](float) { calls.push_back("first"); }, &target, 1.0f, false, "k");
    // A key already in use on the same target changes only the interval: the frame of 0.25 calls
    // the first function, which would otherwise wait for 1.0. The second function is discarded.
    scheduler.schedule([&](float) { calls.push_back("second"); }, &target, 0.25f, false, "k");
    scheduler.update(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(scheduler.timerCount(), 1u);
}

TEST(Scheduler, TargetsAndKeysAreIndependent)
{
    Scheduler scheduler;
    std::vector<std::string> calls;
    int a = 0, b = 0;
    // The text is captured by value because the returned lambda outlives the parameter, while
    // calls is captured by reference so that all notes write to the same vector.
    auto note = [&](std::string what) { return [&calls, what](float) { calls.push_back(what); }; };
    // A null target is a valid owner with its own keys, so this x is apart from the x of a and the
    // x of b.
    scheduler.schedule(note("global"), nullptr, 0, false, "x");
    scheduler.schedule(note("a.x"), &a, 0, false, "x");
    scheduler.schedule(note("a.y"), &a, 0, false, "y");
    scheduler.schedule(note("b.x"), &b, 0, false, "x");
    EXPECT_EQ(scheduler.timerCount(), 4u);

    scheduler.unschedule("x", &a);
    EXPECT_FALSE(scheduler.isScheduled("x", &a));
    EXPECT_TRUE(scheduler.isScheduled("x", nullptr));
    EXPECT_TRUE(scheduler.isScheduled("x", &b));
    scheduler.unschedule("missing", &a); // nothing happens
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"global", "a.y", "b.x"}));

    calls.clear();
    scheduler.scheduleUpdate(note("b.update"), &b, 0, false);
    scheduler.unscheduleAllForTarget(&b);
    EXPECT_FALSE(scheduler.isUpdateScheduled(&b));
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"global", "a.y"}));
    EXPECT_EQ(scheduler.timerCount(), 2u);

    scheduler.unscheduleAll();
    scheduler.update(0.1f);
    // The record was not cleared after the previous frame, so a size still at 2 means the last
    // frame called nothing.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST(Scheduler, PausedTargetWaitsWithoutCountingTime)
{
    Scheduler scheduler;
    std::vector<float> fired;
    bool updated = false;
    int target = 0;
    scheduler.schedule([&](float dt) { fired.push_back(dt); }, &target, 0.5f, false, "t");
    scheduler.scheduleUpdate([&](float) { updated = true; }, &target, 0, false);
    scheduler.update(0.25f);
    updated = false;
    scheduler.pauseTarget(&target);
    EXPECT_TRUE(scheduler.isTargetPaused(&target));
    for (int i = 0; i < 10; ++i) {
        scheduler.update(0.25f);
    }
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(updated);
    scheduler.resumeTarget(&target);
    scheduler.update(0.25f);
    EXPECT_TRUE(updated);
    // The 0.25 from before the pause and the 0.25 after it make 0.5. The ten paused frames, 2.5 in
    // all, are not counted, or the timer would have fired with 3.0.
    EXPECT_EQ(fired, (std::vector<float>{0.5f}));
}

TEST(Scheduler, PausedStateBelongsToTheTarget)
{
    Scheduler scheduler;
    int calls = 0;
    int target = 0;
    // Paused before anything is scheduled: later timers wait even if scheduled as running.
    scheduler.pauseTarget(&target);
    scheduler.schedule([&](float) { ++calls; }, &target, 0, false, "t");
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 0);
    // A target that has timers keeps its state; the flag of a later schedule does not change it.
    scheduler.resumeTarget(&target);
    // The timer u is scheduled as paused on a running target that already has t, so both fire and
    // the count goes from 0 to 2.
    scheduler.schedule([&](float) { ++calls; }, &target, 0, true, "u");
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 2);
    // Unscheduling everything forgets the state; the next schedule says its own.
    scheduler.pauseTarget(&target);
    scheduler.unscheduleAllForTarget(&target);
    EXPECT_FALSE(scheduler.isTargetPaused(&target));
    scheduler.schedule([&](float) { ++calls; }, &target, 0, false, "t");
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 3);
}

// What a callback does to the scheduler while the frame runs.
struct ReentryCase {
    const char* name;
    // Schedules what the case needs on targets a, b; `calls` gets one entry per call.
    void (*arrange)(Scheduler& s, std::vector<std::string>& calls, int* a, int* b);
    std::vector<std::string> firstFrame;
    std::vector<std::string> secondFrame;
};
void PrintTo(const ReentryCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchedulerReentry : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(SchedulerReentry, ChangesApplyFromTheRightFrame)
{
    const ReentryCase& c = GetParam();
    Scheduler scheduler;
    std::vector<std::string> calls;
    int a = 0, b = 0;
    // The table's lambdas capture nothing, as a plain function pointer requires, and only set
    // things up; the changes happen when their callbacks run in update(). Those callbacks capture
    // the reference parameters by reference, which binds them to the scheduler and the vector of
    // this test, so they stay valid after arrange returns.
    c.arrange(scheduler, calls, &a, &b);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, c.firstFrame);
    calls.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(calls, c.secondFrame);
}

// Removals and pauses made by a callback take effect at once, even for entries still to come in
// the same frame, whereas additions wait for the next frame. The first list shows what the change
// did to the running frame, the second what it left behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerReentry,
    ::testing::Values(ReentryCase{"TimerUnschedulesItself",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int*) {
                                      s.schedule(
                                          [&s, &calls, a](float) {
                                              calls.push_back("self");
                                              s.unschedule("self", a);
                                              // The timer must be reported gone while its own
                                              // callback is still running, not only after the
                                              // frame.
                                              calls.push_back(s.isScheduled("self", a) ? "still" : "gone");
                                          },
                                          a, 0, false, "self");
                                  },
                                  {"self", "gone"},
                                  {}},
                      ReentryCase{"TimerUnschedulesALaterOne",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int* b) {
                                      s.schedule(
                                          [&s, &calls, b](float) {
                                              calls.push_back("first");
                                              s.unschedule("later", b);
                                          },
                                          a, 0, false, "first");
                                      s.schedule([&calls](float) { calls.push_back("later"); }, b, 0, false, "later");
                                  },
                                  {"first"},
                                  {"first"}},
                      ReentryCase{"TimerUnschedulesAllOfAnotherTarget",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int* b) {
                                      s.schedule(
                                          [&s, &calls, b](float) {
                                              calls.push_back("a");
                                              // By now the update of b has run, because updates go
                                              // ahead of timers, so b-update is in the first frame
                                              // while b1 and b2 are dropped before their turn.
                                              s.unscheduleAllForTarget(b);
                                          },
                                          a, 0, false, "a");
                                      s.schedule([&calls](float) { calls.push_back("b1"); }, b, 0, false, "b1");
                                      s.scheduleUpdate([&calls](float) { calls.push_back("b-update"); }, b, 0, false);
                                      s.schedule([&calls](float) { calls.push_back("b2"); }, b, 0, false, "b2");
                                  },
                                  {"b-update", "a"},
                                  {"a"}},
                      ReentryCase{"TimerAddsATimer",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int* b) {
                                      s.schedule(
                                          [&s, &calls, b](float) {
                                              calls.push_back("adder");
                                              s.schedule([&calls](float) { calls.push_back("added"); }, b, 0, false,
                                                         "added");
                                          },
                                          a, 0, false, "adder");
                                  },
                                  {"adder"},
                                  {"adder", "added"}},
                      ReentryCase{"UpdateAddsAnUpdateOfALaterPriority",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int* b) {
                                      s.scheduleUpdate(
                                          [&s, &calls, b](float) {
                                              calls.push_back("low");
                                              // The new update gets priority 10, behind the
                                              // running one with -1, so a list changed in place
                                              // would still reach it in this frame. It has to wait
                                              // for the next one.
                                              s.scheduleUpdate([&calls](float) { calls.push_back("high"); }, b, 10,
                                                               false);
                                          },
                                          a, -1, false);
                                  },
                                  {"low"},
                                  {"low", "high"}},
                      ReentryCase{"UpdateRemovesItself",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int* b) {
                                      s.scheduleUpdate(
                                          [&s, &calls, a](float) {
                                              calls.push_back("u");
                                              s.unscheduleUpdate(a);
                                          },
                                          a, 0, false);
                                      s.schedule([&calls](float) { calls.push_back("t"); }, b, 0, false, "t");
                                  },
                                  {"u", "t"},
                                  {"t"}},
                      ReentryCase{"OnceTimerSchedulesItsKeyAgain",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int*) {
                                      // Recursion through a named function object.
                                      struct Again {
                                          Scheduler* s;
                                          std::vector<std::string>* calls;
                                          int* a;
                                          void operator()(float) const
                                          {
                                              calls->push_back("once");
                                              // The callback passes a copy of itself under the key
                                              // of the timer that is just finishing. The copy has
                                              // to survive the end of that timer and wait for the
                                              // next frame: one call per frame, neither a loop
                                              // within the first nor silence in the second.
                                              s->scheduleOnce(*this, a, 0, false, "once");
                                          }
                                      };
                                      s.scheduleOnce(Again{&s, &calls, a}, a, 0, false, "once");
                                  },
                                  {"once"},
                                  {"once"}},
                      ReentryCase{"TimerUnschedulesEverything",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int* b) {
                                      s.schedule(
                                          [&s, &calls](float) {
                                              calls.push_back("wipe");
                                              // Empties the scheduler in the middle of its frame,
                                              // the running timer included. The other timer comes
                                              // later in the same frame and must not run, and the
                                              // second frame is empty.
                                              s.unscheduleAll();
                                          },
                                          a, 0, false, "wipe");
                                      s.schedule([&calls](float) { calls.push_back("other"); }, b, 0, false, "other");
                                  },
                                  {"wipe"},
                                  {}},
                      ReentryCase{"TimerPausesAnotherTarget",
                                  [](Scheduler& s, std::vector<std::string>& calls, int* a, int* b) {
                                      s.schedule(
                                          [&s, &calls, b](float) {
                                              calls.push_back("pauser");
                                              s.pauseTarget(b);
                                          },
                                          a, 0, false, "p");
                                      s.schedule([&calls](float) { calls.push_back("paused"); }, b, 0, false, "q");
                                  },
                                  {"pauser"},
                                  {"pauser"}}),
    [](const ::testing::TestParamInfo<ReentryCase>& info) { return std::string(info.param.name); });

TEST(Scheduler, RemovedCallbackStaysAliveUntilItReturns)
{
    // The callback owns the only reference to its data and drops its own timer;
    // using the data afterwards must still be fine (ASan watches this).
    Scheduler scheduler;
    int target = 0;
    std::string seen;
    auto data = std::make_shared<std::string>("still here");
    std::weak_ptr<std::string> watch = data;
    scheduler.schedule(
        [&scheduler, &target, &seen, data = std::move(data)](float) {
            scheduler.unscheduleAllForTarget(&target);
            seen = *data;
        },
        &target, 0, false, "t");
    scheduler.update(0.1f);
    EXPECT_EQ(seen, "still here");
    EXPECT_TRUE(watch.expired()); // freed once the frame is over
}

// Frees another target's timers when it is destroyed, as a node does.
struct UnschedulesOnDestruction {
    Scheduler* scheduler;
    const void* other;
    ~UnschedulesOnDestruction() { scheduler->unscheduleAllForTarget(other); }
};

TEST(Scheduler, FreeingACallbackMayCallBackIn)
{
    for (bool insideFrame : {false, true}) {
        SCOPED_TRACE(insideFrame ? "inside a frame" : "between frames");
        Scheduler scheduler;
        int a = 0, b = 0, trigger = 0;
        int bCalls = 0;
        // The temporary copied into the shared object is destroyed at the end of this statement
        // and already calls unscheduleAllForTarget(&b). At this point b has no timer yet;
        // scheduling it before this line would lose it.
        auto guard = std::make_shared<UnschedulesOnDestruction>(UnschedulesOnDestruction{&scheduler, &b});
        scheduler.schedule([guard](float) {}, &a, 0, false, "holder");
        // From here on the callback held by the scheduler owns the guard. Removing the timer of a
        // therefore runs the destructor, which calls back into the scheduler while it is freeing
        // that callback.
        guard.reset();
        scheduler.schedule([&](float) { ++bCalls; }, &b, 0, false, "b");
        if (insideFrame) {
            scheduler.schedule([&](float) { scheduler.unscheduleAllForTarget(&a); }, &trigger, 0, false, "t");
            scheduler.update(0.1f);
        } else {
            scheduler.unscheduleAllForTarget(&a);
        }
        EXPECT_FALSE(scheduler.isScheduled("b", &b));
        // Inside a frame b fires once, as it was scheduled ahead of the trigger, so the count is
        // compared with its value before the next update and not with zero.
        const int before = bCalls;
        scheduler.update(0.1f);
        EXPECT_EQ(bCalls, before);
    }
}

TEST(Scheduler, ManyTargetsKeepFiringOrderThroughRemovals)
{
    // Enough targets that removals leave holes and the lists get compacted,
    // mixing removals between frames with removals from inside callbacks.
    constexpr int kTargets = 2000;
    Scheduler scheduler;
    // Sized once and not grown afterwards: the element addresses are the targets, and a
    // reallocation would change them.
    std::vector<int> targets(kTargets);
    std::vector<int> fired;
    // Picks the multiples of 3 whose neighbour two places on exists. That neighbour is never a
    // multiple of 3 itself, so a removed timer is never one that would have removed another, and
    // the expected list needs no chains.
    auto removesLater = [](int i) { return i % 3 == 0 && i + 2 < kTargets; };
    for (int i = 0; i < kTargets; ++i) {
        scheduler.schedule(
            [&, i](float) {
                fired.push_back(i);
                if (removesLater(i)) {
                    scheduler.unscheduleAllForTarget(&targets[static_cast<size_t>(i + 2)]);
                }
            },
            &targets[static_cast<size_t>(i)], 0, false, "t");
    }
    for (int i = 0; i < kTargets; i += 2) {
        scheduler.unschedule("t", &targets[static_cast<size_t>(i)]);
    }
    // Odd timers fire, except those an earlier odd multiple of 3 removed in the frame.
    std::vector<int> expected;
    // Timers 1 and 3 fire, 3 removes 5, 7 and 9 fire, 9 removes 11, and so on. Of the 1000 odd
    // timers 333 are removed this way, which leaves 667.
    for (int i = 1; i < kTargets; i += 2) {
        if (!(i >= 2 && removesLater(i - 2))) {
            expected.push_back(i);
        }
    }
    scheduler.update(0.1f);
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(scheduler.timerCount(), expected.size());

    fired.clear();
    // The second frame gives the same list: removed timers do not come back, and asking again to
    // remove targets already gone changes nothing.
    scheduler.update(0.1f);
    EXPECT_EQ(fired, expected);
}

} // namespace
} // namespace eng
