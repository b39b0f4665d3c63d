// Provisions, gold, the provision machines and the cards' cooldowns, with no scene.
#include "game/battle/model/BattleEconomy.h"
#include "game/battle/model/CardCooldowns.h"

#include "engine/core/actions/DelayTime.h"

#include <gtest/gtest.h>

#include <vector>

// Drives the economy and cooldown models by direct calls, a simulated second or frame at a time,
// and checks both what a call returns and what is held afterwards. Amounts pass through a type
// code that decides whether they are stored. A machine's production runs in a loop: registering
// it, advancing the clock, asking who is due, then reporting the production, which is what
// schedules its next cycle. Cooldowns are started per card and advanced per frame, with a timed
// action stepped alongside as the reference.
TEST(BattleEconomy, ResourceChangesFollowTheTypeCodesAndNeverGoBelowZero)
{
    // Type 0 spends, 1 adds, 2 is refused with the balance untouched, and 3 and -1 report success
    // and leave 0. Spending all 100 of 100 is allowed; spending 101 would give -1, so it is
    // refused and 100 stays.
    const struct {
        int value, type, amount;
        bool stored;
        int result;
    } cases[] = {
        {100, 0, 30, true, 70},   {100, 0, 100, true, 0}, {100, 0, 101, false, 100}, {100, 1, 5, true, 105},
        {100, 2, 50, false, 100}, {100, 3, 50, true, 0},  {100, -1, 0, true, 0},
    };
    for (const auto& c : cases) {
        BattleEconomy economy;
        economy.set_provisions(c.value);
        EXPECT_EQ(economy.change_provisions(c.type, c.amount), c.stored) << c.type << " " << c.amount;
        EXPECT_EQ(economy.provisions(), c.result) << c.type << " " << c.amount;
        // Gold starts from the same value as provisions did, so one table row holds both resources
        // to the same rule.
        economy.set_gold(c.value);
        EXPECT_EQ(economy.change_gold(c.type, c.amount).stored, c.stored) << c.type << " " << c.amount;
        EXPECT_EQ(economy.gold(), c.result) << c.type << " " << c.amount;
    }
    EXPECT_EQ(BattleEconomy().provisions(), BattleEconomy::kBuiltProvisions);
}

TEST(BattleEconomy, AMachinePaysWhenTheGoldChangesOrWhenGoldCostsNothing)
{
    // Two separate answers: stored says whether the gold changed, paid whether the machine may
    // produce. Taking 50 from 40 would give -10, so nothing is stored, and the file cost then
    // decides paid. A cost of 0 taken from 0 gold leaves 0, which counts as stored even with a
    // file cost of 10.
    const struct {
        int gold, cost, file_cost;
        bool stored, paid;
    } cases[] = {
        {100, 50, 10, true, true},
        {40, 50, 10, false, false}, // cannot pay: the machine stands
        {40, 50, 0, false, true},   // no "kouchuGoldsPre": it produces anyway
        {0, 0, 10, true, true},
    };
    for (const auto& c : cases) {
        BattleEconomy economy;
        economy.set_gold(c.gold);
        economy.set_file_gold_cost(c.file_cost);
        const BattleEconomy::GoldChange change = economy.change_gold(0, c.cost);
        EXPECT_EQ(change.stored, c.stored) << c.gold << " " << c.cost;
        EXPECT_EQ(change.paid, c.paid) << c.gold << " " << c.cost << " " << c.file_cost;
    }
}

TEST(BattleEconomy, ACardsCostIsRedWhileItCannotBePaidAndTheHerosKeepsItsColourOtherwise)
{
    using Colour = BattleEconomy::CostColour;
    // Having exactly the price is enough: 150 provisions pay a cost of 150, 149 do not. A hero's
    // card turns red like the others, but answers Kept instead of White when it can be paid.
    const struct {
        int provisions, cost;
        bool hero;
        Colour colour;
        bool affords;
    } cases[] = {
        {149, 150, false, Colour::Red, false}, {150, 150, false, Colour::White, true},
        {149, 150, true, Colour::Red, false},  {150, 150, true, Colour::Kept, true},
        {0, 0, false, Colour::White, true},
    };
    for (const auto& c : cases) {
        BattleEconomy economy;
        economy.set_provisions(c.provisions);
        EXPECT_EQ(economy.cost_colour(c.cost, c.hero), c.colour) << c.provisions << " " << c.cost << " " << c.hero;
        EXPECT_EQ(economy.affords(c.cost), c.affords) << c.provisions << " " << c.cost;
    }
}

