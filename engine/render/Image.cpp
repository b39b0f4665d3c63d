#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace eng {

Image Image::decode(const std::vector<unsigned char>& bytes)
{
    Image image;
    if (bytes.empty()) {
        return image;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        return image;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return image;
    }
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * image.width * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool Image::savePng(const std::string& path) const
{
    if (empty()) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace eng
