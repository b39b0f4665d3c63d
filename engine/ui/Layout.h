#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// A panel: an optional solid background colour and/or background picture, with
// children placed where their positions say. With clipping on, children are
// drawn only inside the panel's rectangle (the panel is assumed axis-aligned)
// and touches outside it do not reach them. Anchored at its lower-left corner.
class Layout : public Widget {
public:
    enum class BackGroundColorType { None, Solid };

    static RefPtr<Layout> create();
    Layout();

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    [[nodiscard]] BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(Color3B color) { backgroundColor_ = color; }
    [[nodiscard]] Color3B getBackGroundColor() const { return backgroundColor_; }
    void setBackGroundColorOpacity(std::uint8_t opacity) { backgroundOpacity_ = opacity; }
    [[nodiscard]] std::uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }

    // False (and no picture) when it cannot be loaded; an empty path removes it.
    bool setBackGroundImage(const std::string& path);
    [[nodiscard]] const std::string& getBackGroundImageFile() const { return backgroundFile_; }
    [[nodiscard]] Texture* getBackGroundImageTexture() const { return backgroundImage_.get(); }
    // Stretched over the whole panel, or (default) at its own size in the centre.
    void setBackGroundImageStretched(bool stretched) { stretched_ = stretched; }
    [[nodiscard]] bool isBackGroundImageStretched() const { return stretched_; }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    [[nodiscard]] bool isClippingEnabled() const { return clipping_; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

private:
    BackGroundColorType colorType_ = BackGroundColorType::None;
    Color3B backgroundColor_ = Color3B::white();
    std::uint8_t backgroundOpacity_ = 255;
    std::string backgroundFile_;
    RefPtr<Texture> backgroundImage_;
    bool stretched_ = false;
    bool clipping_ = false;
};

} // namespace eng
