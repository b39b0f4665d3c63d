/*
 * Renders small scenes headless and checks single pixels of the result. The fixture sets up a
 * 1280x800 view with a design size to match, so positions given to nodes can be used as pixel
 * positions. A test fills the scene, takes a frame through the screenshot file, and looks up
 * colours with y counted from the bottom. Probes sit well inside the areas they test, or just
 * inside the frame's edge where clipping is the point.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessTest.h"

#include <fstream>
#include <iterator>

namespace eng {
namespace {

// Has to exist on the machine that runs the tests, or the label test stops at its first assertion.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A 4x4 picture in quadrants: red, green on the top half; blue, white below.
RefPtr<Texture> quadrantTexture()
{
    // Pixels are appended row by row from the top, four bytes each, so y = 0 is the upper row
    // here, unlike in design coordinates.
    Image image{4, 4, {}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool left = x < 2;
            const bool top = y < 2;
            // Red belongs to the top left and, as part of white, to the bottom right: the two
            // quadrants where left and top agree. Green covers the right half and blue the lower
            // half, so the bottom right gets all three.
            const std::uint8_t r = (left == top) ? 255 : 0;
            const std::uint8_t g = !left ? 255 : 0;
            const std::uint8_t b = !top ? 255 : 0;
            image.pixels.insert(image.pixels.end(), {r, g, b, 255});
        }
    }
    return Texture::create(image);
}

class RenderTest : public testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        auto& director = Director::getInstance();
        director.setView(View::create("test", Size(1280, 800)));
        // Design size and view size are equal, which makes one design unit one pixel.
        director.getView()->setDesignResolutionSize(Size(1280, 800), ResolutionPolicy::ExactFit);
        scene_ = Scene::create();
        director.runWithScene(scene_);
        stepFrames(1);
    }

    // Draws the scene and reads the frame back as the screenshot file would hold it.
    Image frame()
    {
        // The same file name serves each call. The returned image holds its own pixels, so an
        // earlier frame stays usable.
        const std::string path = writableDir() + "frame.png";
        EXPECT_TRUE(platform().saveScreenshot(path));
        std::ifstream in(path, std::ios::binary);
        return Image::decode(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
    }

    // Pixel at design coordinates (y up) of a 1280x800 frame.
    static Color4B at(const Image& image, int x, int y)
    {
        // Image rows run downwards: y = 0 is row 799 of 800, and y = 125 is row 674. Nothing
        // checks the range, so x and y must lie within the image.
        const int row = image.height - 1 - y;
        const auto* p = &image.pixels[(static_cast<size_t>(row) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    RefPtr<Scene> scene_;
};

// The position is the layer's lower left corner: it covers x 200 to 300 and y 100 to 150. The
// probe at y = 160 is 10 above it, the one at x = 150 is 50 to the left.
TEST_F(RenderTest, ColourLayerLandsAtItsDesignPositionWithYUp)
{
    auto block = LayerColor::create(Color4B(10, 200, 30), 100, 50);
    block->setPosition(200, 100);
    scene_->addChild(block);
    Image image = frame();
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 800);
    EXPECT_EQ(at(image, 250, 125), Color4B(10, 200, 30));
    EXPECT_EQ(at(image, 250, 160), Color4B(0, 0, 0)); // above it
    EXPECT_EQ(at(image, 150, 125), Color4B(0, 0, 0)); // left of it
}

TEST_F(RenderTest, SpriteShowsItsPictureScaledFlippedAndFaded)
{
    struct Case {
        bool flipX;
        bool flipY;
        Color4B topLeft;
        Color4B bottomRight;
    };
    const Color4B red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    // Flipping in x brings the right-hand colours to the left: green at the top left, blue at the
    // bottom right. Both flips together swap red and white.
    for (const Case& c : {Case{false, false, red, white}, Case{true, false, green, blue},
                          Case{false, true, blue, green}, Case{true, true, white, red}}) {
        // Takes out the sprite of the case before, which would otherwise be drawn in the same
        // place.
        scene_->removeAllChildren();
        auto sprite = Sprite::createWithTexture(quadrantTexture());
        ASSERT_TRUE(sprite);
        // The 4x4 picture becomes 200x200 around (640, 400), with quadrants of 100. Probes 30 off
        // the centre both ways stay clear of the seams between colours.
        sprite->setScale(50);
        sprite->setPosition(640, 400);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene_->addChild(sprite);
        Image image = frame();
        EXPECT_EQ(at(image, 610, 430), c.topLeft) << c.flipX << c.flipY;
        EXPECT_EQ(at(image, 670, 370), c.bottomRight) << c.flipX << c.flipY;
    }

    scene_->removeAllChildren();
    auto parent = Node::create();
    // Set on the parent, so this checks that the fading reaches the sprite's pixels through the
    // tree: 255*128/255 = 128.
    parent->setOpacity(128);
    auto sprite = Sprite::createWithTexture(quadrantTexture());
    sprite->setScale(50);
    sprite->setPosition(640, 400);
    parent->addChild(sprite);
    scene_->addChild(parent);
    Color4B faded = at(frame(), 610, 430);
    EXPECT_NEAR(faded.r, 128, 2); // half of red over black
    EXPECT_EQ(faded.g, 0);
}

TEST_F(RenderTest, SpritesOverTheFramesEdgeShowTheirPartInside)
{
    // What lies wholly off the frame is not drawn; what crosses an edge must still show.
    struct Case {
        float x, y, rotation;
        int seenX, seenY;
    };
    // The first four sit with their centre on an edge, half inside. The turned ones have their
    // centre 90 outside the frame, and a corner reaches about 141 from it, so at the left edge it
    // shows up to about x = 51.
    for (const Case& c : {Case{0, 400, 0, 2, 400}, Case{1280, 400, 0, 1277, 400}, Case{640, 0, 0, 640, 2},
                          Case{640, 800, 0, 640, 797}, Case{-90, 400, 45, 2, 400}, Case{1370, 400, 45, 1277, 400}}) {
        scene_->removeAllChildren();
        auto sprite = Sprite::createWithTexture(quadrantTexture());
        sprite->setScale(50); // 200 x 200 around its position
        sprite->setPosition(c.x, c.y);
        sprite->setRotation(c.rotation);
        auto gone = Sprite::createWithTexture(quadrantTexture());
        gone->setScale(50);
        // Covers x -600 to -400, wholly outside. It shares the frame with the visible sprite, so
        // leaving one out must not affect the other.
        gone->setPosition(-500, 400);
        scene_->addChild(sprite);
        scene_->addChild(gone);
        // No quadrant of the picture is black, so any other colour proves that the sprite was
        // drawn, whichever quadrant is hit.
        EXPECT_NE(at(frame(), c.seenX, c.seenY), Color4B(0, 0, 0)) << c.x << "," << c.y << " turned " << c.rotation;
    }
}

TEST_F(RenderTest, SpriteFromMissingPictureIsEmptyAndLogsOnce)
{
    EXPECT_FALSE(Sprite::create("no/such.png"));
    EXPECT_FALSE(Sprite::create("no/such.png"));
    // Two failed attempts, one log line: a picture that is known to be missing is not reported
    // again.
    EXPECT_EQ(countLogged("no/such.png"), 1);
}

TEST_F(RenderTest, LabelMeasuresItsTextAndDrawsIt)
{
    auto label = Label::createWithTTF("Lane Battle", kSystemFont, 40);
    ASSERT_TRUE(label);
    const Size plain = label->getContentSize();
    EXPECT_GT(plain.width, 150);
    EXPECT_GT(plain.height, 30);

    label->enableOutline(Color4B(0, 0, 0), 3);
    // An outline of 3 adds its width on both sides: 2*3 = 6.
    EXPECT_EQ(label->getContentSize().width, plain.width + 6);
    // The outline stays with the outlined text: the same font plain is as wide as before.
    EXPECT_EQ(Label::createWithTTF("Lane Battle", kSystemFont, 40)->getContentSize().width, plain.width);

    label->setString("");
    // The outline is still on, yet an empty text takes no room at all.
    EXPECT_EQ(label->getContentSize(), Size());

    auto boxed =
        Label::createWithTTF("one two three four five six", kSystemFont, 30, Size(200, 300), TextHAlignment::Center);
    ASSERT_TRUE(boxed);
    // With a box given, the content size is the box and not the extent of the text.
    EXPECT_EQ(boxed->getContentSize(), Size(200, 300));

    label->setString("IIIIIIII");
    label->disableOutline();
    label->setPosition(640, 400);
    scene_->addChild(label);
    Image image = frame();
    int lit = 0;
    // Scans one row through the middle of eight upright letters. Counting bright pixels instead of
    // naming them keeps the test independent of where the font places each stroke; more than 8
    // means over one pixel a letter on average.
    for (int x = 560; x < 720; ++x) {
        lit += at(image, x, 400).r > 128 ? 1 : 0;
    }
    EXPECT_GT(lit, 8);

    // A missing font gives an empty pointer and a log line, not a label without glyphs.
    EXPECT_FALSE(Label::createWithTTF("x", "no/font.ttf", 20));
    EXPECT_TRUE(logged("no/font.ttf"));
}

// A 100x100 white picture.
RefPtr<Texture> whiteTexture()
{
    // White throughout, so a probe depends on the timer's shape and not on the place in the
    // picture.
    Image image{100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255)};
    return Texture::create(image);
}

TEST_F(RenderTest, ProgressTimerShowsTheRightShareOfItsPicture)
{
    struct Probe {
        int x;
        int y;
        bool lit;
    };
    struct Case {
        ProgressTimer::Type type;
        Vec2 midpoint;
        Vec2 rate;
        bool reverse;
        float percent;
        std::vector<Probe> probes; // offsets from the timer's centre
    };
    // The picture is 100x100, so offsets run from -50 to 50. At 30 % the bar ends at -50 + 30 =
    // -20: -25 is lit and -15 is not. Upwards at 50 % it ends at 0. The radial rows pass a zero
    // midpoint and rate, and their shares are still expected about the centre of the picture.
    const Case cases[] = {
        // A bar filling from the left: at 30 % only the left 30 px show.
        {ProgressTimer::Type::Bar, {0, 0.5f}, {1, 0}, false, 30, {{-45, 0, true}, {-25, 0, true}, {-15, 0, false}}},
        // A bar growing upwards from the bottom.
        {ProgressTimer::Type::Bar, {0.5f, 0}, {0, 1}, false, 50, {{0, -40, true}, {0, 10, false}}},
        // A quarter pie clockwise from twelve: the top-right quadrant only.
        {ProgressTimer::Type::Radial, {}, {}, false, 25, {{20, 20, true}, {20, -20, false}, {-20, 20, false}}},
        // The same counter-clockwise: the top-left quadrant.
        {ProgressTimer::Type::Radial, {}, {}, true, 25, {{-20, 20, true}, {20, 20, false}}},
        // Three quarters: everything but the top-left quadrant.
        {ProgressTimer::Type::Radial, {}, {}, false, 75, {{20, -20, true}, {-20, -20, true}, {-20, 20, false}}},
        {ProgressTimer::Type::Radial, {}, {}, false, 0, {{20, 20, false}}},
        {ProgressTimer::Type::Radial, {}, {}, false, 100, {{-20, 20, true}, {20, 20, true}}},
    };
    for (const auto& c : cases) {
        scene_->removeAllChildren();
        auto timer = ProgressTimer::create(Sprite::createWithTexture(whiteTexture()));
        ASSERT_TRUE(timer);
        timer->setType(c.type);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reverse);
        // 0 and 100 are the edge cases, where the pie is empty or whole and there is no cut to
        // draw.
        timer->setPercentage(c.percent);
        timer->setPosition(640, 400);
        scene_->addChild(timer);
        Image image = frame();
        for (const auto& probe : c.probes) {
            // Half brightness in the red channel separates the white picture from the black
            // background.
            EXPECT_EQ(at(image, 640 + probe.x, 400 + probe.y).r > 128, probe.lit)
                << "percent " << c.percent << " probe " << probe.x << "," << probe.y;
        }
    }
}

} // namespace
} // namespace eng