TEST(BattleEconomy, AMachineProducesEveryCycleFromWhereItWasPlacedUntilItCannotPay)
{
    BattleEconomy economy;
    // The seconds are counted even while the clock answers false, so a machine placed later starts
    // its cycle from second 12 and not from 0.
    for (int s = 0; s < 12; ++s) {
        EXPECT_FALSE(economy.machine_clock()) << "no machine yet: the clock says it stops";
    }
    EXPECT_EQ(economy.machine_second(), 12);
    // 5.5 is cut to 5, so the first production falls on 12 + 5 = 17.
    economy.add_machine(7, 5.5f); // a cycle counts in whole seconds
    // If this second call replaced the first, machine 7 would be due at 13 instead of 17.
    economy.add_machine(7, 1);    // a machine is registered once
    economy.add_machine(9, 3);
    std::vector<std::vector<int>> due;
    for (int s = 13; s <= 27; ++s) {
        // The clock has to move before the due machines are asked for, since they are matched
        // against the second it has just reached.
        ASSERT_TRUE(economy.machine_clock());
        due.push_back(economy.due_machines());
        for (const int m : due.back()) {
            if (m == 7) {
                // Reporting the production sets the next due second from the current one: 17, then
                // 22, then 27.
                economy.machine_produced(m, 5.5f);
            } // machine 9 could not pay at 15: it is never due again
        }
    }
    // The first recorded second is 13, so second 17 is found at index 4.
    auto at = [&due](int second) { return due[static_cast<std::size_t>(second - 13)]; };
    EXPECT_EQ(at(17), std::vector<int>{7});
    EXPECT_EQ(at(22), std::vector<int>{7});
    EXPECT_EQ(at(27), std::vector<int>{7});
    EXPECT_EQ(at(15), std::vector<int>{9});
    // An unpaid machine is not tried again one cycle later, which for machine 9 would have been 15
    // + 3 = 18.
    EXPECT_EQ(at(18), std::vector<int>{});
    // The map holds the next due second: the production at 27 moved it to 27 + 5 = 32.
    EXPECT_EQ(economy.machines().at(7), 32);
    economy.remove_machine(7);
    economy.remove_machine(9);
    EXPECT_FALSE(economy.machine_clock()) << "the map is empty: the clock stops";
}

TEST(CardCooldowns, ACooldownEndsOnTheFrameATimedActionOfTheSameLengthWouldEnd)
{
    // The frame lengths are rounded floats, so their sums may land slightly beside the nominal
    // end. The cooldown has to round the way the action does, also for a length of 0.
    const struct {
        float seconds, dt;
    } cases[] = {{0.2f, 1 / 60.0f}, {5.0f, 1 / 60.0f}, {12.5f, 1 / 30.0f}, {0, 1 / 60.0f}, {3, 0.05f}, {1, 1 / 144.0f}};
    for (const auto& c : cases) {
        auto action = eng::DelayTime::create(c.seconds);
        ASSERT_TRUE(action);
        CardCooldowns cooldowns;
        cooldowns.start(2, c.seconds);
        EXPECT_TRUE(cooldowns.cooling(2));
        // What is left is a fraction of the whole cooldown, from 1 down to 0, not a number of
        // seconds.
        EXPECT_FLOAT_EQ(cooldowns.left(2), 1);
        int frames = 0;
        std::vector<int> ready;
        // The frame limit turns a cooldown that never ends into a failure instead of a hang. The
        // longest case needs about 12.5 * 30 = 375 frames, far below it.
        while (ready.empty() && frames < 100000) {
            action->step(c.dt);
            ready = cooldowns.advance(c.dt);
            ++frames;
            // Compared on each frame, so ending one frame early or late fails at that very frame.
            EXPECT_EQ(action->isDone(), !ready.empty()) << c.seconds << " s, frame " << frames;
        }
        EXPECT_EQ(ready, std::vector<int>{2}) << c.seconds;
        EXPECT_FALSE(cooldowns.cooling(2));
        EXPECT_FLOAT_EQ(cooldowns.left(2), 0);
        EXPECT_TRUE(cooldowns.advance(c.dt).empty()) << "over once";
    }
}

TEST(CardCooldowns, CardsCoolDownApartAndShowWhatIsLeft)
{
    CardCooldowns cooldowns;
    cooldowns.start(0, 1);
    cooldowns.start(3, 0.5f);
    // A card that was never started is simply not cooling, whatever its number.
    EXPECT_FALSE(cooldowns.cooling(1));
    EXPECT_FALSE(cooldowns.cooling(7));
    cooldowns.advance(0.25f); // the frame it starts counts no time
    cooldowns.advance(0.25f);
    // Only the second advance counted, so 0.25 s have passed: 0.75 of card 0's 1 s remains, and
    // half of card 3's 0.5 s.
    EXPECT_FLOAT_EQ(cooldowns.left(0), 0.75f);
    EXPECT_FLOAT_EQ(cooldowns.left(3), 0.5f);
    // Card 3 reaches 0.25 + 0.25 = 0.5 s here; card 0 stands at 0.5 s and needs the next step of
    // 0.5 to finish.
    EXPECT_EQ(cooldowns.advance(0.25f), std::vector<int>{3});
    EXPECT_EQ(cooldowns.advance(0.5f), std::vector<int>{0});
}
