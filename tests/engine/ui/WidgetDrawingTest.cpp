/*
 * Draws widgets into a RecordingRenderer and checks the vertices, colours and clips they produce,
 * so no pixels are compared. Widgets are mostly passed straight to drawTree without joining the
 * scene; the button that must receive a touch is shown first. Where a test sets the anchor to (0,
 * 0), it places the widget's bottom-left corner on the origin, so the expected coordinates equal
 * the widget's own. quadOf and expectQuad turn four recorded vertices into edges and compare them.
 */
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"
#include "tests/engine/ui/UiTest.h"

namespace eng::testing {
namespace {

// Corners in drawing order: bottom-left, bottom-right, top-right, top-left.
struct Quad {
    float x0, x1, y0, y1; // design coordinates
    float u0, u1, v0, v1; // picture coordinates, v downwards
};

// Works for an upright rectangle of at least four vertices. Since v runs downwards, the smaller
// value v0 is read from the top-left corner and v1 from the bottom-left one.
Quad quadOf(const RecordingRenderer::Draw& draw)
{
    const auto& v = draw.vertices;
    return {v[0].position.x, v[1].position.x, v[0].position.y, v[3].position.y,
            v[0].uv.x,       v[1].uv.x,       v[3].uv.y,       v[0].uv.y};
}

void expectQuad(const Quad& actual, const Quad& expected)
{
    EXPECT_NEAR(actual.x0, expected.x0, 1e-3);
    EXPECT_NEAR(actual.x1, expected.x1, 1e-3);
    EXPECT_NEAR(actual.y0, expected.y0, 1e-3);
    EXPECT_NEAR(actual.y1, expected.y1, 1e-3);
    EXPECT_NEAR(actual.u0, expected.u0, 1e-5);
    EXPECT_NEAR(actual.u1, expected.u1, 1e-5);
    EXPECT_NEAR(actual.v0, expected.v0, 1e-5);
    EXPECT_NEAR(actual.v1, expected.v1, 1e-5);
}

using WidgetDrawingTest = UiTest;

TEST_F(WidgetDrawingTest, LoadingBarCropsItsPictureTowardsItsDirection)
{
    struct Case {
        LoadingBar::Direction direction;
        float percent;
        int draws;
        Quad quad;
    };
    using D = LoadingBar::Direction;
    // The picture is 200 x 20, so 40 percent keeps 80 units. Left to right that is x 0..80 with u
    // 0..0.4; right to left it is the far end, x 120..200 with u 0.6..1, so the picture is cropped
    // and not squeezed. 250 counts as 100, and -10 draws nothing, like 0.
    const Case cases[] = {
        {D::LeftToRight, 40, 1, {0, 80, 0, 20, 0, 0.4f, 0, 1}},
        {D::RightToLeft, 40, 1, {120, 200, 0, 20, 0.6f, 1, 0, 1}},
        {D::LeftToRight, 100, 1, {0, 200, 0, 20, 0, 1, 0, 1}},
        {D::RightToLeft, 250, 1, {0, 200, 0, 20, 0, 1, 0, 1}},
        {D::LeftToRight, 0, 0, {}},
        {D::LeftToRight, -10, 0, {}},
    };
    RecordingRenderer renderer;
    for (const auto& c : cases) {
        // The leading colons are needed: inside eng::testing, a plain "testing" would name this
        // namespace and not GoogleTest's.
        SCOPED_TRACE(::testing::Message() << c.percent);
        auto bar = LoadingBar::create("ui/progress.png");
        bar->setAnchorPoint({0, 0});
        bar->setDirection(c.direction);
        bar->setPercent(c.percent);
        renderer.drawTree(*bar);
        ASSERT_EQ(static_cast<int>(renderer.draws.size()), c.draws);
        if (c.draws > 0) {
            expectQuad(quadOf(renderer.draws[0]), c.quad);
        }
    }
}

TEST_F(WidgetDrawingTest, TextAtlasPicksCellsAcrossRowsAndSkipsUnknownCharacters)
{
    // digits.png: 5 x 2 cells of 10 x 16, "0" to "9".
    auto atlas = TextAtlas::create("1 9:0x", "ui/digits.png", 10, 16, '0');
    atlas->setAnchorPoint({0, 0});
    EXPECT_EQ(atlas->getContentSize(), Size(30, 16));
    RecordingRenderer renderer;
    renderer.drawTree(*atlas);
    ASSERT_EQ(renderer.draws.size(), 3u);
    expectQuad(quadOf(renderer.draws[0]), {0, 10, 0, 16, 0.2f, 0.4f, 0, 0.5f});
    // "9" is cell 9: with five cells to a row it falls in row 1, column 4, hence u 0.8..1 and v
    // 0.5..1.
    expectQuad(quadOf(renderer.draws[1]), {10, 20, 0, 16, 0.8f, 1.0f, 0.5f, 1.0f});
    expectQuad(quadOf(renderer.draws[2]), {20, 30, 0, 16, 0, 0.2f, 0, 0.5f});

    atlas->setString("");
    EXPECT_EQ(atlas->getContentSize(), Size());
    auto broken = TextAtlas::create("12", "ui/digits.png", 0, 16, '0');
    ASSERT_TRUE(broken);
    EXPECT_TRUE(logged("text atlas: cell size 0x16"));
    // drawTree clears the earlier draws first, so an empty list shows that this widget drew
    // nothing itself.
    renderer.drawTree(*broken);
    EXPECT_TRUE(renderer.draws.empty());
}

TEST_F(WidgetDrawingTest, ClippingPanelClipsItsChildrenToItsRectangle)
{
    auto outer = Layout::create();
    outer->setPosition(10, 20);
    auto panel = Layout::create();
    panel->setContentSize({100, 80});
    panel->setPosition(40, 40);
    panel->setClippingEnabled(true);
    panel->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    panel->setBackGroundColor({10, 20, 30});
    panel->setBackGroundColorOpacity(128);
    auto image = ImageView::create("ui/image.png");
    image->setPosition(90, 0);
    panel->addChild(image);
    outer->addChild(panel);

    RecordingRenderer renderer;
    renderer.drawTree(*outer);
    ASSERT_EQ(renderer.clips.size(), 1u);
    // The clip is in world coordinates: the offsets add up to 10 + 40 and 20 + 40, and the size
    // stays that of the panel.
    EXPECT_EQ(renderer.clips[0], Rect(50, 60, 100, 80));
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[0].texture, nullptr); // the background colour
    EXPECT_EQ(renderer.draws[0].vertices[0].color, Color4B(10, 20, 30, 128));
    EXPECT_EQ(renderer.draws[1].clipDepth, 1);
    // The clip has to be popped after the children, or it would also cut whatever is drawn next.
    EXPECT_EQ(renderer.depth, 0);
}

TEST_F(WidgetDrawingTest, DimmedWidgetsAndTheirChildrenAreTintedGrey)
{
    auto button = Button::create("ui/button_normal.png");
    auto badge = ImageView::create("ui/image.png");
    button->addChild(badge);
    RecordingRenderer renderer;
    renderer.drawTree(*button);
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[0].vertices[0].color, Color4B(255, 255, 255, 255));

