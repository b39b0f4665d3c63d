/*
 * Checks the contents of art, font and sound assets loaded through the engine: digit strips, a
 * bitmap font page, a TrueType face, and MP3 effects and music. The picture tests reduce a
 * rectangle to the bounds of its visible pixels and compare those with the cell or glyph numbers.
 * The sound tests decode no audio: they step from frame header to frame header and turn the frame
 * count into seconds. The digit and sound suites are driven by tables, so a further asset is
 * covered by adding a row.
 */
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Image.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace eng {
namespace {

class GeneratedAssetsTest : public testing::HeadlessTest {
protected:
    static std::optional<std::vector<unsigned char>> bytes(const std::string& path)
    {
        return Director::getInstance().getFileUtils().readBytes(path);
    }
    static Image picture(const std::string& path)
    {
        // A file that cannot be read yields a default Image instead of dereferencing an empty
        // optional, so the caller has to check empty() before it looks at pixels.
        auto data = bytes(path);
        return data ? Image::decode(*data) : Image{};
    }
};

const std::uint8_t* pixel(const Image& image, int x, int y)
{
    // Rows are packed with no padding, four bytes to a pixel, with alpha at index 3. In an image
    // 200 wide, pixel (3, 2) starts at byte (2 * 200 + 3) * 4 = 1612. The cast widens before
    // multiplying, and nothing checks the range, so x and y must lie inside the image.
    return image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 4;
}

// Bounds of the pixels at least `alpha` opaque inside a rectangle; empty when there are none.
struct Ink {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    [[nodiscard]] bool empty() const { return right < left; }
};

// All four bounds are inclusive and in image coordinates, not relative to the rectangle, which
// must lie wholly inside the image.
Ink inkIn(const Image& image, int x0, int y0, int w, int h, int alpha)
{
    // The bounds start inside out, so the first matching pixel sets all four. For x0 = 20 and w =
    // 20, left starts at 40 and right at -1; if nothing matches they stay that way and empty() is
    // true.
    Ink ink{x0 + w, y0 + h, -1, -1};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (pixel(image, x, y)[3] >= alpha) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

struct DigitSheet {
    const char* path;
    int cellWidth;
    int cellHeight;
    bool gold; // gold on a dark edge, or white
};

// The fixture base is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DigitSheetTest : public GeneratedAssetsTest, public ::testing::WithParamInterface<DigitSheet> {};

TEST_P(DigitSheetTest, HasTenCenteredDigitsThatStayInsideTheirCells)
{
    const DigitSheet& sheet = GetParam();
    Image image = picture(sheet.path);
    ASSERT_FALSE(image.empty()) << sheet.path;
    ASSERT_EQ(image.width, 10 * sheet.cellWidth);
    ASSERT_EQ(image.height, sheet.cellHeight);

    // These gather the highest and lowest ink over all ten digits, because a single digit may be
    // shorter than the row.
    int rowTop = sheet.cellHeight;
    int rowBottom = 0;
    for (int cell = 0; cell < 10; ++cell) {
        int x0 = cell * sheet.cellWidth;
        Ink ink = inkIn(image, x0, 0, sheet.cellWidth, sheet.cellHeight, 1);
        ASSERT_FALSE(ink.empty()) << "digit " << cell;
        // A clear border round every digit, so a label never shows part of a neighbour.
        EXPECT_GE(ink.left, x0 + 1) << "digit " << cell;
        EXPECT_LE(ink.right, x0 + sheet.cellWidth - 2) << "digit " << cell;
        EXPECT_GE(ink.top, 1) << "digit " << cell;
        EXPECT_LE(ink.bottom, sheet.cellHeight - 2) << "digit " << cell;
        rowTop = std::min(rowTop, ink.top);
        rowBottom = std::max(rowBottom, ink.bottom);
        if (cell == 0 || cell == 8) { // symmetric shapes: their ink is centred in the cell
            // The + 1 turns inclusive pixel indices into a geometric centre. In a cell 20 wide,
            // ink from 4 to 15 gives (4 + 15 + 1) / 2 = 10, exactly half the cell.
            EXPECT_NEAR((ink.left + ink.right + 1) / 2.0 - x0, sheet.cellWidth / 2.0, 1.5) << "digit " << cell;
        }
    }
    // Vertical centring is judged for the row as a whole. The height check after it uses integer
    // division: cells 30 high need 20 rows of ink, cells 32 high need 21.
    EXPECT_NEAR((rowTop + rowBottom + 1) / 2.0, sheet.cellHeight / 2.0, 1.5);
    // Digits fill most of the cell height: readable at the size the labels use.
    EXPECT_GE(rowBottom - rowTop + 1, sheet.cellHeight * 2 / 3);

    int goldPixels = 0;
    int whitePixels = 0;
    int tintedPixels = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = pixel(image, x, y);
            // Only nearly opaque pixels are classified, so soft edges do not count towards any of
            // the three totals.
            if (p[3] < 250) {
                continue;
            }
            goldPixels += (p[0] > 200 && p[1] > 120 && p[2] < 120) ? 1 : 0;
            whitePixels += (p[0] > 240 && p[1] > 240 && p[2] > 240) ? 1 : 0;
            // Red and blue lying more than 12 apart marks a visible hue; smaller differences still
            // pass as grey.
            tintedPixels += (std::abs(p[0] - p[2]) > 12) ? 1 : 0;
        }
    }
    if (sheet.gold) {
        // At least a tenth of the whole strip must be exceeded: a 200 by 30 sheet needs more than
        // 600 such pixels.
        EXPECT_GT(goldPixels, image.width * image.height / 10);
        EXPECT_EQ(whitePixels, 0);
    } else {
        EXPECT_GT(whitePixels, image.width * image.height / 10);
        EXPECT_EQ(tintedPixels, 0); // neutral, so a tint colours it exactly
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, DigitSheetTest,
                         ::testing::Values(DigitSheet{"img_Number30.png", 20, 30, true},
                                           DigitSheet{"ui/GUI/labelatlasimg.png", 24, 32, false}),
                         [](const ::testing::TestParamInfo<DigitSheet>& info) {
                             // gtest needs a unique name for each parameter. The gold flag tells
                             // these two rows apart, but another row with the same flag would
                             // repeat a name.
                             return info.param.gold ? std::string("Number30") : std::string("LabelAtlas");
                         });

TEST_F(GeneratedAssetsTest, OutlinedFontPageHasInkExactlyWhereItsGlyphsSay)
{
    auto& director = Director::getInstance();
    auto font = BitmapFont::create("ui/fonts/djz.fnt", director.getFileUtils(), director.getTextureCache());
    ASSERT_TRUE(font);
    const Image& page = font->pageTexture(0)->image();
    ASSERT_EQ(page.width, font->scaleW());
    ASSERT_EQ(page.height, font->scaleH());

    const std::u32string chars = U"0123456789+-/:%. ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // One flag for each page pixel, set for the full rectangle of every tested glyph. A glyph on
    // the page but absent from chars would leave its ink uncovered and be counted as stray below.
    std::vector<bool> covered(static_cast<size_t>(page.width) * page.height, false);
    for (char32_t c : chars) {
        const BitmapFont::Glyph& g = *font->glyph(c);
        for (int y = g.y; y < g.y + g.height; ++y) {
            for (int x = g.x; x < g.x + g.width; ++x) {
                covered[static_cast<size_t>(y) * page.width + x] = true;
            }
        }
        Ink ink = inkIn(page, g.x, g.y, g.width, g.height, 1);
        // Works in both directions: the space must have no ink, and every other character must
        // have some.
        EXPECT_EQ(ink.empty(), c == U' ') << static_cast<char>(c);
        if (!ink.empty()) {
            // Not touching the cell's edge: nothing was cut off and nothing bleeds over.
            EXPECT_GT(ink.left, g.x) << static_cast<char>(c);
            EXPECT_LT(ink.right, g.x + g.width - 1) << static_cast<char>(c);
            EXPECT_GT(ink.top, g.y) << static_cast<char>(c);
            EXPECT_LT(ink.bottom, g.y + g.height - 1) << static_cast<char>(c);
        }
    }
    int stray = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            stray += (pixel(page, x, y)[3] > 0 && !covered[static_cast<size_t>(y) * page.width + x]) ? 1 : 0;
        }
    }
    EXPECT_EQ(stray, 0) << "ink outside every glyph rectangle";

    // Laid out with the .fnt's numbers, flat-bottomed capitals sit on the baseline
    // (their outline just below it) and start at the pen.
    for (char32_t c : std::u32string(U"AEHILTZ")) {
        const BitmapFont::Glyph& g = *font->glyph(c);
        // The threshold of 128 measures the solid part of the letter; the faint edge pixels that
        // the border check above counts would shift these bounds.
        Ink ink = inkIn(page, g.x, g.y, g.width, g.height, 128);
        // Converts a page row to a row below the top of the text line. With g.y = 100, ink.bottom
        // = 130 and yoffset = 4 the result is 34, which passes for a base of 32, 33 or 34.
        int bottomBelowLineTop = ink.bottom - g.y + g.yoffset;
        EXPECT_GE(bottomBelowLineTop, font->base()) << static_cast<char>(c);
        EXPECT_LE(bottomBelowLineTop, font->base() + 2) << static_cast<char>(c);
        // The same conversion sideways: zero is the pen position, negative values lie to its left,
        // and xadvance is where the next pen position falls.
        int leftOfPen = ink.left - g.x + g.xoffset;
        int rightOfPen = ink.right - g.x + g.xoffset;
        EXPECT_GE(leftOfPen, -3) << static_cast<char>(c);
        EXPECT_LE(leftOfPen, 4) << static_cast<char>(c);
        EXPECT_LE(rightOfPen, g.xadvance + 1) << static_cast<char>(c);
    }
}

