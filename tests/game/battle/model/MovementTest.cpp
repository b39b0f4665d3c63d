// How units walk, with no scene; and that a walk puts a unit exactly where the
// engine's move between two points (under a rate) would, frame for frame.
#include "game/battle/model/Movement.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Node.h"
#include "engine/core/actions/MoveTo.h"
#include "engine/core/actions/Speed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Units and the Movement that walks them, kept side by side. A unit is known to Movement only by
// its index in the vector, so both must grow together and in the same order.
struct Field {
    std::vector<ModelUnit> units;
    Movement movement;

    // Puts a unit in the vector and calls add_unit once for it, then returns the index that both
    // now share. The first unit gets 0, which is why tests with one unit can pass units[0]
    // together with u.
    int add(int side, float x, float y = 300)
    {
        ModelUnit u;
        u.side = side;
        u.x = x;
        u.y = y;
        units.push_back(u);
        movement.add_unit();
        return static_cast<int>(units.size() - 1);
    }
    void step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            movement.step(units, dt);
        }
    }
    [[nodiscard]] float x(int u) const { return units[static_cast<size_t>(u)].x; }
};

} // namespace

TEST(Movement, AWalkLandsWhereTheEnginesMoveUnderARateLandsFrameForFrame)
{
    // Frames of uneven length, a stop and a resume on the way, and walks that arrive.
    const struct {
        // The rate multiplies the pace: 11.65 seconds at rate 2 arrive after 5.825, and 0.3
        // seconds at rate 0.75 after 0.4.
        float from_x, from_y, goal_x, goal_y, duration, rate;
    } cases[] = {
        {170, 300, 2730, 300, 12.8f, 1},   // a soldier across the field
        {2730, 420, -7642, 420, 86.5f, 1}, // an enemy to beyond the left edge
        {400, 500, 2730, 500, 11.65f, 2},  // the last wave's double pace
        {1000, 300, 1100, 317, 0.3f, 0.75f},
        {2200, 300, 2201, 300, 10000, 1}, // a tower's standing walk
        {50, 60, 50, 60, 0, 1},           // no way to go
    };
    // One round of six frames lasts about 0.233 seconds, so 900 frames are some 35 seconds. The
    // 12.8 second walk arrives within that, while the 86.5 second one is still under way at the
    // end.
    const float frames[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 0.05f, 1.0f / 60, 0.1f};
    for (const auto& c : cases) {
        Field field;
        const int u = field.add(0, c.from_x, c.from_y);
        // The walk must be accepted even when its goal is its start and its duration is 0, as in
        // the last case.
        ASSERT_TRUE(field.movement.start(field.units[0], u, c.goal_x, c.goal_y, c.duration, c.rate));

        eng::ActionManager actions;
        auto body = eng::Node::create();
        body->setPosition(c.from_x, c.from_y);
        auto move = eng::MoveTo::create(c.duration, {c.goal_x, c.goal_y});
        // At rate 1 the move runs bare, otherwise inside a Speed. Both arms are turned into the
        // same pointer type because a conditional expression needs one.
        actions.addAction(c.rate == 1 ? eng::RefPtr<eng::Action>(move)
                                      : eng::RefPtr<eng::Action>(eng::Speed::create(move, c.rate)),
                          body.get(), false);
        for (int i = 0; i < 900; ++i) {
            const float dt = frames[i % 6];
            const bool held = i >= 100 && i < 140;
            // Both sides are switched before the step of the same frame, so frame 100 is the first
            // without movement and 140 the first with it again. The 0.4 second walk is long over
            // by then, so stopping and resuming a unit that has arrived is covered too.
            if (i == 100) {
                field.movement.stop(u);
                actions.pauseTarget(body.get());
            } else if (i == 140) {
                field.movement.resume(u);
                actions.resumeTarget(body.get());
            }
            field.step(dt);
            actions.update(dt);
            // Plain equality, since EXPECT_FLOAT_EQ would let the two drift by a few of the last
            // bits.
            ASSERT_EQ(field.units[0].x, body->getPositionX()) << c.from_x << " frame " << i << (held ? " held" : "");
            ASSERT_EQ(field.units[0].y, body->getPositionY()) << c.from_x << " frame " << i;
            // A held walk still counts as walking, just as a paused action still counts as
            // running. On arrival both must end on the same frame.
            ASSERT_EQ(field.movement.walking(u), actions.getNumberOfRunningActionsInTarget(body.get()) == 1)
                << c.from_x << " frame " << i;
        }
    }
}

TEST(Movement, AStoppedUnitStandsAndWalksOnFromWhereItStands)
{
    Field field;
    const int u = field.add(0, 1000);
    field.movement.start(field.units[0], u, 2000, 300, 10); // 100 px a second
    field.step(0.1f, 11);                                   // the first step only sets out
    EXPECT_FLOAT_EQ(field.x(u), 1100);
    field.movement.stop(u);
    field.step(0.1f, 20);
    EXPECT_FLOAT_EQ(field.x(u), 1100);
    // Stopping only suspends the walk, which is still there to be resumed.
    EXPECT_TRUE(field.movement.walking(u));
    field.movement.resume(u);
    // Ten steps cover the full 100 px here, against eleven before: a resumed walk does not spend a
    // step on setting out again.
    field.step(0.1f, 10);
    EXPECT_FLOAT_EQ(field.x(u), 1200);

    // Unlike a stop, this ends the walk: the unit stays at 1200 and no longer counts as walking.
    field.movement.take_away(u);
    field.step(0.1f, 10);
    EXPECT_FLOAT_EQ(field.x(u), 1200);
    EXPECT_FALSE(field.movement.walking(u));
}

