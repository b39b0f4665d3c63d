#include "engine/core/View.h"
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

TEST_F(ViewTest, ShowAllKeepsTheShapeAndMapsTouchesThroughTheBars)
{
    struct Case {
        Size frame;
        Vec2 framePoint;
        Vec2 design;
    };
    const Case cases[] = {
        // 16:9 is wider than 16:10: 1.35 times bigger, 96 px bars left and right
        {{1920, 1080}, {96, 0}, {0, 800}},
        {{1920, 1080}, {960, 540}, {640, 400}},
        {{1920, 1080}, {1824, 1080}, {1280, 0}},
        {{1920, 1080}, {0, 540}, {-71.111f, 400}}, // in the left bar: outside the design area
        // 4:3: bars above and below
        {{1024, 768}, {0, 64}, {0, 800}},
        {{1024, 768}, {512, 384}, {640, 400}},
        {{1024, 768}, {1024, 704}, {1280, 0}},
        // the design's own shape is the same as exact fit
        {{640, 400}, {320, 100}, {640, 600}},
    };
    for (const auto& c : cases) {
        auto view = View::create("t", c.frame);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(Size(1280, 800), ResolutionPolicy::ShowAll);
        Vec2 p = view->frameToDesign(c.framePoint);
        EXPECT_NEAR(p.x, c.design.x, 0.01f) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(p.y, c.design.y, 0.01f) << c.frame.width << "x" << c.frame.height;
    }
}

} // namespace
} // namespace eng
