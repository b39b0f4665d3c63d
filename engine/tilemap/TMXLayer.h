#pragma once

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/tilemap/TMXLayerInfo.h"
#include "engine/tilemap/TMXTilesetInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {

// One tile layer of a map. Its geometry is built once, one batch per tileset it
// uses, and each frame only moves those vertices into design space: one draw call
// per tileset. Tile coordinates are (column, row) with row 0 at the top, as in Tiled.
class TMXLayer : public Node {
public:
    // Fails (logging the map file and the tile) when a gid belongs to no tileset.
    static RefPtr<TMXLayer> create(TMXLayerInfo info, const std::vector<TMXTilesetInfo>& tilesets, Size tileSize,
                                   const std::string& mapFile);
    using Node::init;
    bool init(TMXLayerInfo info, const std::vector<TMXTilesetInfo>& tilesets, Size tileSize,
              const std::string& mapFile);

    [[nodiscard]] Size getLayerSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    [[nodiscard]] Size getMapTileSize() const { return tileSize_; }
    // The gid there without its flip flags (given in `flags` when asked); 0 for an
    // empty tile or a coordinate outside the layer.
    [[nodiscard]] std::uint32_t getTileGIDAt(const Vec2& tileCoord, std::uint32_t* flags = nullptr) const;
    // Bottom-left corner of that tile cell in this layer's space.
    [[nodiscard]] Vec2 getPositionAt(const Vec2& tileCoord) const;

    [[nodiscard]] const std::map<std::string, std::string>& getProperties() const { return properties_; }
    // Empty when the layer has no such property.
    [[nodiscard]] std::string getProperty(const std::string& name) const;

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

private:
    struct Batch {
        RefPtr<Texture> texture;
        std::vector<Vertex> vertices; // layer space
        std::vector<int> indices;
    };

    void addTile(Batch& batch, const TMXTilesetInfo& tileset, int column, int row, std::uint32_t stored);

    int width_ = 0;
    int height_ = 0;
    Size tileSize_;
    std::vector<std::uint32_t> tiles_;
    std::map<std::string, std::string> properties_;
    std::vector<Batch> batches_;
    std::vector<Vertex> scratch_; // the current batch in design space
};

} // namespace eng
