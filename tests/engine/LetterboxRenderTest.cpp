/*
 * Renders scenes into frames of several sizes, reads the screenshots back and examines single
 * pixels. Each test calls show() to install a view and a fresh scene, adds its own nodes, then
 * calls frame() for the picture. The clear colour acts as a marker: it must survive in the
 * letterbox bars and must not appear where the map should cover.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "tests/support/HeadlessTest.h"

#include <fstream>
#include <iterator>

namespace eng {
namespace {

// Opaque magenta, compared exactly, so nothing a test draws may use this colour.
constexpr Color4B kClear{255, 0, 255, 255};

// Frames of other shapes and sizes than the design's, drawn and read back.
class LetterboxRender : public testing::HeadlessTest {
protected:
    // May be called repeatedly within a test; each call replaces the view and scene_, so nodes
    // have to be added afterwards.
    void show(Size frame)
    {
        auto& director = Director::getInstance();
        director.setView(View::create("test", frame));
        director.getView()->setDesignResolutionSize(Size(1280, 800), ResolutionPolicy::ShowAll);
        director.setClearColor(kClear);
        scene_ = Scene::create();
        director.runWithScene(scene_);
        stepFrames(1);
    }
    Image frame()
    {
        const std::string path = writableDir() + "frame.png";
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function returning void. The tests change the scene without stepping a frame first, so
        // they rely on the screenshot showing its current state.
        EXPECT_TRUE(platform().saveScreenshot(path));
        std::ifstream in(path, std::ios::binary);
        return Image::decode(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
    }
    // Frame pixels, top-left origin.
    static Color4B at(const Image& image, int x, int y)
    {
        const auto* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    RefPtr<Scene> scene_;
};

TEST_F(LetterboxRender, TheBarsStayClearWhateverIsDrawnPastTheEdges)
{
    // 16:9 has bars left and right, 4:3 above and below.
    struct Case {
        Size frame;
        Vec2 inBar;
        Vec2 inPicture;
    };
    // ShowAll takes the smaller scale. For 1920x1080 that is 1080 / 800 = 1.35, a picture 1728
    // wide with bars of 96, so x = 40 is in a bar and x = 100 is not. For 1024x768 it is 0.8, with
    // bars of 64 above and below.
    const Case cases[] = {{{1920, 1080}, {40, 540}, {100, 540}}, {{1024, 768}, {512, 30}, {512, 70}}};
    for (const Case& c : cases) {
        show(c.frame);
        auto wide = LayerColor::create(Color4B(20, 160, 40), 4000, 3000);
        // The layer spans -1000 to 3000 by -1000 to 2000, well past the 1280x800 design on every
        // side, so without clipping it would paint over the bars.
        wide->setPosition(-1000, -1000);
        scene_->addChild(wide);
        Image image = frame();
        ASSERT_EQ(image.width, static_cast<int>(c.frame.width));
        EXPECT_EQ(at(image, static_cast<int>(c.inBar.x), static_cast<int>(c.inBar.y)), kClear);
        EXPECT_EQ(at(image, static_cast<int>(c.inPicture.x), static_cast<int>(c.inPicture.y)), Color4B(20, 160, 40));
    }
}

TEST_F(LetterboxRender, TheLaneMapShowsNoSeamAtAnyScrollOrScale)
{
    // The scales are 1.35, 0.78125 and 0.96, so tile edges often fall between frame pixels.
    for (Size size : {Size(1920, 1080), Size(1000, 625), Size(1366, 768)}) {
        show(size);
        auto map = TMXTiledMap::create("map/T1.tmx");
        ASSERT_TRUE(map);
        scene_->addChild(map);
        const Vec2 origin = Director::getInstance().getView()->frameToDesign({0, 0});
        for (float x : {0.0f, -0.5f, -17.25f, -333.7f, -1001.9f, -2319.33f}) {
            map->setPosition(x, 0);
            Image image = frame();
            // Every frame pixel over the map's opaque rows (below the forest's tree tops) is painted.
            int holes = 0;
            for (int fy = 0; fy < image.height; ++fy) {
                for (int fx = 0; fx < image.width; ++fx) {
                    // Adding 0.5 samples the centre of the pixel, not its corner.
                    const Vec2 d = Director::getInstance().getView()->frameToDesign(
                        {static_cast<float>(fx) + 0.5f, static_cast<float>(fy) + 0.5f});
                    // Skips the bars, which map outside the design area, and a one-unit margin
                    // where edge pixels may be only partly covered.
                    if (d.x < 1 || d.x > 1279 || d.y < 1 || d.y > 560) {
                        continue;
                    }
                    holes += at(image, fx, fy) == kClear ? 1 : 0;
                }
            }
            EXPECT_EQ(holes, 0) << size.width << "x" << size.height << " at x " << x << " (origin " << origin.x << ")";
        }
    }
}

} // namespace
} // namespace eng