    button->setBright(false);
    renderer.drawTree(*button);
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[0].vertices[0].color, Color4B(Color3B::gray(), 255));
    // The badge was never dimmed itself; the grey comes down from its parent during the visit.
    EXPECT_EQ(renderer.draws[1].vertices[0].color, Color4B(Color3B::gray(), 255));
}

TEST_F(WidgetDrawingTest, PressedZoomGrowsTheButtonAroundItsCentreWhileHeld)
{
    auto button = Button::create("ui/button_normal.png", "ui/button_pressed.png");
    button->setPressedActionEnabled(true);
    button->setPosition(200, 200);
    show(button);
    RecordingRenderer renderer;
    touchDown({200, 200});
    renderer.drawTree(*button);
    ASSERT_EQ(renderer.draws.size(), 1u);
    // The 80 x 40 button grows by a tenth to 88 x 44 around (200, 200), which moves its left edge
    // from 160 to 156 and its bottom edge from 180 to 178.
    expectQuad(quadOf(renderer.draws[0]), {156, 244, 178, 222, 0, 1, 0, 1});
    touchUp({200, 200});
    renderer.drawTree(*button);
    expectQuad(quadOf(renderer.draws[0]), {160, 240, 180, 220, 0, 1, 0, 1});
}

TEST_F(WidgetDrawingTest, StretchedPictureWidgetsKeepTheirSetSize)
{
    auto image = ImageView::create("ui/image.png");
    image->setContentSize({100, 10}); // ignored while the picture sets the size
    EXPECT_EQ(image->getContentSize(), Size(32, 32));
    // The size set earlier was stored, not lost, and takes effect as soon as the picture stops
    // deciding. Loading another picture then leaves it alone, until adaptation is turned back on
    // and gives that picture's own 64 x 64.
    image->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(image->getContentSize(), Size(100, 10));
    image->loadTexture("ui/panel.png");
    EXPECT_EQ(image->getContentSize(), Size(100, 10));
    image->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(image->getContentSize(), Size(64, 64));
}

} // namespace
} // namespace eng::testing
