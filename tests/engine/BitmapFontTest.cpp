/*
 * Checks the bitmap font parser against small fixture files and against the font the game uses. A
 * good file is read field by field, including its pages, glyphs and kerning pairs. A table of
 * faulty files then pairs each one with the text its rejection must log. Loading goes through the
 * Director's file utilities and texture cache, so search paths set by a test apply, and failures
 * show up as a null font plus a log line.
 */
#include "engine/render/BitmapFont.h"

#include "engine/core/Director.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>
#include <string>

namespace eng {
namespace {

class BitmapFontTest : public testing::HeadlessTest {
protected:
    static std::string fixture(const std::string& name) { return fixturesDir() + "/fnt/" + name; }
    // Gives a null pointer when the font is rejected. The reason goes to the log, which is why the
    // tests print or search logLines() after a failure.
    static RefPtr<BitmapFont> load(const std::string& path)
    {
        auto& director = Director::getInstance();
        return BitmapFont::create(path, director.getFileUtils(), director.getTextureCache());
    }
};

TEST_F(BitmapFontTest, ReadsEveryFieldOfAWellFormedFile)
{
    // CRLF line ends, a byte order mark, a tab between fields, pages out of order,
    // a quoted face with spaces, a blank line and a tag from a newer writer.
    auto font = load(fixture("good.fnt"));
    ASSERT_TRUE(font) << (logLines().empty() ? "" : logLines().back());
    EXPECT_EQ(font->face(), "Fixture Sans Bold");
    EXPECT_EQ(font->size(), 20);
    EXPECT_EQ(font->lineHeight(), 24);
    EXPECT_EQ(font->base(), 19);
    EXPECT_EQ(font->scaleW(), 64);
    EXPECT_EQ(font->scaleH(), 32);
    ASSERT_EQ(font->pageCount(), 2);
    // Page names in the file are relative to the font's own folder, so "more/page1.png" resolves
    // below fnt/ and not below the working directory.
    EXPECT_EQ(font->pagePath(0), fixture("page.png"));
    EXPECT_EQ(font->pagePath(1), fixture("more/page1.png"));
    ASSERT_TRUE(font->pageTexture(0));
    ASSERT_TRUE(font->pageTexture(1));
    EXPECT_EQ(font->pageTexture(0)->width(), 64);
    EXPECT_EQ(font->pageTexture(1)->height(), 16);
    // The two pages are numbered 0 and 1. An index past either end gives a null texture or an
    // empty path.
    EXPECT_FALSE(font->pageTexture(2));
    EXPECT_EQ(font->pagePath(-1), "");

    ASSERT_EQ(font->glyphCount(), 4u);
    const BitmapFont::Glyph* a = font->glyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, U'A');
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(a->width, 16);
    EXPECT_EQ(a->height, 20);
    EXPECT_EQ(a->xoffset, -1);
    EXPECT_EQ(a->yoffset, 2);
    EXPECT_EQ(a->xadvance, 14);
    EXPECT_EQ(a->page, 0);
    const BitmapFont::Glyph* v = font->glyph(U'V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 16);
    // A character outside ASCII, looked up by code point. It sits on page 1, so it also proves
    // that glyphs keep their page when the page lines come out of order.
    const BitmapFont::Glyph* euro = font->glyph(U'\u20AC');
    ASSERT_NE(euro, nullptr);
    EXPECT_EQ(euro->page, 1);
    EXPECT_EQ(euro->width, 32);
    EXPECT_EQ(euro->yoffset, 3);
    EXPECT_EQ(font->glyph(U'B'), nullptr);

    EXPECT_EQ(font->kerningCount(), 2u);
    // A kerning pair is ordered: A before V gives -2 while V before A gives -3. A pair that is not
    // listed gives 0.
    EXPECT_EQ(font->kerning(U'A', U'V'), -2);
    EXPECT_EQ(font->kerning(U'V', U'A'), -3);
    EXPECT_EQ(font->kerning(U'A', U'A'), 0);
    // The unknown tag and the odd layout of the file must be accepted silently.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(BitmapFontTest, FindsTheFontThroughTheSearchPathsAndItsPageBesideIt)
{
    Director::getInstance().getFileUtils().addSearchPath(fixturesDir());
    auto font = load("fnt/good.fnt");
    ASSERT_TRUE(font);
    // The font remembers the path it was asked for, while its pages carry the full path found
    // through the search folder.
    EXPECT_EQ(font->path(), "fnt/good.fnt");
    EXPECT_EQ(font->pagePath(0), fixture("page.png"));
}

// One faulty fixture and a piece of the message that its rejection must contain.
struct BrokenFont {
    const char* file;
    const char* reason;
};

// Adds the case parameter while keeping fixture() and load() from the base fixture.
class BrokenFontTest : public BitmapFontTest, public ::testing::WithParamInterface<BrokenFont> {};

TEST_P(BrokenFontTest, IsRejectedWithALineNamingTheFileAndTheFault)
{
    const BrokenFont& c = GetParam();
    std::string path = fixture(c.file);
    EXPECT_FALSE(load(path));
    std::string line;
    for (const auto& l : logLines()) {
        // Keeps the last log line about a bitmap font. If there is none, the line stays empty and
        // both searches below fail.
        if (l.find("bitmap font") != std::string::npos) {
            line = l;
        }
    }
    EXPECT_NE(line.find("\"" + path + "\""), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
}

// Some cases sit just past a limit. 1114112 is 0x110000, one more than the highest code point
// 0x10FFFF. The glyph at x 56 with width 16 ends at 72, beyond its page width of 64.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenFontTest,
    ::testing::Values(BrokenFont{"no_such.fnt", "no such file"}, BrokenFont{"no_common.fnt", "no common line"},
                      BrokenFont{"bad_number.fnt", "line 3: bad number x=\"1a\""},
                      BrokenFont{"empty_number.fnt", "line 1: bad number pages=\"\""},
                      BrokenFont{"char_without_width.fnt", "line 3: char line has no width"},
                      BrokenFont{"char_not_code_point.fnt", "id=1114112 is not a code point"},
                      BrokenFont{"unterminated_quote.fnt", "line 1: unterminated quote in face"},
                      BrokenFont{"too_many_pages.fnt", "pages=100000 is out of range"},
                      BrokenFont{"missing_page_file.fnt", "cannot be loaded"},
                      BrokenFont{"page_outside_folder.fnt", "must be a relative path inside the font's folder"},
                      BrokenFont{"page_absolute.fnt", "must be a relative path inside the font's folder"},
                      BrokenFont{"page_not_listed.fnt", "page 1 has no page line"},
                      BrokenFont{"page_twice.fnt", "line 3: page 0 is listed twice"},
                      BrokenFont{"glyph_on_missing_page.fnt", "char 65 is on page 1, which does not exist"},
                      BrokenFont{"glyph_outside_page.fnt", "char 65 (56,0 16x20) lies outside its 64x32 page"}),
    [](const ::testing::TestParamInfo<BrokenFont>& info) {
        // Test names may not contain a dot, so "no_such.fnt" becomes "no_such".
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(BitmapFontTest, MissingPagePictureIsNamedInTheLog)
{
    std::string path = fixture("missing_page_file.fnt");
    EXPECT_FALSE(load(path));
    EXPECT_TRUE(logged("page 0 \"" + fixture("nothere.png") + "\" cannot be loaded"));
}

// The game's own font: what the generator promises is what the parser reads.
TEST_F(BitmapFontTest, LoadsTheGeneratedOutlinedFont)
{
    auto font = load("ui/fonts/djz.fnt");
    ASSERT_TRUE(font) << (logLines().empty() ? "" : logLines().back());
    EXPECT_EQ(font->face(), "DejaVu Sans");
    EXPECT_EQ(font->size(), 32);
    ASSERT_EQ(font->pageCount(), 1);
    EXPECT_EQ(font->pageTexture(0)->width(), font->scaleW());
    EXPECT_EQ(font->pageTexture(0)->height(), font->scaleH());
    EXPECT_GT(font->base(), 0);
    EXPECT_LT(font->base(), font->lineHeight());

    // The string has 70 characters, but x occurs both among the signs and in the lowercase
    // alphabet. That leaves 69 different glyphs, the exact count expected below.
    const std::u32string promised = U"0123456789+-/:%x. ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const BitmapFont::Glyph* zero = font->glyph(U'0');
    ASSERT_NE(zero, nullptr);
    for (char32_t c : promised) {
        const BitmapFont::Glyph* g = font->glyph(c);
        ASSERT_NE(g, nullptr) << "no glyph for U+" << std::hex << static_cast<unsigned>(c);
        // Fixed cells: one size and one pen/baseline placement for every glyph.
        EXPECT_EQ(g->width, zero->width) << static_cast<char>(c);
        EXPECT_EQ(g->height, zero->height) << static_cast<char>(c);
        EXPECT_EQ(g->xoffset, zero->xoffset) << static_cast<char>(c);
        EXPECT_EQ(g->yoffset, zero->yoffset) << static_cast<char>(c);
        EXPECT_GT(g->xadvance, 0) << static_cast<char>(c);
        // The advance is smaller than the cell, so neighbouring cells overlap when text is laid
        // out.
        EXPECT_LT(g->xadvance, g->width) << static_cast<char>(c);
    }
    EXPECT_EQ(font->glyphCount(), 69u);
    // Proportional: advances come from the font, digits share one width.
    EXPECT_GT(font->glyph(U'W')->xadvance, font->glyph(U'i')->xadvance + 10);
    // Equal digit advances, together with no kerning between zeros, keep a changing number from
    // shifting sideways.
    EXPECT_EQ(font->glyph(U'1')->xadvance, font->glyph(U'8')->xadvance);
    EXPECT_LT(font->kerning(U'A', U'V'), 0);
    EXPECT_EQ(font->kerning(U'0', U'0'), 0);
}

} // namespace
} // namespace eng
