/*
 * Reads widget trees from JSON, both from fixture files and from text inside the tests, and checks
 * the widgets or the refusal that results. One large layout covers the kinds and their properties.
 * The tables of faulty input share a helper that expects no tree and a single logged reason, so
 * the log has to be emptied before each case. Faults in the document refuse the whole tree,
 * whereas a missing picture is only logged.
 */
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "tests/engine/ui/UiTest.h"

namespace eng::testing {
namespace {

class LayoutReaderTest : public UiTest {
protected:
    // The tree must not come, and exactly one "layout:" line must say why.
    void expectRefused(const RefPtr<Widget>& tree, const std::string& message)
    {
        EXPECT_FALSE(tree);
        // Counts whatever has been logged since the last clear, so a test that checks several
        // trees must call clearLog before each load. The whole log is printed on failure.
        EXPECT_EQ(countLogged("layout: "), 1) << ::testing::PrintToString(logLines());
        EXPECT_TRUE(logged(message)) << ::testing::PrintToString(logLines());
    }
};

// Loads one layout holding many kinds of widget and compares what was set through the getters.
// Each widget is looked up by name and checked for null before use.
TEST_F(LayoutReaderTest, ReadsEveryKindWithItsProperties)
{
    auto root = LayoutReader::load("layouts/every_kind.json");
    ASSERT_TRUE(root);
    // A layout without faults must load without any message about the layout or its textures.
    EXPECT_EQ(countLogged("layout"), 0) << ::testing::PrintToString(logLines());
    EXPECT_EQ(countLogged("texture"), 0) << ::testing::PrintToString(logLines());

    // load returns a plain Widget pointer, and the background getters below need the Layout type.
    auto* panel = dynamic_cast<Layout*>(root.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(1280, 800));
    EXPECT_EQ(panel->getBackGroundColorType(), Layout::BackGroundColorType::Solid);
    EXPECT_EQ(panel->getBackGroundColor(), (Color3B{20, 30, 40}));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 200);

    auto* button = findWidget<Button>(root.get(), "btn_start");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 11);
    EXPECT_EQ(button->getLocalZOrder(), 5);
    EXPECT_EQ(button->getPosition(), Vec2(640, 100));
    EXPECT_EQ(button->getContentSize(), Size(80, 40));
    EXPECT_EQ(button->getPressedFile(), "ui/button_pressed.png");
    EXPECT_EQ(button->getDisabledFile(), "ui/button_disabled.png");
    EXPECT_EQ(button->getTitleText(), "Start");
    ASSERT_NE(button->getTitleLabel(), nullptr);
    EXPECT_EQ(button->getTitleColor(), (Color3B{255, 240, 0}));
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 18);
    EXPECT_TRUE(button->isPressedActionEnabled());
    EXPECT_TRUE(button->isTouchEnabled());

    auto* icon = findWidget<ImageView>(root.get(), "img_icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), Size(32, 32));
    EXPECT_FLOAT_EQ(icon->getScaleX(), 2);
    EXPECT_FLOAT_EQ(icon->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(icon->getRotation(), 30);
    EXPECT_EQ(icon->getOpacity(), 128);
    EXPECT_EQ(icon->getColor(), (Color3B{255, 0, 0}));
    auto* stretched = findWidget<ImageView>(root.get(), "img_stretched");
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->getContentSize(), Size(64, 16));
    EXPECT_EQ(stretched->getAnchorPoint(), Vec2(0, 0));
    // An invisible widget is still part of the tree and found by name.
    EXPECT_FALSE(stretched->isVisible());

    auto* title = findWidget<Text>(root.get(), "lbl_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Lane Battle");
    EXPECT_EQ(title->getContentSize(), Size(300, 60));
    EXPECT_EQ(title->getTextHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(title->getTextVerticalAlignment(), TextVAlignment::Center);
    EXPECT_EQ(title->getTextColor(), Color4B(250, 250, 210, 255));
    EXPECT_EQ(title->getOutlineWidth(), 1);
    ASSERT_NE(title->getLabel(), nullptr);

    auto* name = findWidget<TextField>(root.get(), "TextField_name");
    ASSERT_NE(name, nullptr);
    // This text has nine characters while the limit is eight, so the limit does not cut what is
    // shown here.
    EXPECT_EQ(name->getDisplayedText(), "your name");
    EXPECT_EQ(name->getMaxLength(), 8u);
    EXPECT_EQ(name->getContentSize(), Size(300, 40));
    auto* pass = findWidget<TextField>(root.get(), "TextField_pass");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getString(), "secret");
    // The real string is kept, and the display shows one mark for each of its six characters.
    EXPECT_EQ(pass->getDisplayedText(), "######");

    auto* atlas = findWidget<TextAtlas>(root.get(), "atlas_gold");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getString(), "12:30");
    // Only the four digits take up room, at 10 px each.
    EXPECT_EQ(atlas->getContentSize(), Size(40, 16)); // ':' is not in the map

    auto* bar = findWidget<LoadingBar>(root.get(), "LoadingBar_458");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RightToLeft);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));

    auto* slider = findWidget<Slider>(root.get(), "Slider_golds");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 30);
    EXPECT_EQ(slider->getThumbFile(), "ui/thumb.png");

    auto* box = findWidget<CheckBox>(root.get(), "CheckBox_golds");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    // Selection and enabled state are independent: this box is ticked and disabled.
    EXPECT_FALSE(box->isEnabled());

    auto* scroll = findWidget<ScrollView>(root.get(), "ScrollView_sold");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::Horizontal);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(1200, 200));
    EXPECT_TRUE(scroll->isBounceEnabled());
    EXPECT_FALSE(scroll->isInertiaScrollEnabled());
    EXPECT_TRUE(scroll->isClippingEnabled());
    // Children listed under a scroll view end up in its inner container, not directly under the
    // view, so they move with the scrolled content.
    EXPECT_EQ(Widget::seekWidgetByName(root.get(), "sold_0")->getParent(), scroll->getInnerContainer());

    auto* list = findWidget<ListView>(root.get(), "ListView_43");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "reward_1");
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 150);
    EXPECT_EQ(list->getGravity(), ListView::Gravity::CenterVertical);
    // The number is pinned as well as the name, so renumbering the enum fails here.
    EXPECT_EQ(static_cast<int>(list->getGravity()), 5);
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 100)); // 32 + 150 + 40 fits in the view
    // The second item starts after the first one's 32 px width and the 150 px margin.
    EXPECT_FLOAT_EQ(list->getItem(1)->getBoundingBox().origin.x, 32 + 150);
    // Centred vertically: a 40 px high item in the 100 px container leaves 30 px on either side.
    EXPECT_FLOAT_EQ(list->getItem(1)->getBoundingBox().origin.y, 30);

    auto* pages = findWidget<PageView>(root.get(), "XG_PageView");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getPages().size(), 2u);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getForwardSwipeLimit(), 7);
    EXPECT_FALSE(pages->isClippingEnabled());
    auto* marker = Widget::seekWidgetByName(root.get(), "marker");
    ASSERT_NE(marker, nullptr);
    // The marker hangs under the second page, so pages keep the children given to them in the
    // file.
    EXPECT_EQ(marker->getParent(), pages->getPage(1));
    EXPECT_TRUE(marker->isTouchEnabled());
    EXPECT_FALSE(marker->isBright());
    EXPECT_FALSE(marker->isSwallowTouches());
}

