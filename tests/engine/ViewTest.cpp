#include "engine/platform/View.h"
#include "tests/support/HeadlessTest.h"

namespace eng {
namespace {

class ViewTest : public testing::HeadlessTest {};

TEST_F(ViewTest, ExactFitStretchesTheDesignAreaOverTheFrameWithYUp)
{
    struct Case {
        Size frame;
        Vec2 framePoint;
        Vec2 design;
    };
    const Case cases[] = {
        {{1280, 800}, {0, 0}, {0, 800}},         {{1280, 800}, {640, 400}, {640, 400}},
        {{1280, 800}, {1280, 800}, {1280, 0}},   {{640, 400}, {320, 100}, {640, 600}}, // half size: both axes double
        {{2560, 800}, {2560, 400}, {1280, 400}},                                       // wider: x alone shrinks
    };
    for (const auto& c : cases) {
        auto view = View::create("t", c.frame);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(Size(1280, 800), ResolutionPolicy::ExactFit);
        Vec2 p = view->frameToDesign(c.framePoint);
        EXPECT_FLOAT_EQ(p.x, c.design.x);
        EXPECT_FLOAT_EQ(p.y, c.design.y);
    }
}

} // namespace
} // namespace eng
