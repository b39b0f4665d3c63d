/*
 * Checks that the game's pictures exist, decode, have their exact size and contain a real drawing.
 * Each table entry names a picture, its size and whether it must cover the screen or leave its
 * corners clear. The test decodes the file, gathers pixel statistics in one pass and compares them
 * with loose thresholds, so art can be redrawn without touching the test. Pressed buttons are also
 * compared with their normal picture.
 */
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
namespace {

// How a picture meets what is behind it on screen.
enum class Backing {
    Opaque,      // a full-screen background: every pixel covered
    Transparent, // a button, icon or panel: drawn on nothing, its corners clear
};

// The expected properties of one picture. The size must match to the pixel.
struct Picture {
    const char* path;
    int width;
    int height;
    Backing backing;
};

// Names the picture in a failure instead of dumping its bytes.
void PrintTo(const Picture& picture, std::ostream* os)
{
    *os << picture.path;
}

// Minimum values start at the top of the range and maximum values at the bottom, so the first
// pixel counted replaces them. With no opaque pixel, brightest minus darkest is -255 and the
// contrast check fails as it should.
struct Census {
    long opaque = 0;
    int minAlpha = 255;
    int darkest = 255; // luma of the opaque pixels
    int brightest = 0;
    double meanLuma = 0;
};

// The integer weights add up to 1000, so white stays 255 and the result fits the 0 to 255 range.
// Pure red gives 255 * 299 / 1000 = 76.
int luma(const std::uint8_t* p)
{
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
}

Census census(const Image& image)
{
    Census c;
    long long lumaSum = 0;
    // Pixels are four bytes each with alpha last. Testing i + 3 keeps the loop from reading past
    // the end of the buffer and makes it skip an empty one.
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const std::uint8_t* p = &image.pixels[i];
        c.minAlpha = std::min<int>(c.minAlpha, p[3]);
        // Brightness is taken from solid pixels alone, so soft edges do not shift the mean or the
        // extremes.
        if (p[3] == 255) {
            ++c.opaque;
            int l = luma(p);
            lumaSum += l;
            c.darkest = std::min(c.darkest, l);
            c.brightest = std::max(c.brightest, l);
        }
    }
    // A picture without solid pixels gets a mean of 0 instead of a division by zero.
    c.meanLuma = c.opaque ? static_cast<double>(lumaSum) / static_cast<double>(c.opaque) : 0;
    return c;
}