TEST_F(GeneratedAssetsTest, TrueTypeFaceIsInPlace)
{
    auto data = bytes("ui/fonts/msyh.ttf");
    ASSERT_TRUE(data);
    // This must stay an ASSERT ahead of the comparison, which reads four bytes from data->begin()
    // without checking the size itself.
    ASSERT_GT(data->size(), 100000u);
    // The sfnt version 1.0 tag that opens a font file with TrueType outlines.
    const std::array<unsigned char, 4> trueType{0x00, 0x01, 0x00, 0x00};
    EXPECT_TRUE(std::equal(trueType.begin(), trueType.end(), data->begin()));
}

// Walks the MPEG frames of a file: how long it plays, and whether every frame is
// MPEG-2 layer III, 22050 Hz, mono.
struct Mp3Summary {
    bool ok = false;
    double seconds = 0;
    std::string fault;
};

// Stops at the first frame that breaks a rule, leaving ok false, seconds at 0 and the reason in
// fault.
Mp3Summary summarizeMp3(const std::vector<unsigned char>& data)
{
    static constexpr std::array<int, 15> kbps{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    Mp3Summary summary;
    size_t at = 0;
    if (data.size() >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
        // An ID3v2 size holds seven bits in each byte and leaves out the ten-byte header. Size
        // bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the first frame is expected at 267.
        at = 10 + ((size_t{data[6]} << 21) | (size_t{data[7]} << 14) | (size_t{data[8]} << 7) | data[9]);
    }
    long frames = 0;
    while (at + 4 <= data.size()) {
        if (data[at] == 'T' && at + 3 <= data.size() && data[at + 1] == 'A' && data[at + 2] == 'G') {
            break; // ID3v1 trailer
        }
        const unsigned char* h = &data[at];
        // A frame header opens with eleven set bits: the whole first byte and the top three bits
        // of the second.
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
            summary.fault = "lost frame sync at byte " + std::to_string(at);
            return summary;
        }
        int version = (h[1] >> 3) & 3;
        int layer = (h[1] >> 1) & 3;
        int bitrateIndex = h[2] >> 4;
        int rateIndex = (h[2] >> 2) & 3;
        int channelMode = h[3] >> 6;
        // These are raw field codes: version 2 is MPEG-2, layer 1 is Layer III, rate 0 is 22050 Hz
        // for that version, and mode 3 is mono. Bitrate 0 means free format, which gives no length
        // to step by, and 15 is invalid and would index past the end of kbps.
        if (version != 2 || layer != 1 || rateIndex != 0 || channelMode != 3 || bitrateIndex == 0 ||
            bitrateIndex == 15) {
            summary.fault = "frame " + std::to_string(frames) + " is not MPEG-2 layer III 22050 Hz mono";
            return summary;
        }
        // Frame length is 576 samples / 8 bits * bitrate / sample rate, rounded down, plus the
        // padding bit. At 32 kbps that is 104 bytes, or 105 with padding. The lowest accepted rate
        // still gives 26, so the walk moves forward each time.
        at += static_cast<size_t>(72000 * kbps[static_cast<size_t>(bitrateIndex)] / 22050 + ((h[2] >> 1) & 1));
        ++frames;
    }
    summary.ok = frames > 0;
    // Each frame holds 576 samples whatever its bitrate, so the count alone gives the time: 766
    // frames last about 20.01 seconds.
    summary.seconds = static_cast<double>(frames) * 576 / 22050;
    if (!summary.ok) {
        summary.fault = "no frames";
    }
    return summary;
}

