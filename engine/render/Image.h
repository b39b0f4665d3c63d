#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Decoded picture: tightly packed RGBA8, first row at the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }

    // Decodes PNG (and the other formats SDL_image reads) from memory.
    static Image decode(const std::vector<unsigned char>& bytes);
    bool savePng(const std::string& path) const;
};

} // namespace eng
