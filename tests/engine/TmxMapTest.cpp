/*
 * Loads TMX maps from fixture files and checks the result at three depths: the stored tile
 * numbers, the triangles handed to a renderer, and the pixels of an offscreen picture. Geometry
 * tests visit a map with a renderer that only records its calls, then look a cell's quad up by its
 * corner positions and compare texture coordinates. Map rows are counted from the top while node
 * coordinates grow upwards, so expected positions are converted between the two. The last tests
 * feed broken maps to the loader, and call the base64 and CSV decoders directly without any map.
 */
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/SdlRenderer.h"
#include "engine/tilemap/TMXTileData.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "tests/support/HeadlessTest.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace eng {
namespace {

// Short names keep the expected tables readable. The flags are OR-ed onto a gid, so 5 | H is tile
// 5 mirrored left-right.
constexpr std::uint32_t H = kTMXTileHorizontalFlag;
constexpr std::uint32_t V = kTMXTileVerticalFlag;
constexpr std::uint32_t D = kTMXTileDiagonalFlag;

// What every encoding fixture stores (see tests/fixtures/tmx/make_fixtures.py), row 0 first.
const std::vector<std::uint32_t> kGround = {
    1, 2, 3, 4, 5 | H, 6 | V, 7 | D, 8 | H | V | D, 0, 1 | D | H, 2, 0,
};
// Two tiles only: gid 3 at column 3 of row 0 (index 3), and gid 4 at column 0 of row 2 (index 8 =
// 2 * 4 + 0).
const std::vector<std::uint32_t> kOverlay = {0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0};

// Stands in for a real renderer and records each drawTriangles call in order. Frame and clip calls
// are ignored, so tests see geometry only and need no beginFrame or endFrame around a visit.
class CapturingRenderer : public Renderer {
public:
    struct Call {
        // Borrowed pointer, used for identity checks against a tileset's texture. The map must
        // outlive any use of it.
        const Texture* texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };

    void beginFrame(Color4B) override {}
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override
    {
        // The spans only view the caller's buffers, so both are copied; the recorded call stays
        // valid after the visit has ended.
        calls.push_back({texture, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}});
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }

    std::vector<Call> calls;
};

// Visits the node as if it were the root: identity transform, full opacity, white tint. Whatever
// shift, scale or alpha shows up in the recorded vertices therefore comes from the node and its
// children.
CapturingRenderer drawn(Node& node)
{
    CapturingRenderer renderer;
    node.visit(renderer, AffineTransform::identity(), 255, Color3B::white());
    return renderer;
}

// Texture coordinates at the bottom-left, bottom-right, top-right and top-left of
// the quad covering `cell`, whatever order its vertices come in; nothing if no quad does.
std::optional<std::array<Vec2, 4>> uvsOfQuad(const CapturingRenderer::Call& call, const Rect& cell)
{
    // The corner order here fixes the order of the returned array, and the expected tables and
    // expectUvs use the same one.
    const Vec2 corners[4] = {
        {cell.minX(), cell.minY()}, {cell.maxX(), cell.minY()}, {cell.maxX(), cell.maxY()}, {cell.minX(), cell.maxY()}};
    // Vertices are taken in groups of four, which assumes that a quad's vertices are stored
    // together. A trailing group of fewer than four is ignored.
    for (std::size_t q = 0; q + 4 <= call.vertices.size(); q += 4) {
        std::array<Vec2, 4> uvs;
        int found = 0;
        for (int c = 0; c < 4; ++c) {
            for (std::size_t v = q; v < q + 4; ++v) {
                // Exact comparison works because the tests use positions and scales that floats
                // hold exactly. A position that needs rounding would have to be matched with a
                // tolerance.
                if (call.vertices[v].position == corners[c]) {
                    uvs[c] = call.vertices[v].uv;
                    ++found;
                    break;
                }
            }
        }
        // The array is handed out only when all four corners were matched, so a partly filled one
        // never leaves this function.
        if (found == 4) {
            return uvs;
        }
    }
    return std::nullopt;
}

