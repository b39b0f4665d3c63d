// How units join the model, with no scene.
#include "game/battle/model/BattleModel.h"

#include <gtest/gtest.h>

#include <vector>

// Adds copies of one unit to a fresh model and checks the index each gets, the spawn events handed
// out, and its entry in the movement.
TEST(BattleModel, EachUnitThatJoinsIsReportedSpawnedOnceInTheOrderItJoined)
{
    BattleModel model;
    EXPECT_TRUE(model.take_spawned().empty());
    ModelUnit unit;
    EXPECT_EQ(model.add_unit(unit), 0);
    EXPECT_EQ(model.add_unit(unit), 1);
    const std::vector<BattleEvent> first = model.take_spawned();
    EXPECT_EQ(first, (std::vector<BattleEvent>{{BattleEvent::Kind::Spawned, 0}, {BattleEvent::Kind::Spawned, 1}}));
    EXPECT_TRUE(model.take_spawned().empty()) << "taken once";

    // Emptying the event list does not restart the numbering, and the units already reported do
    // not come back.
    EXPECT_EQ(model.add_unit(unit), 2);
    EXPECT_EQ(model.take_spawned(), (std::vector<BattleEvent>{{BattleEvent::Kind::Spawned, 2}}));
    EXPECT_EQ(model.movement().size(), 3u) << "every unit has its walk";
    EXPECT_FALSE(model.movement().walking(2)) << "and stands until it is sent";
}
