// The encounter rules with no scene: who stops at a wall, who meets whom.
#include "game/battle/model/Encounters.h"
#include "game/battle/model/BattleModel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of BattleEvent and not move into the unnamed one below. Failed comparisons then show "met 0->1"
// instead of raw bytes.
void PrintTo(const BattleEvent& e, std::ostream* out)
{
    *out << (e.kind == BattleEvent::Kind::Met ? "met " : "wall ") << e.unit << "->" << e.other;
}

namespace {

// A soldier body 60 wide and 100 high, anchored at its left edge and mid-height.
ModelUnit soldier(int side, int lane, float x, int range = 50)
{
    // The lane sets the height: lane 1 is centred on y 250, lane 2 on 350. With the box starting
    // 50 above the anchor and 100 high, a soldier in lane 1 fills y 200 to 300.
    ModelUnit u;
    u.side = side;
    u.lane = lane;
    u.kind = side;
    u.soldid = side == 0 ? 20 : 0;
    u.range = range;
    u.x = x;
    u.y = 250.0f + static_cast<float>(lane - 1) * 100.0f;
    u.box_dx = 0;
    u.box_dy = -50;
    u.box_w = 60;
    u.box_h = 100;
    u.has_body = true;
    return u;
}

// The rule as written: every free unit, in order, looks at every enemy in order.
std::vector<BattleEvent> scan_everyone(const std::vector<ModelUnit>& units, const std::vector<ModelWall>& walls)
{
    // This slow double loop is the reference the model is measured against, so the order of its
    // events is part of the rule: units by index, and for each one its walls before its meeting.
    std::vector<BattleEvent> events;
    for (size_t i = 0; i < units.size(); ++i) {
        const ModelUnit& me = units[i];
        // These conditions bar a unit from looking, not from being met. The inner loop repeats
        // just the body, death and wall checks for the other side.
        if (!me.has_body || me.dead || me.in_air || me.engaged || me.kind == ModelUnit::kWall) {
            continue;
        }
        // A unit already at a wall skips the walls but goes on to look for enemies.
        if (!me.at_wall) {
            for (const ModelWall& w : walls) {
                // Wall 200 belongs to side 0 and 201 to side 1; a unit's own wall is passed over
                // before any distance is tested.
                if (w.soldid != (me.side == 0 ? 200 : 201) && Encounters::at_wall(me, w)) {
                    events.push_back({BattleEvent::Kind::WallReached, static_cast<int>(i), w.unit});
                }
            }
        }
        // The reach depends on the looking unit alone, so it is worked out once before the enemies
        // are scanned.
        const Encounters::Box reach = Encounters::reach_of(me);
        for (size_t j = 0; j < units.size(); ++j) {
            const ModelUnit& other = units[j];
            // Neither engaged nor in_air is tested here, so such enemies can be met. The point
            // tested is meeting_x, which can differ from the anchor: hero 401 counts as standing
            // 100 behind it.
            if (other.side != me.side && other.lane == me.lane && other.has_body && !other.dead &&
                other.kind != ModelUnit::kWall && reach.contains(other.meeting_x(), other.y)) {
                events.push_back({BattleEvent::Kind::Met, static_cast<int>(i), static_cast<int>(j)});
                // One meeting per unit and step: the lowest index in reach wins, however near a
                // later one stands.
                break;
            }
        }
    }
    return events;
}

// Builds a fresh model and runs it for one step, so no row inherits a lane order or marks from
// another. Event numbers are positions in the units list, and the unit number in a wall record
// must match that list too.
std::vector<BattleEvent> step(const std::vector<ModelUnit>& units, const std::vector<ModelWall>& walls = {})
{
    BattleModel model;
    for (const ModelUnit& u : units) {
        model.add_unit(u);
    }
    for (const ModelWall& w : walls) {
        model.add_wall(w);
    }
    return model.step();
}

} // namespace

