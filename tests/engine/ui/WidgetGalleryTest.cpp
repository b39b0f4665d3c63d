/*
 * Runs the widget gallery as a complete scene in place of the fixture's empty one. It looks up the
 * gallery's widgets by type and name, drags the slider to see that the loading bar and the counter
 * follow, and taps the button. Last, it saves a screenshot, decodes it again and checks the log
 * for texture and font messages.
 */
#include "engine/ui/WidgetGallery.h"
#include "engine/core/View.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "tests/engine/ui/UiTest.h"

#include <cstdlib>

namespace eng::testing {
namespace {

using WidgetGalleryTest = UiTest;

TEST_F(WidgetGalleryTest, ShowsEveryKindAndTheyRespond)
{
    Director::getInstance().setView(View::create("gallery", {1280, 800}));
    Director::getInstance().runWithScene(WidgetGallery::createScene(kFont));
    stepFrames(2);
    Scene* gallery = Director::getInstance().getRunningScene();
    ASSERT_NE(findWidget<Button>(gallery, "gallery_button"), nullptr);
    ASSERT_NE(findWidget<CheckBox>(gallery, "gallery_check"), nullptr);
    ASSERT_NE(findWidget<TextField>(gallery, "gallery_field"), nullptr);
    ASSERT_NE(findWidget<ScrollView>(gallery, "gallery_scroll"), nullptr);
    ASSERT_NE(findWidget<ListView>(gallery, "gallery_list"), nullptr);
    ASSERT_NE(findWidget<PageView>(gallery, "gallery_pages"), nullptr);
    auto* slider = findWidget<Slider>(gallery, "gallery_slider");
    auto* atlas = findWidget<TextAtlas>(gallery, "gallery_atlas");
    auto* loading = findWidget<LoadingBar>(gallery, "gallery_loading");
    // Stop here if one is missing, because all three are dereferenced below.
    ASSERT_TRUE(slider && atlas && loading);

    // The slider drives the bar and the counter.
    const Vec2 start = slider->convertToWorldSpace({0, 10});
    drag(start, start + Vec2(225, 0), 5);
    EXPECT_EQ(slider->getPercent(), 75);
    EXPECT_FLOAT_EQ(loading->getPercent(), 75);
    EXPECT_EQ(atlas->getString(), "75");

    EXPECT_TRUE(tapNode("gallery_button"));
    const std::string shot = writableDir() + "gallery.png";
    ASSERT_TRUE(platform().saveScreenshot(shot));
    auto bytes = Director::getInstance().getFileUtils().readBytes(shot);
    ASSERT_TRUE(bytes);
    const Image image = Image::decode(*bytes);
    EXPECT_FALSE(image.empty());
    // Set this variable to a file path to keep a copy of the picture; unset or empty, nothing more
    // is written.
    if (const char* keep = std::getenv("LB_GALLERY_SHOT"); keep && *keep) {
        image.savePng(keep); // to look at it
    }
    // Checked last, so that messages logged while building, dragging and drawing are all counted.
    EXPECT_EQ(countLogged("texture"), 0);
    EXPECT_EQ(countLogged("font"), 0);
}

} // namespace
} // namespace eng::testing
