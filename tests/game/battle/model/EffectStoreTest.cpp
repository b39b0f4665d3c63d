// The effect store: every unit's carried effects in one array, a unit's in one run.
#include "game/battle/model/EffectStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CarriedEffect effect(int unit, int k)
{
    CarriedEffect e;
    e.entry.trigger = unit;
    e.entry.count = k;
    e.timing.interval = static_cast<float>(unit * 100 + k);
    e.handed_over = k % 3 == 0;
    return e;
}

} // namespace

// Units filling in turns outgrow their runs again and again, each move to the end of
// the array: every unit still reads its own effects in order.
TEST(EffectStore, InterleavedUnitsKeepTheirOwnEffectsInOrderAcrossMoves)
{
    EffectStore store;
    const std::vector<int> effects_per_unit{0, 1, 4, 5, 17, 40, 2};
    for (int k = 0; k < 40; ++k) {
        for (int u = 0; u < static_cast<int>(effects_per_unit.size()); ++u) {
            if (k < effects_per_unit[static_cast<size_t>(u)]) {
                store.add(u, effect(u, k));
            }
        }
    }
    for (int u = 0; u < static_cast<int>(effects_per_unit.size()); ++u) {
        const auto run = store.of(u);
        ASSERT_EQ(run.size(), static_cast<size_t>(effects_per_unit[static_cast<size_t>(u)])) << "unit " << u;
        ASSERT_EQ(store.count(u), run.size());
        for (size_t k = 0; k < run.size(); ++k) {
            const CarriedEffect want = effect(u, static_cast<int>(k));
            EXPECT_EQ(run[k].entry.trigger, want.entry.trigger) << "unit " << u << " effect " << k;
            EXPECT_EQ(run[k].entry.count, want.entry.count) << "unit " << u << " effect " << k;
            EXPECT_EQ(run[k].timing.interval, want.timing.interval) << "unit " << u << " effect " << k;
            EXPECT_EQ(run[k].handed_over, want.handed_over) << "unit " << u << " effect " << k;
        }
    }
    EXPECT_TRUE(store.of(99).empty());
    EXPECT_EQ(store.count(99), 0U);
}

// What a tick writes into a record stays there, and the in-force mark is the unit's own.
TEST(EffectStore, WritesAndInForceMarksStayWithTheirUnit)
{
    EffectStore store;
    store.add(0, effect(0, 0));
    store.add(1, effect(1, 0));
    store.of(1)[0].entry.state = EffectTimer::kActive;
    store.set_in_force(1, true);
    store.set_in_force_entry(1, 0);
    for (int k = 1; k < 10; ++k) {
        store.add(1, effect(1, k)); // the run moves
    }
    EXPECT_EQ(store.of(1)[0].entry.state, EffectTimer::kActive);
    EXPECT_EQ(store.of(0)[0].entry.state, EffectTimer::kWaiting);
    EXPECT_TRUE(store.in_force(1));
    EXPECT_EQ(store.in_force_entry(1), 0);
    EXPECT_FALSE(store.in_force(0));
    EXPECT_EQ(store.in_force_entry(0), -1);
    EXPECT_FALSE(store.in_force(7));
    EXPECT_EQ(store.in_force_entry(7), -1);
}