// The coordinates must lie inside the picture, as nothing checks them here. In a picture 48 wide,
// pixel (47, 0) has its alpha at byte 47 * 4 + 3 = 191.
std::uint8_t alphaAt(const Image& image, int x, int y)
{
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

class CityArtTest : public testing::HeadlessTest, public ::testing::WithParamInterface<Picture> {
protected:
    static Image load(const std::string& path)
    {
        // A file that cannot be read gives an empty image, which the caller reports together with
        // a failed decode.
        auto data = Director::getInstance().getFileUtils().readBytes(path);
        return data ? Image::decode(*data) : Image{};
    }
};

TEST_P(CityArtTest, HasItsExactSizeAndIsReallyDrawn)
{
    const Picture& want = GetParam();
    Image image = load(want.path);
    ASSERT_FALSE(image.empty()) << want.path << " is missing or does not decode";
    ASSERT_EQ(image.width, want.width) << want.path;
    ASSERT_EQ(image.height, want.height) << want.path;

    Census c = census(image);
    // A picture of 1280x800 has 1024000 pixels, so at least 51200 of them must be solid.
    const long area = static_cast<long>(image.width) * image.height;
    // Drawn, not an empty or washed-out canvas: a good share is solid, with outlines
    // and highlights rather than one flat colour.
    EXPECT_GE(c.opaque, area / 20) << want.path;
    EXPECT_GE(c.brightest - c.darkest, 64) << want.path;

    if (want.backing == Backing::Opaque) {
        EXPECT_EQ(c.minAlpha, 255) << want.path << " lets the screen behind show through";
    } else {
        // The four corners stand for the whole background: a picture drawn on a filled rectangle
        // would have alpha there.
        for (auto [x, y] :
             {std::pair{0, 0}, {image.width - 1, 0}, {0, image.height - 1}, {image.width - 1, image.height - 1}}) {
            EXPECT_EQ(alphaAt(image, x, y), 0) << want.path << " has a filled background at " << x << "," << y;
        }
    }

    // A pressed button matches its normal picture and reads as pushed in: darker.
    std::string path = want.path;
    if (path.ends_with("_p.png")) {
        // Dropping the six characters of "_p.png" turns "ui/btn_ok_p.png" into "ui/btn_ok", to
        // which the normal suffix is added.
        Image normal = load(path.substr(0, path.size() - 6) + "_n.png");
        ASSERT_EQ(normal.width, image.width) << want.path;
        ASSERT_EQ(normal.height, image.height) << want.path;
        // The margin of 10 luma steps demands a visible difference, not just a rounding one.
        EXPECT_LT(c.meanLuma, census(normal).meanLuma - 10) << want.path;
    }
}

constexpr auto kOpaque = Backing::Opaque;
constexpr auto kClear = Backing::Transparent;

// An entry ending in "_p.png" needs its "_n.png" partner on disk with the same size, because the
// test loads both.
const Picture kPictures[] = {
    {"ui/login_1.png", 1280, 800, kOpaque},
    {"ui/login_2.png", 1280, 800, kOpaque},
    {"ui/city_bg.png", 1280, 800, kOpaque},
    {"ui/login_title.png", 640, 160, kClear},
    {"ui/loading_bg.png", 700, 40, kClear},
    {"ui/loading_bar.png", 680, 24, kClear},
    {"ui/wxts.png", 900, 360, kClear},
    {"ui/panel_29.png", 520, 120, kClear},
    {"ui/exit_panel.png", 560, 320, kClear},
    {"ui/btn_ok_n.png", 180, 70, kClear},
    {"ui/btn_ok_p.png", 180, 70, kClear},
    {"ui/btn_cancel_n.png", 180, 70, kClear},
    {"ui/btn_cancel_p.png", 180, 70, kClear},
    {"ui/img_TiLi.png", 48, 48, kClear},
    {"ui/city/btn_chuzheng_n.png", 220, 180, kClear},
    {"ui/city/btn_chuzheng_p.png", 220, 180, kClear},
    {"ui/city/btn_KuangQu_n.png", 200, 170, kClear},
    {"ui/city/btn_KuangQu_p.png", 200, 170, kClear},
    {"ui/city/btn_JingJC_n.png", 170, 220, kClear},
    {"ui/city/btn_JingJC_p.png", 170, 220, kClear},
    {"ui/city/btn_BuyYB_n.png", 96, 96, kClear},
    {"ui/city/btn_BuyYB_p.png", 96, 96, kClear},
    {"ui/city/btn_buyGold_n.png", 64, 64, kClear},
    {"ui/city/btn_buyGold_p.png", 64, 64, kClear},
    {"ui/city/btn_buyhuoli_n.png", 64, 64, kClear},
    {"ui/city/btn_buyhuoli_p.png", 64, 64, kClear},
    {"ui/city/res_bg1.png", 760, 64, kClear},
    {"ui/city/res_bg2.png", 760, 64, kClear},
    {"ui/city/huoli_bg.png", 200, 48, kClear},
    {"ui/city/icon_gem.png", 48, 48, kClear},
    {"ui/city/icon_gold.png", 48, 48, kClear},
    {"ui/city/icon_level.png", 48, 48, kClear},
    {"ui/city/icon_huoli.png", 48, 48, kClear},
    {"ui/city/avatar_frame.png", 130, 130, kClear},
    {"ui/city/panel_left.png", 120, 520, kClear},
    {"ui/city/btn_chat.png", 64, 64, kClear},
    {"ui/city/btn_chat_small.png", 48, 48, kClear},
    {"TouXiang/touXiang0.png", 120, 120, kClear},
    {"TouXiang/touXiang1.png", 120, 120, kClear},
    {"TouXiang/touXiang2.png", 120, 120, kClear},
    {"TouXiang/touXiang3.png", 120, 120, kClear},
    {"TouXiang/touXiang4.png", 120, 120, kClear},
    {"TouXiang/touXiang5.png", 120, 120, kClear},
    {"TouXiang/touXiang6.png", 120, 120, kClear},
    {"TouXiang/touXiang7.png", 120, 120, kClear},
    {"TouXiang/touXiang8.png", 120, 120, kClear},
    {"TouXiang/touXiang9.png", 120, 120, kClear},
};

INSTANTIATE_TEST_SUITE_P(Generated, CityArtTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             std::string name = info.param.path;
                             name = name.substr(0, name.rfind('.'));
                             // Test names allow letters, digits and underscores, so
                             // "ui/city/btn_chat.png" becomes "ui_city_btn_chat". The cast matters
                             // because isalnum is undefined for negative char values.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

} // namespace
} // namespace eng
