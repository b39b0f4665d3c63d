/*
 * Checks a bitmap-font text widget at three levels: the size it computes for a string, the
 * rectangles it hands to the renderer, and how it is built from a layout description. The fixture
 * puts the font folder on the search path after the base set-up, so the tests can name "good.fnt"
 * without a folder. A font that cannot be found is logged and leaves an empty widget, not a null
 * one.
 */
#include "engine/ui/TextBMFont.h"
#include "engine/ui/LayoutReader.h"
#include "tests/engine/ui/UiTest.h"

namespace eng {
namespace {

class TextBMFontTest : public testing::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Director::getInstance().getFileUtils().addSearchPath(fixturesDir() + "/fnt", true);
    }
};

TEST_F(TextBMFontTest, LaysOutGlyphsWithAdvancesKerningAndLines)
{
    struct Case {
        std::string text;
        Size size;
    };
    // The fixture font: A advances 14 (drawn from -1 to 15), V 13 (16 wide), kerning A-V -2;
    // lines are 24 high.
    const Case cases[] = {
        {"A", {15, 24}},     {"AV", {28, 24}}, // V starts at 14 - 2
        {"A?", {15, 24}},                      // no glyph: skipped
        {"A\nAV", {28, 48}},                   // the widest line, two lines high
        {"", {0, 0}},
    };
    for (const auto& c : cases) {
        auto text = TextBMFont::create(c.text, "good.fnt");
        ASSERT_TRUE(text);
        // The width is the right edge of the drawn glyphs, not the sum of the advances: "A" ends
        // at 15 though it advances 14, and in "AV" the V starts at 12 and is 16 wide, giving 28.
        EXPECT_EQ(text->getContentSize(), c.size) << c.text;
    }
}

TEST_F(TextBMFontTest, DrawsEachGlyphFromItsPageRectangle)
{
    auto text = TextBMFont::create("AV", "good.fnt");
    ASSERT_TRUE(text && text->getFont());
    text->setAnchorPoint({0, 0});
    show(text);
    testing::RecordingRenderer renderer;
    renderer.beginFrame({});
    text->visit(renderer, AffineTransform::identity(), 255, Color3B::white());
    ASSERT_EQ(renderer.draws.size(), 2u);
    // V's rectangle is x 16..32 of the 64 px page, drawn at x 12..28, y 2..22.
    const auto& v = renderer.draws[1].vertices;
    // Corners 0 and 2 are the bottom-left and top-right ones, so these two are enough to fix the
    // whole rectangle.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].position.x, 12);
    EXPECT_FLOAT_EQ(v[0].position.y, 2);
    EXPECT_FLOAT_EQ(v[2].position.x, 28);
    EXPECT_FLOAT_EQ(v[2].position.y, 22);
    EXPECT_FLOAT_EQ(v[0].uv.x, 16.0f / 64);
    EXPECT_FLOAT_EQ(v[2].uv.x, 32.0f / 64);
}

TEST_F(TextBMFontTest, LayoutFilesBuildItAndAMissingFontLeavesItEmpty)
{
    auto tree = LayoutReader::loadFromString(
        R"({"root": {"kind": "TextBMFont", "name": "score", "fntFile": "good.fnt", "text": "VA"}})", "score.json");
    ASSERT_TRUE(tree);
    auto* score = dynamic_cast<TextBMFont*>(tree.get());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "VA");
    // Leaving out the font entry fails the whole load, unlike naming a font file that does not
    // exist, which still gives a widget.
    EXPECT_FALSE(LayoutReader::loadFromString(R"({"root": {"kind": "TextBMFont", "text": "x"}})", "bad.json"));
    EXPECT_TRUE(logged("a TextBMFont needs \"fntFile\""));

    auto orphan = TextBMFont::create("AV", "no/such.fnt");
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->getContentSize(), Size());
    EXPECT_TRUE(logged("no/such.fnt"));
}

} // namespace
} // namespace eng