TEST_F(LayoutReaderTest, FaultyFilesYieldNoTreeAndOneLineSayingWhy)
{
    struct Case {
        const char* path;
        const char* message;
    };
    // The expected text includes the path, and for bad JSON also the place in the file, so a
    // layout can be corrected from the log line alone.
    const Case cases[] = {
        {"layouts/missing.json", "layout: layouts/missing.json: cannot read the file"},
        {"layouts/broken.json",
         "layout: layouts/broken.json: bad JSON: Line 5, Column 5 Missing ',' or '}' in object declaration"},
        {"layouts/unknown_kind.json", "layout: layouts/unknown_kind.json: widget \"foo\": unknown kind \"Buton\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        clearLog();
        expectRefused(LayoutReader::load(c.path), c.message);
    }
}

// Feeds small documents with one kind of fault each to the reader and checks the wording of the
// refusal, from single properties up to top-level entries and actions.
TEST_F(LayoutReaderTest, BadPropertiesAreNamedWithTheirWidget)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // A widget is named in the message if it has a name, otherwise it is located by its path, such
    // as root.children[1]. Misspelt entries like "positon" are refused rather than skipped. A
    // repeated key and a number too large for a double, 1e400, already fail as bad JSON. A
    // document with "roots" also lacks "root", but only the unknown entry is reported. In actions,
    // key times may not run backwards, so 1 followed by 0.5 fails, and no key may lie past a given
    // duration.
    const Case cases[] = {
        {R"({"root": {"kind": "Widget", "name": "foo", "position": "10,20"}})",
         R"(widget "foo": "position" must be [x, y] with two numbers)"},
        {R"({"root": {"kind": "Widget", "name": "foo", "positon": [1, 2]}})",
         R"(widget "foo": unknown property "positon" for a Widget)"},
        {R"({"root": {"kind": "ImageView", "name": "foo", "normal": "x.png"}})",
         R"(widget "foo": unknown property "normal" for a ImageView)"},
        {R"({"root": {"kind": "Widget", "opacity": 300}})",
         R"(widget at root: "opacity" must be a whole number from 0 to 255)"},
        {R"({"root": {"kind": "Widget", "tag": 1.5}})", R"("tag" must be a whole number)"},
        {R"({"root": {"kind": "Widget", "visible": 1}})", R"("visible" must be true or false)"},
        {R"({"root": {"kind": "Widget", "color": [255, 0]}})", R"("color" must be [r, g, b])"},
        {R"({"root": {"kind": "Widget", "size": [-1, 5]}})", R"("size" must be [width, height])"},
        {R"({"root": {"kind": "Widget", "rotation": "90"}})", R"("rotation" must be a number)"},
        {R"({"root": {"kind": "Widget", "rotation": 1e400}})", R"(bad JSON)"},
        {R"({"root": {"kind": "Layout", "children": [{"kind": "Widget"}, {"kind": 3}]}})",
         R"(widget at root.children[1]: "kind" must be a string)"},
        {R"({"root": {"kind": "Layout", "children": {"kind": "Widget"}}})", R"("children" must be an array)"},
        {R"({"root": {"name": "foo"}})", R"(widget "foo": has no "kind")"},
        {R"({"root": {"kind": "LoadingBar", "percent": 101}})", R"("percent" must be a number from 0 to 100)"},
        {R"({"root": {"kind": "ListView", "gravity": "middle"}})", R"("gravity" must be one of "left")"},
        {R"({"root": {"kind": "ListView", "direction": "both"}})", R"("direction" must be one of)"},
        {R"({"root": {"kind": "TextAtlas", "charMap": "ui/digits.png", "itemWidth": 10}})",
         R"(a TextAtlas needs "charMap", "itemWidth" and "itemHeight")"},
        {R"({"root": {"kind": "TextAtlas", "charMap": "a.png", "itemWidth": 1, "itemHeight": 1, "startChar": "01"}})",
         R"("startChar" must be a string of one ASCII character)"},
        {R"({"root": {"kind": "PageView", "children": [{"kind": "Button", "name": "b"}]}})",
         R"(widget "b": a page view holds only panels)"},
        {R"({"root": {"kind": "Widget"}, "extra": 1})", R"(unknown top-level entry "extra")"},
        {R"({"version": 2, "root": {"kind": "Widget"}})", R"("version" must be a whole number from 1 to 1)"},
        {R"({"roots": {}})", R"(unknown top-level entry "roots")"},
        {R"({})", R"(no "root" widget)"},
        {R"([1, 2])", R"(the document must be a JSON object)"},
        {R"({"root": [1]})", R"(widget at root: must be a JSON object)"},
        {R"({"root": {"kind": "Widget", "kind": "Layout"}})", R"(bad JSON)"},
        {R"({"root": {"kind": "Widget", "name": "a"}, "actions": [{"name": "go", "tracks": [{"widget": "b", "keys": [{"t": 0}]}]}]})",
         R"(action "go": track 0: no widget named "b" in the layout)"},
        {R"({"root": {"kind": "Widget", "name": "a"}, "actions": [{"name": "go", "tracks": [{"widget": "a", "keys": [{"t": 1}, {"t": 0.5}]}]}]})",
         R"(action "go": track 0 ("a") key 1: is earlier than the key before it)"},
        {R"({"root": {"kind": "Widget", "name": "a"}, "actions": [{"name": "go", "duration": 0.5, "tracks": [{"widget": "a", "keys": [{"t": 1}]}]}]})",
         R"(action "go": a key at 1 s is past the duration 0.5 s)"},
        {R"({"root": {"kind": "Widget", "name": "a"}, "actions": [{"name": "go", "tracks": [{"widget": "a", "keys": [{"t": 0, "alpha": 1}]}]}]})",
         R"(key 0: unknown entry "alpha")"},
        {R"({"root": {"kind": "Widget", "name": "a"}, "actions": [{"name": "go", "tracks": []}, {"name": "go", "tracks": []}]})",
         R"(action "go": is defined twice)"},
        {R"({"root": {"kind": "Widget", "name": "a"}, "actions": [{"tracks": []}]})",
         R"(action at actions[0]: has no "name")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        clearLog();
        // The second argument is only a label for text that comes from no file; the check below
        // makes sure that messages carry it.
        expectRefused(LayoutReader::loadFromString(c.json, "ui/inline.json"), c.message);
        EXPECT_TRUE(logged("layout: ui/inline.json: "));
    }
}

TEST_F(LayoutReaderTest, DeepNestingIsRefusedWithoutCrashing)
{
    // The brackets balance, so the text is well formed and its depth of 5000 is what gets it
    // refused. A parser that recursed without a limit could run out of stack here.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    expectRefused(LayoutReader::loadFromString(deep, "deep.json"), "layout: deep.json: bad JSON");
}

// A picture that cannot be found does not refuse the layout: the widget is built, the file is
// named in the log, and no "layout: " line appears.
TEST_F(LayoutReaderTest, MissingPicturesAreLoggedButTheTreeIsBuilt)
{
    auto root =
        LayoutReader::loadFromString(R"({"root": {"kind": "ImageView", "image": "ui/nothing.png"}})", "ui/inline.json");
    ASSERT_TRUE(root);
    EXPECT_EQ(countLogged("layout: "), 0);
    EXPECT_TRUE(logged("ui/nothing.png"));
    // With no picture and no size in the JSON, the widget keeps the default size.
    EXPECT_EQ(root->getContentSize(), Size());
}

} // namespace
} // namespace eng::testing
