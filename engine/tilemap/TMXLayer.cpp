#include "engine/tilemap/TMXLayer.h"

#include "engine/base/Log.h"
#include "engine/tilemap/TMXTileData.h"

#include <cmath>
#include <utility>

namespace eng {

RefPtr<TMXLayer> TMXLayer::create(TMXLayerInfo info, const std::vector<TMXTilesetInfo>& tilesets, Size tileSize,
                                  const std::string& mapFile)
{
    return makeInitialized<TMXLayer>(std::move(info), tilesets, tileSize, mapFile);
}

bool TMXLayer::init(TMXLayerInfo info, const std::vector<TMXTilesetInfo>& tilesets, Size tileSize,
                    const std::string& mapFile)
{
    if (info.width <= 0 || info.height <= 0 ||
        info.tiles.size() != static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height)) {
        log("tilemap: %s: layer \"%s\" has %zu tiles for %dx%d cells", mapFile.c_str(), info.name.c_str(),
            info.tiles.size(), info.width, info.height);
        return false;
    }
    width_ = info.width;
    height_ = info.height;
    tileSize_ = tileSize;
    tiles_ = std::move(info.tiles);
    properties_ = std::move(info.properties);
    setName(info.name);
    setContentSize(Size(static_cast<float>(width_) * tileSize.width, static_cast<float>(height_) * tileSize.height));
    // Tiled offsets run down the screen; ours run up.
    setPosition(info.offset.x, -info.offset.y);
    setVisible(info.visible);
    setOpacity(static_cast<std::uint8_t>(std::lround(info.opacity * 255.0f)));

    // Slot i batches the tiles of tileset i; unused slots are dropped afterwards.
    std::vector<Batch> slots(tilesets.size());
    for (int row = 0; row < height_; ++row) {
        for (int column = 0; column < width_; ++column) {
            const std::uint32_t stored = tiles_[static_cast<std::size_t>(row) * width_ + column];
            const std::uint32_t gid = stored & kTMXTileGIDMask;
            if (gid == 0) {
                continue;
            }
            // Tilesets are sorted by first gid: the last one starting at or below the gid owns it.
            std::size_t owner = tilesets.size();
            for (std::size_t i = tilesets.size(); i-- > 0;) {
                if (tilesets[i].firstGid <= gid) {
                    owner = i;
                    break;
                }
            }
            if (owner == tilesets.size() || !tilesets[owner].holds(gid)) {
                log("tilemap: %s: layer \"%s\" tile (%d,%d) has gid %u, which no tileset holds", mapFile.c_str(),
                    info.name.c_str(), column, row, gid);
                return false;
            }
            Batch& batch = slots[owner];
            batch.texture = tilesets[owner].texture;
            addTile(batch, tilesets[owner], column, row, stored);
        }
    }
    for (auto& slot : slots) {
        if (!slot.vertices.empty()) {
            batches_.push_back(std::move(slot));
        }
    }
    return true;
}

void TMXLayer::addTile(Batch& batch, const TMXTilesetInfo& tileset, int column, int row, std::uint32_t stored)
{
    // The cell's bottom-left; a tile taller or wider than the grid grows up and right from it.
    const float x0 = static_cast<float>(column) * tileSize_.width;
    const float y0 = static_cast<float>(height_ - 1 - row) * tileSize_.height;
    const float x1 = x0 + static_cast<float>(tileset.tileWidth);
    const float y1 = y0 + static_cast<float>(tileset.tileHeight);

    const Rect pixels = tileset.pixelRectForGID(stored & kTMXTileGIDMask);
    const float imageWidth = static_cast<float>(tileset.texture->width());
    const float imageHeight = static_cast<float>(tileset.texture->height());
    const bool flipX = (stored & kTMXTileHorizontalFlag) != 0;
    const bool flipY = (stored & kTMXTileVerticalFlag) != 0;
    const bool swapXY = (stored & kTMXTileDiagonalFlag) != 0;
    // Maps a corner of the cell (0..1, y down) to the picture. Tiled swaps the axes
    // first and then mirrors, so on the way back the mirroring comes first.
    auto uvAt = [&](float x, float y) {
        x = flipX ? 1.0f - x : x;
        y = flipY ? 1.0f - y : y;
        if (swapXY) {
            std::swap(x, y);
        }
        return Vec2((pixels.minX() + x * pixels.size.width) / imageWidth,
                    (pixels.minY() + y * pixels.size.height) / imageHeight);
    };

    const int base = static_cast<int>(batch.vertices.size());
    const Color4B white;
    batch.vertices.push_back({{x0, y0}, white, uvAt(0, 1)});
    batch.vertices.push_back({{x1, y0}, white, uvAt(1, 1)});
    batch.vertices.push_back({{x1, y1}, white, uvAt(1, 0)});
    batch.vertices.push_back({{x0, y1}, white, uvAt(0, 0)});
    // The renderer copies a quad split along one diagonal as a plain rectangle (see
    // Renderer::drawTriangles), which cannot swap axes, so tiles with the diagonal flag
    // split the other way and are filled as triangles.
    static constexpr int kRectangleSplit[6] = {0, 1, 3, 1, 2, 3};
    static constexpr int kTriangleSplit[6] = {0, 1, 2, 0, 2, 3};
    for (int corner : swapXY ? kTriangleSplit : kRectangleSplit) {
        batch.indices.push_back(base + corner);
    }
}

std::uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoord, std::uint32_t* flags) const
{
    if (flags) {
        *flags = 0;
    }
    const float column = std::floor(tileCoord.x);
    const float row = std::floor(tileCoord.y);
    if (!(column >= 0 && row >= 0 && column < static_cast<float>(width_) && row < static_cast<float>(height_))) {
        return 0;
    }
    const std::uint32_t stored =
        tiles_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column)];
    if (flags) {
        *flags = stored & kTMXTileFlipMask;
    }
    return stored & kTMXTileGIDMask;
}

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoord) const
{
    return {std::floor(tileCoord.x) * tileSize_.width,
            (static_cast<float>(height_) - 1.0f - std::floor(tileCoord.y)) * tileSize_.height};
}

std::string TMXLayer::getProperty(const std::string& name) const
{
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (tint.a == 0) {
        return;
    }
    for (const Batch& batch : batches_) {
        scratch_.resize(batch.vertices.size());
        for (std::size_t i = 0; i < batch.vertices.size(); ++i) {
            const Vertex& local = batch.vertices[i];
            scratch_[i] = {transform.apply(local.position), tint, local.uv};
        }
        renderer.drawTriangles(batch.texture.get(), scratch_, batch.indices);
    }
}

} // namespace eng
