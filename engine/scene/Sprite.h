#pragma once

#include "engine/core/Node.h"
#include "engine/render/Texture.h"

#include <string>

namespace eng {

// A picture, or a rectangle of one, centred on its anchor by default.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    // Empty when the picture cannot be loaded.
    static RefPtr<Sprite> create(const std::string& path);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture>& texture);
    // rect: in picture pixels, origin at the picture's top-left corner.
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture>& texture, const Rect& rect);

    Sprite();
    bool init() override;
    bool initWithFile(const std::string& path);
    bool initWithTexture(const RefPtr<Texture>& texture, const Rect& rect);

    // Replaces the picture and shows all of it; false (picture unchanged) when it cannot be loaded.
    bool setTexture(const std::string& path);
    void setTexture(const RefPtr<Texture>& texture);
    void setTextureRect(const Rect& rect);
    [[nodiscard]] Texture* getTexture() const { return texture_.get(); }
    [[nodiscard]] const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    [[nodiscard]] bool isFlippedX() const { return flippedX_; }
    [[nodiscard]] bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

} // namespace eng