struct Sound {
    const char* path;
    double minSeconds;
    double maxSeconds;
};

class GeneratedSoundTest : public GeneratedAssetsTest, public ::testing::WithParamInterface<Sound> {};

TEST_P(GeneratedSoundTest, IsAMonoMp3OfTheRightLength)
{
    const Sound& sound = GetParam();
    auto data = bytes(sound.path);
    ASSERT_TRUE(data) << sound.path;
    ASSERT_FALSE(data->empty());
    Mp3Summary mp3 = summarizeMp3(*data);
    ASSERT_TRUE(mp3.ok) << sound.path << ": " << mp3.fault;
    EXPECT_GE(mp3.seconds, sound.minSeconds) << sound.path;
    EXPECT_LE(mp3.seconds, sound.maxSeconds) << sound.path;
}

// Seconds, shared by the four long tracks in the table: login, city, fight and bg.
constexpr double kMusicMin = 18;
constexpr double kMusicMax = 24;

INSTANTIATE_TEST_SUITE_P(
    Generated, GeneratedSoundTest,
    ::testing::Values(Sound{"music/login.mp3", kMusicMin, kMusicMax}, Sound{"music/city.mp3", kMusicMin, kMusicMax},
                      Sound{"music/fight.mp3", kMusicMin, kMusicMax}, Sound{"music/UI_Click_Down.mp3", 0.02, 0.3},
                      Sound{"music/UI_Click_Up.mp3", 0.02, 0.3}, Sound{"music/sold_attack_1.mp3", 0.1, 1.5},
                      Sound{"music/sold_attack_2.mp3", 0.1, 1.5}, Sound{"music/sold_attack_3.mp3", 0.1, 1.5},
                      Sound{"music/sold_attack_4.mp3", 0.1, 1.5}, Sound{"music/sold_dead.mp3", 0.1, 1.5},
                      Sound{"music/hero_skill.mp3", 0.3, 3}, Sound{"music/wall_hit.mp3", 0.1, 1.5},
                      Sound{"music/win.mp3", 0.8, 4}, Sound{"music/lose.mp3", 0.8, 4},
                      Sound{"music/deploy.mp3", 0.1, 1.5}, Sound{"music/coin.mp3", 0.1, 1.5},
                      Sound{"music/warning.mp3", 0.8, 4}, Sound{"music/bg.mp3", kMusicMin, kMusicMax},
                      Sound{"music/soldcfg.mp3", 0.1, 1.5}, Sound{"music/UI_Error.mp3", 0.1, 1.5},
                      Sound{"music/skill_1.mp3", 0.5, 2.5}, Sound{"music/skill_2.mp3", 0.5, 2.5},
                      Sound{"music/skill_3.mp3", 0.5, 2.5}, Sound{"music/skill_4.mp3", 0.5, 2.5},
                      Sound{"music/skill_5.mp3", 0.5, 2.5}),
    [](const ::testing::TestParamInfo<Sound>& info) {
        // Test names may not contain slashes or dots, so "music/UI_Click_Down.mp3" becomes
        // "UI_Click_Down". Files that differ only in folder or extension would clash.
        std::string name = info.param.path;
        name = name.substr(name.find('/') + 1);
        return name.substr(0, name.find('.'));
    });

} // namespace
} // namespace eng