TEST(Encounters, TheReachBoxStretchesTowardsTheEnemy)
{
    const struct {
        int side, kind, soldid;
        float x0, x1;
    } cases[] = {
        {0, 0, 20, 100, 210},                         // the body and then the whole range ahead
        {0, 2, 401, 100, 110},                        // the wide heroes reach less than their range
        {0, 2, 405, 100, 10},  {0, 2, 402, 100, 160}, // any other hero: its body alone
        {0, 5, 302, 100, 210}, {1, 1, 0, 50, 160},    // the enemy looks to the left
    };
    // At x 100 the body ends at 160. Range 50 ahead gives 210 for side 0, while side 1 looks left
    // and gets 50 to 160. For hero 405 the expected right edge, 10, lies left of the box's start
    // at 100.
    for (const auto& c : cases) {
        ModelUnit u = soldier(c.side, 1, 100, 50);
        // Kind and id are overwritten after the soldier is built, so body, lane and range are
        // equal in all rows and only these two and the side shape the box.
        u.kind = c.kind;
        u.soldid = c.soldid;
        const Encounters::Box box = Encounters::reach_of(u);
        EXPECT_FLOAT_EQ(box.x0, c.x0) << c.soldid;
        EXPECT_FLOAT_EQ(box.x1, c.x1) << c.soldid;
        EXPECT_FLOAT_EQ(box.y0, 200) << c.soldid;
        EXPECT_FLOAT_EQ(box.y1, 300) << c.soldid;
    }
}

TEST(Encounters, WhoMeetsWhom)
{
    using K = BattleEvent::Kind;
    // Each helper takes its unit by value and hands back the changed copy, so the calls can be
    // nested inside a table row.
    const auto dead = [](ModelUnit u) {
        u.dead = true;
        return u;
    };
    const auto engaged = [](ModelUnit u) {
        u.engaged = true;
        return u;
    };
    const auto in_air = [](ModelUnit u) {
        u.in_air = true;
        return u;
    };
    // Range and body stay those of the soldier passed in. In the 401 row the hero at 300 counts as
    // standing at 200, which lies inside the enemy's reach of 50 to 210; its anchor at 300 would
    // not.
    const auto hero = [](ModelUnit u, int id) {
        u.kind = ModelUnit::kHero;
        u.soldid = id;
        return u;
    };
    const struct {
        const char* what;
        std::vector<ModelUnit> units;
        std::vector<BattleEvent> events;
    } cases[] = {
        {"at the edge of reach; the enemy's own reach falls short",
         {soldier(0, 1, 100), soldier(1, 1, 210)},
         {{K::Met, 0, 1}}},
        {"both in reach of each other", {soldier(0, 1, 100), soldier(1, 1, 150)}, {{K::Met, 0, 1}, {K::Met, 1, 0}}},
        {"just beyond reach", {soldier(0, 1, 100), soldier(1, 1, 211)}, {}},
        {"another lane", {soldier(0, 1, 100), soldier(1, 2, 150)}, {}},
        {"the first placed of two in reach, not the nearest",
         {soldier(0, 1, 100), soldier(1, 1, 200), soldier(1, 1, 150)},
         {{K::Met, 0, 1}, {K::Met, 2, 0}}},
        {"the dead are not met and do not look", {soldier(0, 1, 100), dead(soldier(1, 1, 150))}, {}},
        {"an engaged unit does not look but is met",
         {engaged(soldier(0, 1, 100)), soldier(1, 1, 150)},
         {{K::Met, 1, 0}}},
        {"a unit in the air does not look but is met",
         {in_air(soldier(0, 1, 100)), soldier(1, 1, 150)},
         {{K::Met, 1, 0}}},
        {"hero 401 counts as standing 100 behind its anchor",
         {hero(soldier(0, 1, 300), 401), soldier(1, 1, 150, 100)},
         {{K::Met, 1, 0}}},
    };
    // The edges count as inside: a soldier at 100 reaches to 210, so an enemy at 210 is met and
    // one at 211 is not. The comparison is of whole lists, so a missing, extra or reordered event
    // fails the row.
    for (const auto& c : cases) {
        EXPECT_EQ(step(c.units), c.events) << c.what;
    }
}