// Area the triangles of a call cover; catches indices that miss or fold a quad.
float coveredArea(const CapturingRenderer::Call& call)
{
    float area = 0;
    for (std::size_t i = 0; i + 3 <= call.indices.size(); i += 3) {
        // at() turns an index beyond the vertices into an exception instead of a read out of
        // bounds.
        const Vec2 a = call.vertices.at(call.indices[i]).position;
        const Vec2 b = call.vertices.at(call.indices[i + 1]).position;
        const Vec2 c = call.vertices.at(call.indices[i + 2]).position;
        // Half the absolute cross product of two edges is the triangle's area, whichever way it
        // winds. An 8 x 8 quad gives 32 + 32 = 64.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// Compares corner by corner, naming the corner in a failure. The tolerance absorbs float rounding
// in divisions such as 10 / 39.
void expectUvs(const std::array<Vec2, 4>& actual, const std::array<Vec2, 4>& expected)
{
    static const char* names[4] = {"bottom-left", "bottom-right", "top-right", "top-left"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(names[c]);
        EXPECT_NEAR(actual[c].x, expected[c].x, 1e-6);
        EXPECT_NEAR(actual[c].y, expected[c].y, 1e-6);
    }
}

class TmxMapTest : public testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // Maps are named as "tmx/..."; their pictures must then be found beside them, not at the root.
        Director::getInstance().getFileUtils().addSearchPath(fixturesDir(), true);
    }

    // Reads a layer back through the public lookup, row by row from the top, and joins gid and
    // flags again so that the result can be compared directly with kGround or kOverlay.
    static std::vector<std::uint32_t> storedTiles(const TMXLayer& layer)
    {
        std::vector<std::uint32_t> tiles;
        for (int row = 0; row < static_cast<int>(layer.getLayerSize().height); ++row) {
            for (int column = 0; column < static_cast<int>(layer.getLayerSize().width); ++column) {
                std::uint32_t flags = 0;
                const std::uint32_t gid =
                    layer.getTileGIDAt(Vec2(static_cast<float>(column), static_cast<float>(row)), &flags);
                tiles.push_back(gid | flags);
            }
        }
        return tiles;
    }
};

