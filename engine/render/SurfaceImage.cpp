/*
 * Turns an SDL surface of another pixel format into a packed Image by converting it to a temporary
 * RGBA surface first.
 */
#include "engine/render/SurfaceImage.h"

#include <SDL.h>
#include <cstring>

namespace eng {

Image imageFromSurface(SDL_Surface* surface)
{
    Image image;
    SDL_Surface* rgba = surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (!rgba) {
        return image;
    }
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because SDL may pad rows: pitch can exceed width * 4, while Image has no
    // gaps.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * image.width * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace eng
