#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>

namespace eng {

// One tileset of a map: which gids it holds and where each tile sits in its picture.
struct TMXTilesetInfo {
    std::string name;
    std::uint32_t firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int margin = 0;
    int spacing = 0;
    int columns = 0;         // 0 until known: from the file, or worked out from the picture
    int tileCount = 0;       // 0 until known, as columns
    std::string imageSource; // as written in the file, for messages
    std::string imagePath;   // resolved against the folder of the file that names it
    RefPtr<Texture> texture;

    // Works out the tile grid from the picture's real size; false (and why) when it does not fit.
    bool layOut(int imageWidth, int imageHeight, std::string& fault);
    [[nodiscard]] bool holds(std::uint32_t gid) const
    {
        return gid >= firstGid && gid - firstGid < static_cast<std::uint32_t>(tileCount);
    }
    // The tile's rectangle in picture pixels (top-left origin); the gid must be held.
    [[nodiscard]] Rect pixelRectForGID(std::uint32_t gid) const;
};

} // namespace eng
