#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The top bits of a stored gid say how the tile is flipped; the rest is the gid.
enum TMXTileFlags : std::uint32_t {
    kTMXTileHorizontalFlag = 0x80000000u,
    kTMXTileVerticalFlag = 0x40000000u,
    kTMXTileDiagonalFlag = 0x20000000u,
    // Only hexagonal maps use it; orthogonal maps ignore it but it is still not part of the gid.
    kTMXTileHexRotationFlag = 0x10000000u,
    kTMXTileFlipMask = 0xF0000000u,
    kTMXTileGIDMask = 0x0FFFFFFFu,
};

// Decodes the text of a layer's <data> element into exactly `expected` stored gids
// (flags included). encoding is "csv" or "base64"; compression is "", "zlib" or "gzip".
// On failure returns nothing and says why in `fault`.
std::optional<std::vector<std::uint32_t>> decodeTMXTileData(std::string_view encoding, std::string_view compression,
                                                            std::string_view text, std::size_t expected,
                                                            std::string& fault);

// Standard base64 with padding; whitespace anywhere is skipped. Nothing on a bad character.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

} // namespace eng