// Loads the same 4 x 3 map from six differently written files and expects identical tiles, sizes
// and tileset data from each.
TEST_F(TmxMapTest, EveryEncodingAndExternalTilesetGiveTheSameMap)
{
    for (const char* file :
         {"tmx/xml.tmx", "tmx/csv.tmx", "tmx/base64.tmx", "tmx/zlib.tmx", "tmx/gzip.tmx", "tmx/external.tmx"}) {
        SCOPED_TRACE(file);
        auto map = TMXTiledMap::create(file);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->getMapSize(), Size(4, 3));
        EXPECT_EQ(map->getTileSize(), Size(8, 8));
        EXPECT_EQ(map->getContentSize(), Size(32, 24));
        TMXLayer* ground = map->getLayer("ground");
        TMXLayer* overlay = map->getLayer("overlay");
        // A fatal check, since both pointers are dereferenced just below.
        ASSERT_TRUE(ground && overlay);
        EXPECT_EQ(storedTiles(*ground), kGround);
        EXPECT_EQ(storedTiles(*overlay), kOverlay);
        ASSERT_EQ(map->getTilesets().size(), 1u);
        EXPECT_EQ(map->getTilesets()[0].texture->width(), 32);
        // The picture is 32 px wide, so 8 px tiles give 4 columns; two rows make 8 tiles.
        EXPECT_EQ(map->getTilesets()[0].tileCount, 8);
    }
    // Checked once after the loop, so a message logged by any of the six loads fails the test.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(TmxMapTest, TileGidLookupSplitsFlagsAndIsEmptyOutsideTheLayer)
{
    auto map = TMXTiledMap::create("tmx/csv.tmx");
    ASSERT_TRUE(map);
    const TMXLayer& ground = *map->getLayer("ground");
    struct Case {
        Vec2 coord;
        std::uint32_t gid;
        std::uint32_t flags;
    };
    // Coordinates are (column, row). The last row of the table lies outside the 4 x 3 layer. In
    // it, -0.5 matters most: plain truncation towards zero would turn it into column 0 and return
    // gid 1, while the expected answer is no tile.
    const Case cases[] = {
        {{0, 0}, 1, 0},     {{3, 0}, 4, 0}, {{0, 1}, 5, H},       {{3, 1}, 8, H | V | D},
        {{1, 2}, 1, D | H}, {{0, 2}, 0, 0}, {{2.7f, 0.2f}, 3, 0}, // a point inside a cell names that cell
        {{-1, 0}, 0, 0},    {{4, 0}, 0, 0}, {{0, 3}, 0, 0},       {{-0.5f, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.coord.x << "," << c.coord.y << ")");
        // Starts with all bits set, so a lookup that leaves flags untouched, for example outside
        // the layer, fails the comparison with 0.
        std::uint32_t flags = 0xFFFFFFFF;
        EXPECT_EQ(ground.getTileGIDAt(c.coord, &flags), c.gid);
        EXPECT_EQ(flags, c.flags);
    }
    // Positions are a cell's bottom-left corner with y up. Row 0 of three rows starts at (3 - 1 -
    // 0) * 8 = 16, and row 2 starts at 0.
    EXPECT_EQ(ground.getPositionAt(Vec2(0, 0)), Vec2(0, 16));
    EXPECT_EQ(ground.getPositionAt(Vec2(3, 2)), Vec2(24, 0));
}

TEST_F(TmxMapTest, PropertiesVisibilityOpacityAndOffsetComeFromTheFile)
{
    auto map = TMXTiledMap::create("tmx/gzip.tmx");
    ASSERT_TRUE(map);
    const std::map<std::string, std::string> mapProperties = {
        {"lanes", "3"}, {"notes", "first line\nsecond line"}, {"title", "Test field"}};
    EXPECT_EQ(map->getProperties(), mapProperties);
    EXPECT_EQ(map->getProperty("title"), "Test field");
    // A missing property reads as an empty string, so getProperty alone cannot tell it from one
    // that is present but empty.
    EXPECT_EQ(map->getProperty("absent"), "");

    TMXLayer* ground = map->getLayer("ground");
    TMXLayer* overlay = map->getLayer("overlay");
    ASSERT_TRUE(ground && overlay);
    EXPECT_EQ(ground->getProperties(), (std::map<std::string, std::string>{{"collides", "true"}}));
    EXPECT_TRUE(overlay->getProperties().empty());
    EXPECT_TRUE(ground->isVisible());
    EXPECT_EQ(ground->getOpacity(), 255);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 128);
    // Node y grows upwards, so the file's downward offset of 3 px arrives as -3.
    EXPECT_EQ(overlay->getPosition(), Vec2(2, -3));
    // Layers draw in file order; the object group between them is no tile layer.
    ASSERT_EQ(map->getChildrenCount(), 2u);
    EXPECT_EQ(map->getChildren()[0].get(), ground);
    EXPECT_EQ(map->getLayer("spawns"), nullptr);
    EXPECT_EQ(map->getLayer("nothing"), nullptr);
}