TEST(Movement, AWalkThatWouldNeverEndIsNoWalk)
{
    // Dividing a float by zero gives infinity, tried here once as the duration and once as the
    // goal. In each case start must return false and leave the unit at 1000.
    const float never = 1.0f / 0.0f;
    const struct {
        float goal_x, duration;
    } cases[] = {{2000, never}, {2000, -1}, {never, 10}};
    for (const auto& c : cases) {
        Field field;
        const int u = field.add(0, 1000);
        EXPECT_FALSE(field.movement.start(field.units[0], u, c.goal_x, 300, c.duration)) << c.duration;
        field.step(0.1f, 5);
        EXPECT_FLOAT_EQ(field.x(u), 1000);
    }
}

TEST(Movement, ASpeedChangeScalesThePaceOrSetsOutAnewFromAStandstill)
{
    const struct {
        const char* name;
        int old_speed, new_speed;
        bool taken_away_first;
        float rate_after, x_after_a_second;
    } cases[] = {
        {"slowed", 200, 150, false, 0.75f, 2000 - 150},
        {"hastened", 200, 300, false, 1.5f, 2000 - 300},
        {"stopped by a slow", 200, 0, false, 0, 2000},
        {"from a standstill", 0, 200, false, 1, 2000 - 200},
        {"unchanged", 200, 200, false, 1, 2000 - 200},
        {"taken away", 200, 100, true, 1, 2000},
        {"taken away, from a standstill", 0, 100, true, 0, 2000},
    };
    for (const auto& c : cases) {
        Field field;
        const int u = field.add(1, 2000);
        // 200 px a second towards x = 0, or standing still when its speed is 0.
        field.movement.start(field.units[0], u, 0, 300, 10, c.old_speed == 0 ? 0.0f : 1.0f);
        if (c.taken_away_first) {
            field.movement.take_away(u);
        }
        // The rate is scaled by new speed over old, as 150 / 200 = 0.75. From 0 there is no ratio
        // to take, so the walk sets out anew at rate 1 with the new speed as its pace. After
        // take_away the rate stays what it was.
        field.movement.change_speed(field.units[0], u, c.old_speed, c.new_speed);
        EXPECT_FLOAT_EQ(field.movement.walk(u).rate, c.rate_after) << c.name;
        // Twenty of the 21 steps move the unit, 20 * 0.05 = 1 second, so the slowed one ends at
        // 1850.
        field.step(0.05f, 21); // a first step that sets out, then a second
        EXPECT_NEAR(field.x(u), c.x_after_a_second, 0.01f) << c.name;
    }
}

TEST(Movement, AKnockBackPushesAwayFromTheEnemyAndTheWalkGoesOnFromThereAtItsPace)
{
    const struct {
        const char* name;
        int side;
        bool walking, stopped;
        float after_push, after_a_second;
    } cases[] = {
        {"a player's unit walks on", 0, true, false, 960, 1060},
        {"an enemy walks on", 1, true, false, 1040, 940},
        {"a held one stays held", 0, true, true, 960, 960},
        {"one with no walk is only moved", 1, false, false, 1040, 1040},
    };
    for (const auto& c : cases) {
        Field field;
        const int u = field.add(c.side, 1000);
        // The goals lie 2000 px off on either side, far enough that no walk arrives during the
        // test.
        const float goal = c.side == 0 ? 3000.0f : -1000.0f;
        if (c.walking) {
            field.movement.start(field.units[0], u, goal, 300, 20); // 100 px a second
        }
        if (c.stopped) {
            field.movement.stop(u);
        }
        // The push is 40 px backwards, to the left for side 0 and to the right for side 1. The
        // last argument is the speed at which the walk goes on.
        field.movement.knock_back(field.units[0], u, 40, 100);
        EXPECT_FLOAT_EQ(field.x(u), c.after_push) << c.name;
        // The walk after the push spends one step on setting out, so ten steps of 10 px remain:
        // 960 + 100 = 1060.
        field.step(0.1f, 11);
        EXPECT_NEAR(field.x(u), c.after_a_second, 0.01f) << c.name;
    }
}

TEST(Movement, AKnockBackAfterArrivingSetsOutForTheGoalAgainAtTheUnitsSpeed)
{
    Field field;
    const int u = field.add(0, 1000);
    field.movement.start(field.units[0], u, 1010, 300, 0.1f);
    // One step sets out, the next covers the whole 0.1 seconds, and the third finds the walk over.
    field.step(0.1f, 3);
    ASSERT_FALSE(field.movement.walking(u));
    EXPECT_FLOAT_EQ(field.x(u), 1010);
    // The goal of 1010 outlives the walk, so a push to 970 starts a new one. It goes at the 200
    // given here, not at the old 100 px a second: one step to set out, then 0.1 * 200 = 20 px,
    // which gives 990.
    field.movement.knock_back(field.units[0], u, 40, 200);
    EXPECT_FLOAT_EQ(field.x(u), 970);
    EXPECT_TRUE(field.movement.walking(u));
    field.step(0.1f, 2);
    EXPECT_NEAR(field.x(u), 990, 0.01f);
}
