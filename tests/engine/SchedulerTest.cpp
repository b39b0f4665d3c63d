#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>
#include <vector>

namespace eng {
namespace {

TEST(Scheduler, TimerFiresOnFirstFrameReachingIntervalWithAccumulatedTime)
{
    Scheduler scheduler;
    std::vector<float> fired;
    int target = 0;
    scheduler.schedule([&](float dt) { fired.push_back(dt); }, &target, 0.1f, false, "tick");
    for (float frame : {0.04f, 0.04f, 0.04f, 0.35f, 0.01f}) {
        scheduler.update(frame);
    }
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[0], 0.12f, 1e-5);
    EXPECT_NEAR(fired[1], 0.35f, 1e-5);
}

} // namespace
} // namespace eng
