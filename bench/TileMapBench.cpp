// Cost of a full-screen tile map: a 40 x 25 map of 32 px tiles covers the 1280 x 800
// design area. The map is written to a temporary folder first: a full ground layer
// and a decoration layer on every third cell, both from one 8 x 4 tileset.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/SdlRenderer.h"
#include "engine/tilemap/TMXTiledMap.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kTile = 32;

std::string mapFolder;

bool writeMap(const std::string& folder)
{
    eng::Image tiles;
    tiles.width = 8 * kTile;
    tiles.height = 4 * kTile;
    tiles.pixels.resize(static_cast<std::size_t>(tiles.width) * tiles.height * 4);
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            std::uint8_t* p = &tiles.pixels[(static_cast<std::size_t>(y) * tiles.width + x) * 4];
            const int id = (y / kTile) * 8 + x / kTile;
            p[0] = static_cast<std::uint8_t>(id * 8);
            p[1] = static_cast<std::uint8_t>(255 - id * 8);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            p[3] = 255;
        }
    }
    if (!tiles.savePng(folder + "tiles.png")) {
        return false;
    }
    auto layer = [](const char* name, auto gidAt) {
        std::string text = std::string("  <layer name=\"") + name +
                           "\" width=\"40\" height=\"25\">\n"
                           "   <data encoding=\"csv\">\n";
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                text += std::to_string(gidAt(column, row));
                text += row == kRows - 1 && column == kColumns - 1 ? "\n" : ",";
            }
        }
        return text + "   </data>\n  </layer>\n";
    };
    std::string tmx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<map version=\"1.10\" orientation=\"orthogonal\" width=\"40\" height=\"25\" tilewidth=\"32\" "
                      "tileheight=\"32\">\n"
                      "  <tileset firstgid=\"1\" name=\"field\" tilewidth=\"32\" tileheight=\"32\" columns=\"8\">\n"
                      "    <image source=\"tiles.png\" width=\"256\" height=\"128\"/>\n"
                      "  </tileset>\n";
    tmx += layer("ground", [](int column, int row) { return 1 + (column * 7 + row * 3) % 32; });
    tmx += layer("decoration", [](int column, int row) {
        return (column + row) % 3 == 0 ? 1u + static_cast<unsigned>((column + row) % 32) + 0x80000000u : 0u;
    });
    tmx += "</map>\n";
    return eng::FileUtils::writeFileAtomically(folder + "field.tmx", tmx);
}

eng::RefPtr<eng::TMXTiledMap> loadMap(benchmark::State& state)
{
    auto map = eng::TMXTiledMap::create(mapFolder + "field.tmx");
    if (!map) {
        state.SkipWithError("the benchmark map does not load");
    }
    return map;
}

// Counts what reaches the renderer without drawing it: the map's own per-frame cost.
class CountingRenderer : public eng::Renderer {
public:
    void beginFrame(eng::Color4B) override {}
    void drawTriangles(const eng::Texture*, std::span<const eng::Vertex> vertices,
                       std::span<const int> indices) override
    {
        ++calls;
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }

    long calls = 0;
};

// A whole frame through SDL's software rasteriser, as headless runs and the test suite draw.
void BM_TileMapFrameOffscreen(benchmark::State& state)
{
    auto map = loadMap(state);
    auto renderer = eng::SdlRenderer::offscreen(1280, 800);
    if (!map || !renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer->setKeepFrames(false);
    for (auto _ : state) {
        renderer->beginFrame(eng::Color4B(0, 0, 0, 255));
        map->visit(*renderer, eng::AffineTransform::identity(), 255, eng::Color3B::white());
        renderer->endFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TileMapFrameOffscreen)->Unit(benchmark::kMillisecond);

// Only the map's side: moving the prebuilt vertices into design space and submitting them.
void BM_TileMapSubmit(benchmark::State& state)
{
    auto map = loadMap(state);
    if (!map) {
        return;
    }
    CountingRenderer renderer;
    float x = 0;
    for (auto _ : state) {
        map->setPositionX(x); // a scrolling map: the transform changes every frame
        x = x > 100 ? 0 : x + 1;
        map->visit(renderer, eng::AffineTransform::identity(), 255, eng::Color3B::white());
    }
    state.counters["draw_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(renderer.calls) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TileMapSubmit)->Unit(benchmark::kMicrosecond);

// Reading the file and building both layers' geometry (the picture is cached after the first load).
void BM_TileMapLoad(benchmark::State& state)
{
    for (auto _ : state) {
        auto map = loadMap(state);
        benchmark::DoNotOptimize(map.get());
    }
}
BENCHMARK(BM_TileMapLoad)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    mapFolder =
        (std::filesystem::temp_directory_path() / ("lanebattle-tilemap-bench-" + std::to_string(::getpid()))).string() +
        "/";
    if (!eng::FileUtils::createDirectory(mapFolder) || !writeMap(mapFolder)) {
        std::fprintf(stderr, "TileMapBench: cannot write the map into %s\n", mapFolder.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    eng::Director::resetInstance();
    std::error_code ec;
    std::filesystem::remove_all(mapFolder, ec);
    return 0;
}
