#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// Shows one picture. Its size is the picture's unless
// ignoreContentAdaptWithSize(false) with a size set, which stretches it.
class ImageView : public Widget {
public:
    static RefPtr<ImageView> create();
    static RefPtr<ImageView> create(const std::string& path);
    ImageView();
    bool init() override;
    bool init(const std::string& path);

    // False (and no picture) when the file cannot be loaded; empty clears it.
    bool loadTexture(const std::string& path);
    [[nodiscard]] const std::string& getFile() const { return file_; }
    [[nodiscard]] Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

protected:
    [[nodiscard]] Size naturalSize() const override;

private:
    std::string file_;
    RefPtr<Texture> texture_;
};

} // namespace eng
