/*
 * Converts between encoded picture bytes and packed RGBA pixels through SDL_image; failures come
 * back as an empty image or false.
 */
#include "engine/render/Image.h"

#include "engine/render/SurfaceImage.h"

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
    // The stream borrows bytes, which outlive it: the 1 below makes SDL_image close it even when
    // loading fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        return image;
    }
    image = imageFromSurface(loaded);
    SDL_FreeSurface(loaded);
    return image;
}

bool Image::savePng(const std::string& path) const
{
    if (empty()) {
        return false;
    }
    // The surface borrows pixels instead of copying them, so freeing it leaves the image intact.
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
