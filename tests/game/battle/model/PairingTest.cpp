// A fight's clock of strikes, with no scene.
#include "game/battle/model/Pairing.h"
#include "game/battle/model/BattleModel.h"

#include <gtest/gtest.h>

TEST(BattleRules, APairingsNextStrikeTime)
{
    // The gap between strikes is 1.5 and the opening time 0. A pairing opened at 0 gets no gap
    // added, while the one opened at 4 below is first due at 4 + 1.5 = 5.5.
    Pairing pairing = Pairing::opened(2, 3, 1, Pairing::kUnit, 1.5f, 0);
    EXPECT_FLOAT_EQ(pairing.get_next_the_time_to_fight(), 0) << "opened at time 0 it stays 0";
    // Mode 0 counts from the given time: 2.0 + 1.5 = 3.5.
    pairing.set_next_the_time_to_fight(2.0f, 0);
    EXPECT_FLOAT_EQ(pairing.get_next_the_time_to_fight(), 3.5f);
    // Mode 1 puts the strike off by the given amount: 3.5 + 0.1 = 3.6.
    pairing.set_next_the_time_to_fight(0.1f, 1);
    EXPECT_FLOAT_EQ(pairing.get_next_the_time_to_fight(), 3.6f);
    // An unknown mode leaves the time as it was.
    pairing.set_next_the_time_to_fight(9.0f, 7);
    EXPECT_FLOAT_EQ(pairing.get_next_the_time_to_fight(), 3.6f);
    EXPECT_FLOAT_EQ(Pairing::opened(2, 3, 1, Pairing::kWall, 1.5f, 4).get_next_the_time_to_fight(), 5.5f);
}

TEST(BattleRules, PairingsKeepTheirIndexOnceOpened)
{
    BattleModel model;
    EXPECT_EQ(model.open_pairing(Pairing::opened(2, 3, 1, Pairing::kUnit, 1, 0)), 0);
    EXPECT_EQ(model.open_pairing(Pairing::opened(4, 0, 2, Pairing::kWall, 2, 1)), 1);
    // An ended pairing is neither removed nor reused, so the next one gets index 2 and indices
    // held elsewhere stay valid.
    model.pairing(0).set_is_over(true);
    EXPECT_EQ(model.open_pairing(Pairing::opened(3, 2, 1, Pairing::kUnit, 1, 0)), 2) << "over pairings stay";
    ASSERT_EQ(model.pairings().size(), 3u);
    EXPECT_TRUE(model.pairing(0).get_is_over());
    EXPECT_EQ(model.pairing(1).get_who_act_who(), Pairing::kWall);
    EXPECT_EQ(model.pairing(1).get_player_i(), 4);
    EXPECT_EQ(model.pairing(1).get_which_line(), 2);
}