TEST(Encounters, TheWallStopsAUnitOnceAndTheOwnWallNever)
{
    using K = BattleEvent::Kind;
    // The enemy wall picture stands from x 2000, 200 wide; its face starts a quarter in.
    const std::vector<ModelWall> walls = {{0, 200, 0, 0, 200, 800, 200}, {1, 201, 2000, 0, 200, 800, 200}};
    // The walls also take part as units, in places 0 and 1 to match the unit numbers in the wall
    // records, which makes the unit under test number 2. Lane 100 is one no soldier here stands
    // in.
    ModelUnit wall_200;
    wall_200.kind = ModelUnit::kWall;
    wall_200.soldid = 200;
    wall_200.lane = 100;
    ModelUnit wall_201 = wall_200;
    wall_201.soldid = 201;
    wall_201.side = 1;
    const auto at_wall = [](ModelUnit u) {
        u.at_wall = true;
        return u;
    };
    const struct {
        const char* what;
        ModelUnit unit;
        std::vector<BattleEvent> events;
    } cases[] = {
        {"range reaches the face", soldier(0, 1, 2000), {{K::WallReached, 2, 1}}},
        {"range short of the face", soldier(0, 1, 1999), {}},
        {"already at the wall", at_wall(soldier(0, 1, 2000)), {}},
        {"an enemy reaches the player's wall", soldier(1, 1, 100), {{K::WallReached, 2, 0}}},
        {"an enemy beside its own wall", soldier(1, 1, 2100), {}},
    };
    for (const auto& c : cases) {
        // The face lies at 2000 + 200 / 4 = 2050, and the range counts from the anchor without the
        // body's width: 2000 + 50 just reaches it, 1999 + 50 falls one short.
        EXPECT_EQ(step({wall_200, wall_201, c.unit}, walls), c.events) << c.what;
    }
    // Reaching the wall and an enemy in the same frame: the wall comes first.
    EXPECT_EQ(step({wall_200, wall_201, soldier(0, 1, 2000), soldier(1, 1, 2050)}, walls),
              (std::vector<BattleEvent>{{K::WallReached, 2, 1}, {K::Met, 2, 3}, {K::Met, 3, 2}}));
}

// Crowded lanes over many frames, units walking past each other, dying and joining:
// the lane order kept from frame to frame must find what a look at everyone finds.
TEST(Encounters, FindWhatALookAtEveryoneFindsFrameAfterFrame)
{
    // A fixed seed repeats the same run each time with a given standard library. The distributions
    // may draw differently in another library, so the totals at the end are checked against
    // minimums only.
    std::mt19937 draw(7);
    std::uniform_real_distribution<float> where(0, 3000);
    std::uniform_int_distribution<int> lane(1, 4);
    std::uniform_int_distribution<int> range(10, 300);
    std::uniform_int_distribution<int> percent(0, 99);
    const std::vector<ModelWall> walls = {{0, 200, 0, 0, 200, 800, 200}, {1, 201, 2800, 0, 200, 800, 200}};
    BattleModel model;
    size_t meetings = 0;
    size_t at_walls = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // Five more units join before every frame, 1000 in the end, so the model has to fit
        // newcomers into a lane order it already keeps.
        for (int n = 0; n < 5; ++n) {
            model.add_unit(soldier(percent(draw) % 2, lane(draw), where(draw), range(draw)));
        }
        if (frame == 0) {
            for (const ModelWall& w : walls) {
                model.add_wall(w);
            }
        }
        for (int i = 0; i < static_cast<int>(model.unit_count()); ++i) {
            // The fields are written directly through the reference, with no call that tells the
            // model about it. The next step has to notice the new positions and flags by itself.
            ModelUnit& u = model.unit(i);
            // The sides walk towards each other at 7 a frame and are not stopped by meetings, so
            // neighbours in a lane keep changing places.
            u.x += u.side == 0 ? 7.0f : -7.0f;
            // One roll settles all three marks: 0 and 1 kill, below 30 engages, 96 to 99 puts the
            // unit at a wall. Death stays, while the other two are drawn anew each frame, so units
            // stop looking and start again.
            const int roll = percent(draw);
            u.dead = u.dead || roll < 2;
            u.engaged = roll < 30;
            u.at_wall = roll > 95;
        }
        // Taken before the step, so that both answers come from the same positions and marks.
        const std::vector<BattleEvent> expected = scan_everyone(model.units(), model.walls());
        ASSERT_EQ(model.step(), expected) << "frame " << frame;
        for (const BattleEvent& e : expected) {
            (e.kind == BattleEvent::Kind::Met ? meetings : at_walls) += 1;
        }
    }
    // Two empty lists would also be equal. These minimums prove that the frames held plenty of
    // meetings and wall contacts to compare.
    EXPECT_GT(meetings, 1000u);
    EXPECT_GT(at_walls, 10u);
}
