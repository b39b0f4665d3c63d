/*
 * Fits a tileset's grid to its picture and turns gids into picture rectangles; layOut must succeed
 * first, since pixelRectForGID divides by the columns it settles.
 */
#include "engine/tilemap/TMXTilesetInfo.h"

#include <algorithm>

namespace eng {

bool TMXTilesetInfo::layOut(int imageWidth, int imageHeight, std::string& fault)
{
    // The last tile has no spacing after it, so one spacing is added back: width 68, margin 1,
    // spacing 2 and tiles of 32 give 68 / 34 = 2 columns.
    const int fitColumns = (imageWidth - 2 * margin + spacing) / (tileWidth + spacing);
    const int fitRows = (imageHeight - 2 * margin + spacing) / (tileHeight + spacing);
    if (fitColumns <= 0 || fitRows <= 0) {
        fault = "its " + std::to_string(imageWidth) + "x" + std::to_string(imageHeight) + " picture holds no whole " +
                std::to_string(tileWidth) + "x" + std::to_string(tileHeight) + " tile";
        return false;
    }
    // The file's column count decides how ids run; a picture narrower than that has changed since.
    if (columns > fitColumns) {
        fault =
            "its picture is " + std::to_string(fitColumns) + " tiles wide, the tileset says " + std::to_string(columns);
        return false;
    }
    if (columns <= 0) {
        columns = fitColumns;
    }
    const int fitTiles = columns * fitRows;
    tileCount = tileCount > 0 ? std::min(tileCount, fitTiles) : fitTiles;
    return true;
}

Rect TMXTilesetInfo::pixelRectForGID(std::uint32_t gid) const
{
    // Ids run row by row: with firstGid 1 and 4 columns, gid 6 is id 5, column 1 of row 1.
    const auto id = static_cast<int>(gid - firstGid);
    const int column = id % columns;
    const int row = id / columns;
    return {static_cast<float>(margin + column * (tileWidth + spacing)),
            static_cast<float>(margin + row * (tileHeight + spacing)), static_cast<float>(tileWidth),
            static_cast<float>(tileHeight)};
}

} // namespace eng
