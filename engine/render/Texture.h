#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <functional>

namespace eng {

// A picture in memory. Renderers upload it on first use and key their copy by id().
class Texture : public Ref {
public:
    static RefPtr<Texture> create(Image image);
    ~Texture() override;

    [[nodiscard]] int width() const { return image_.width; }
    [[nodiscard]] int height() const { return image_.height; }
    [[nodiscard]] Size size() const { return {static_cast<float>(image_.width), static_cast<float>(image_.height)}; }
    [[nodiscard]] const Image& image() const { return image_; }
    [[nodiscard]] std::uint64_t id() const { return id_; }

    // The active renderer learns here when a texture dies, to drop its copy.
    static void setReleaseHook(std::function<void(std::uint64_t)> hook);

    bool init(Image image);

private:
    Image image_;
    std::uint64_t id_ = 0;
};

} // namespace eng
