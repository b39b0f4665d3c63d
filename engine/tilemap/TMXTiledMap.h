#pragma once

#include "engine/core/Node.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTilesetInfo.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

// An orthogonal Tiled map. Its tile layers are children named after the layers,
// in the file's order; the map's content size is its size in tiles times the tile size.
class TMXTiledMap : public Node {
public:
    // Resolves the file through the search paths. A missing or broken map logs one
    // line naming the file and the fault and yields an empty pointer.
    static RefPtr<TMXTiledMap> create(const std::string& tmxPath);
    using Node::init;
    bool init(const std::string& tmxPath);

    // In tiles.
    [[nodiscard]] const Size& getMapSize() const { return mapSize_; }
    // In pixels (node units).
    [[nodiscard]] const Size& getTileSize() const { return tileSize_; }
    // The first tile layer of that name, or null.
    [[nodiscard]] TMXLayer* getLayer(const std::string& name) const;
    [[nodiscard]] const std::vector<TMXTilesetInfo>& getTilesets() const { return tilesets_; }

    [[nodiscard]] const std::map<std::string, std::string>& getProperties() const { return properties_; }
    // Empty when the map has no such property.
    [[nodiscard]] std::string getProperty(const std::string& name) const;

private:
    Size mapSize_;
    Size tileSize_;
    std::vector<TMXTilesetInfo> tilesets_;
    std::map<std::string, std::string> properties_;
};

} // namespace eng