// Checks the geometry of one visible layer: how much is drawn, with which texture, and how each
// combination of flip flags rearranges the texture coordinates while the quad itself stays in its
// cell.
TEST_F(TmxMapTest, EachLayerDrawsInOneCallWithRowZeroAtTheTopAndFlipsInTheUvs)
{
    auto map = TMXTiledMap::create("tmx/base64.tmx");
    ASSERT_TRUE(map);
    auto renderer = drawn(*map);
    ASSERT_EQ(renderer.calls.size(), 1u) << "the hidden overlay draws nothing";
    const auto& call = renderer.calls[0];
    EXPECT_EQ(call.texture, map->getTilesets()[0].texture.get());
    // Ten of the twelve ground cells hold a tile. Each needs four vertices and two triangles, that
    // is six indices.
    EXPECT_EQ(call.vertices.size(), 10u * 4);
    EXPECT_EQ(call.indices.size(), 10u * 6);
    EXPECT_FLOAT_EQ(coveredArea(call), 10 * 64);

    // tiles.png is 4 x 2 tiles of 8 px: a tile spans 0.25 in u and 0.5 in v (v grows down).
    struct Case {
        const char* what;
        int column, row;
        std::array<Vec2, 4> uvs; // bottom-left, bottom-right, top-right, top-left
    };
    // With several flags the diagonal swap applies first, then the mirrors. For tile 1 with D and
    // H, the swap exchanges the bottom-left and top-right coordinates, giving (0.25, 0) at
    // bottom-left and (0.25, 0.5) at bottom-right; the mirror then exchanges left and right,
    // leaving (0.25, 0.5) at bottom-left. The opposite order would give (0, 0) there.
    const Case cases[] = {
        {"plain tile 1", 0, 0, {{{0, 0.5f}, {0.25f, 0.5f}, {0.25f, 0}, {0, 0}}}},
        {"tile 5 mirrored left-right", 0, 1, {{{0.25f, 1}, {0, 1}, {0, 0.5f}, {0.25f, 0.5f}}}},
        {"tile 6 mirrored top-bottom", 1, 1, {{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0.25f, 1}}}},
        {"tile 7 axes swapped", 2, 1, {{{0.75f, 0.5f}, {0.75f, 1}, {0.5f, 1}, {0.5f, 0.5f}}}},
        {"tile 8 with all three flags", 3, 1, {{{0.75f, 1}, {0.75f, 0.5f}, {1, 0.5f}, {1, 1}}}},
        {"tile 1 turned clockwise", 1, 2, {{{0.25f, 0.5f}, {0.25f, 0}, {0, 0}, {0, 0.5f}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Turns a row counted from the top into y counted from the bottom: row 0 lies at y 16, row
        // 2 at y 0.
        const Rect cell(static_cast<float>(c.column * 8), static_cast<float>((2 - c.row) * 8), 8, 8);
        auto uvs = uvsOfQuad(call, cell);
        ASSERT_TRUE(uvs);
        expectUvs(*uvs, c.uvs);
    }
    // These are columns 0 and 3 of the bottom row, where kGround holds 0.
    for (const Rect& empty : {Rect(0, 0, 8, 8), Rect(24, 0, 8, 8)}) {
        EXPECT_FALSE(uvsOfQuad(call, empty)) << "empty cells get no quad";
    }
}

// Draws the same map several times with changes in between, so geometry kept from an earlier visit
// would show up as a quad in the old place or with the old alpha.
TEST_F(TmxMapTest, GeometryFollowsTheNodeEveryFrameAndCarriesOpacity)
{
    auto map = TMXTiledMap::create("tmx/csv.tmx");
    ASSERT_TRUE(map);
    map->setPosition(100, 50);
    map->setScale(2);
    auto first = drawn(*map);
    ASSERT_EQ(first.calls.size(), 1u);
    // The top-left tile starts at (0, 16) inside the map. Scaled by 2 and moved by (100, 50) it
    // starts at (100, 82) and is 16 px wide.
    EXPECT_TRUE(uvsOfQuad(first.calls[0], Rect(100, 82, 16, 16))) << "top-left tile, scaled, at the top";

    map->setPosition(10, 10);
    map->setScale(1);
    map->setOpacity(128);
    TMXLayer* overlay = map->getLayer("overlay");
    overlay->setVisible(true);
    auto second = drawn(*map);
    ASSERT_EQ(second.calls.size(), 2u);
    EXPECT_TRUE(uvsOfQuad(second.calls[0], Rect(10, 26, 8, 8)));
    // The quad from the first draw must be gone, not merely joined by a new one.
    EXPECT_FALSE(uvsOfQuad(second.calls[0], Rect(100, 82, 16, 16)));
    for (const auto& v : second.calls[0].vertices) {
        EXPECT_EQ(v.color, Color4B(255, 255, 255, 128));
    }
    // The overlay sits 2 px right and 3 px down (Tiled's offset) and is half transparent itself.
    EXPECT_TRUE(uvsOfQuad(second.calls[1], Rect(10 + 24 + 2, 10 + 16 - 3, 8, 8)));
    EXPECT_TRUE(uvsOfQuad(second.calls[1], Rect(10 + 0 + 2, 10 + 0 - 3, 8, 8)));
    for (const auto& v : second.calls[1].vertices) {
        // Opacities multiply down the tree: 128 from the map and 128 from the overlay itself.
        EXPECT_EQ(v.color.a, mulChannel(128, 128));
    }

    // At zero opacity no call is made at all, rather than one with invisible vertices.
    map->setOpacity(0);
    EXPECT_TRUE(drawn(*map).calls.empty());
}

TEST_F(TmxMapTest, OneCallPerTilesetAndMarginAndSpacingPickTheRightPixels)
{
    auto map = TMXTiledMap::create("tmx/two_tilesets.tmx");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->getTilesets().size(), 2u);
    const TMXTilesetInfo& spaced = map->getTilesets()[1];
    // The first tileset holds gids 1 to 8, so the second starts at 9.
    EXPECT_EQ(spaced.firstGid, 9u);
    // Four tiles of 8 px, three gaps of 1 px and two margins of 2 px add up to 32 + 3 + 4 = 39.
    EXPECT_EQ(spaced.columns, 4) << "worked out from a 39 px picture with margin 2 and spacing 1";
    EXPECT_EQ(spaced.tileCount, 8);

    auto renderer = drawn(*map);
    ASSERT_EQ(renderer.calls.size(), 2u);
    // The two calls are told apart by texture, so their order does not matter. Anything not drawn
    // with the spaced texture lands in plainCall, which is why its texture is checked again below.
    const CapturingRenderer::Call* spacedCall = nullptr;
    const CapturingRenderer::Call* plainCall = nullptr;
    for (const auto& call : renderer.calls) {
        (call.texture == spaced.texture.get() ? spacedCall : plainCall) = &call;
    }
    ASSERT_TRUE(spacedCall && plainCall);
    EXPECT_EQ(plainCall->texture, map->getTilesets()[0].texture.get());
    EXPECT_EQ(plainCall->vertices.size(), 3u * 4);
    EXPECT_EQ(spacedCall->vertices.size(), 6u * 4);

    // tiles_spaced.png is 39 x 21: tile (c, r) starts at 2 + 9c, 2 + 9r.
    auto u = [](float px) { return px / 39.0f; };
    auto v = [](float px) { return px / 21.0f; };
    struct Case {
        const char* what;
        int column, row;
        std::array<Vec2, 4> uvs;
    };
    // A gid becomes a picture cell by subtracting firstGid. For gid 13 that is 4, so column 0 of
    // row 1: u runs from 2 to 10 and v from 11 to 19. For gid 12 it is 3, so u runs from 2 + 27 =
    // 29 to 37.
    const Case cases[] = {
        {"gid 9, first tile", 0, 0, {{{u(2), v(10)}, {u(10), v(10)}, {u(10), v(2)}, {u(2), v(2)}}}},
        {"gid 12, last column", 2, 0, {{{u(29), v(10)}, {u(37), v(10)}, {u(37), v(2)}, {u(29), v(2)}}}},
        {"gid 13, second row", 0, 1, {{{u(2), v(19)}, {u(10), v(19)}, {u(10), v(11)}, {u(2), v(11)}}}},
        {"gid 16 mirrored", 1, 1, {{{u(37), v(19)}, {u(29), v(19)}, {u(29), v(11)}, {u(37), v(11)}}}},
        {"gid 10", 3, 2, {{{u(11), v(10)}, {u(19), v(10)}, {u(19), v(2)}, {u(11), v(2)}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto uvs =
            uvsOfQuad(*spacedCall, Rect(static_cast<float>(c.column * 8), static_cast<float>((2 - c.row) * 8), 8, 8));
        ASSERT_TRUE(uvs);
        expectUvs(*uvs, c.uvs);
    }
}

// Takes the whole path from file to pixels: draws into an offscreen target, saves it as a PNG,
// decodes that again and samples single points.
TEST_F(TmxMapTest, RenderedPixelsShowTilesTheWayTiledDoes)
{
    auto map = TMXTiledMap::create("tmx/zlib.tmx");
    ASSERT_TRUE(map);
    // Target and design size both equal the map's 32 x 24, so one map pixel is one picture pixel
    // and the sample points need no scaling.
    auto renderer = SdlRenderer::offscreen(32, 24);
    ASSERT_TRUE(renderer);
    renderer->setDesignSize(Size(32, 24));
    renderer->beginFrame(Color4B(0, 0, 0, 255));
    map->visit(*renderer, AffineTransform::identity(), 255, Color3B::white());
    renderer->endFrame();
    const std::string shot = writableDir() + "map.png";
    ASSERT_TRUE(renderer->saveScreenshot(shot));
    auto bytes = FileUtils().readBytes(shot);
    ASSERT_TRUE(bytes);
    Image image = Image::decode(*bytes);
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 24);

    // Picture rows run down from the top. Each tile is one colour with a white mark in its top-left quarter.
    const Color3B white{255, 255, 255}, red{200, 0, 0}, green{0, 200, 0}, cyan{0, 200, 200}, orange{200, 100, 0},
        grey{100, 100, 100}, black{0, 0, 0};
    struct Case {
        const char* what;
        int x, y;
        Color3B colour;
    };
    // Points are picture coordinates with y down. (6, 9) lies in column 0, row 1, at (6, 1) inside
    // the tile: its top-right quarter, where a left-right mirror moves the mark. Samples stay away
    // from the quarter borders. The empty cell shows the black clear colour.
    const Case cases[] = {
        {"tile 1 mark", 1, 1, white},
        {"tile 1 body", 6, 6, red},
        {"tile 2 body", 14, 6, green},
        {"mirrored left-right: mark at top-right", 6, 9, white},
        {"mirrored left-right: body at top-left", 1, 9, cyan},
        {"mirrored top-bottom: mark at bottom-left", 9, 14, white},
        {"mirrored top-bottom: body at top-left", 9, 9, orange},
        {"all flags: mark at bottom-right", 30, 14, white},
        {"all flags: body at top-left", 25, 9, grey},
        {"turned clockwise: mark at top-right", 14, 17, white},
        {"turned clockwise: body at top-left", 9, 17, red},
        {"empty cell", 3, 19, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Pixels are stored row by row with four bytes each; only the first three are compared.
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(c.y) * image.width + c.x) * 4];
        EXPECT_EQ((Color3B{p[0], p[1], p[2]}), c.colour) << "got " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
}

TEST_F(TmxMapTest, BrokenMapsLogOneLineNamingFileAndFaultAndYieldNothing)
{
    struct Case {
        const char* file;
        const char* fault;
    };
    // Sizes in the messages follow from a 4 x 3 layer: 12 tiles of 4 bytes are 48 bytes. 52 bytes
    // is one tile too many, and 40 is two too few.
    const Case cases[] = {
        {"tmx/absent.tmx", "no such file"},
        {"tmx/broken_xml.tmx", "bad XML at line"},
        {"tmx/unknown_encoding.tmx", "unknown layer data encoding \"base32\""},
        {"tmx/unknown_compression.tmx", "unsupported layer data compression \"zstd\""},
        {"tmx/short_csv.tmx", "holds 11 tiles, expected 12"},
        {"tmx/bad_csv_value.tmx", "csv value \"six\" is not a tile gid"},
        {"tmx/long_base64.tmx", "layer data is 52 bytes, expected 48"},
        {"tmx/bad_base64.tmx", "not valid base64"},
        {"tmx/short_gzip.tmx", "layer data is 40 bytes after gzip, expected 48"},
        {"tmx/corrupt_zlib.tmx", "zlib layer data is damaged"},
        {"tmx/gid_out_of_range.tmx", "tile (0,2) has gid 9, which no tileset holds"},
        {"tmx/missing_image.tmx", "image \"no_such_tiles.png\" not found"},
        {"tmx/missing_tsx.tmx", "tileset file \"tilesets/no_such.tsx\" not found"},
        {"tmx/isometric.tmx", "orientation \"isometric\" is not supported"},
        {"tmx/no_data.tmx", "layer \"ground\" has no <data>"},
        {"tmx/zero_size.tmx", "<map> width must be positive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this, lines from the previous case would be counted and the check for exactly
        // one line would fail.
        clearLog();
        EXPECT_FALSE(TMXTiledMap::create(c.file));
        auto lines = logLines();
        // Fatal, because lines[0] is read next and would not exist in an empty log.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
    }
}

TEST(TmxTileData, Base64DecodesStrictly)
{
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    // Whitespace is skipped, and empty text is a valid result of zero bytes, distinct from a
    // refusal. Refused are an incomplete group of four, padding anywhere but at the end, a group
    // with a single data character (6 bits cannot make a byte), data after padding, and characters
    // outside the alphabet.
    const Case cases[] = {
        {"", std::string()},
        {"TWFu", std::string("Man")},
        {"TWE=", std::string("Ma")},
        {"TQ==", std::string("M")},
        {" T W\n\tFu\r\n", std::string("Man")},
        {"TWFuTWFu", std::string("ManMan")},
        {"TWF", std::nullopt},
        {"TW=u", std::nullopt},
        {"T===", std::nullopt},
        {"TQ==TQ==", std::nullopt},
        {"TW@u", std::nullopt},
        {"=TWF", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto bytes = decodeBase64(c.text);
        // Once this holds, a decoded result implies an expected one, so *c.bytes below may be
        // read.
        ASSERT_EQ(bytes.has_value(), c.bytes.has_value());
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.bytes);
        }
    }
}

TEST(TmxTileData, CsvTakesExactlyTheLayersTiles)
{
    struct Case {
        const char* text;
        std::size_t expected;
        std::optional<std::vector<std::uint32_t>> gids;
    };
    // One trailing comma and whitespace around numbers are accepted, but an empty field is not.
    // 4294967295 is the largest value that fits 32 bits, and the next number is refused instead of
    // wrapping to 0. Signs, hex and a count that differs from the expected one are refused too.
    const Case cases[] = {
        {"1,2,\n3,4", 4, std::vector<std::uint32_t>{1, 2, 3, 4}},
        {"\n 1, 2,\n 3, 4,\n", 4, std::vector<std::uint32_t>{1, 2, 3, 4}},
        {"4294967295", 1, std::vector<std::uint32_t>{0xFFFFFFFF}},
        {"4294967296", 1, std::nullopt},
        {"-1", 1, std::nullopt},
        {"1,,2", 3, std::nullopt},
        {"1,2,3", 2, std::nullopt},
        {"1,2", 3, std::nullopt},
        {"", 1, std::nullopt},
        {"0x10", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string fault;
        auto gids = decodeTMXTileData("csv", "", c.text, c.expected, fault);
        EXPECT_EQ(gids, c.gids);
        // The fault text must be filled exactly when decoding fails, so callers can rely on it for
        // their log line.
        EXPECT_EQ(fault.empty(), c.gids.has_value()) << fault;
    }
}

} // namespace
} // namespace eng
