/*
 * Gives each picture a unique id and reports that id through one shared hook when the picture is
 * destroyed.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<std::uint64_t> nextId{1};
std::function<void(std::uint64_t)>& releaseHook()
{
    static std::function<void(std::uint64_t)> hook;
    return hook;
}
} // namespace

RefPtr<Texture> Texture::create(Image image)
{
    return makeInitialized<Texture>(std::move(image));
}

bool Texture::init(Image image)
{
    if (image.empty()) {
        return false;
    }
    image_ = std::move(image);
    // Ids start at 1 and count up, so 0 marks a texture that was never initialised.
    id_ = nextId++;
    return true;
}

Texture::~Texture()
{
    if (releaseHook()) {
        releaseHook()(id_);
    }
}

void Texture::setReleaseHook(std::function<void(std::uint64_t)> hook)
{
    releaseHook() = std::move(hook);
}

} // namespace eng
