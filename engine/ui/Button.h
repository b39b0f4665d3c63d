#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// A push button: the normal picture, the pressed one while a touch is held on
// it, the disabled one while it is not enabled (each falls back to the normal
// picture), and an optional title in a TrueType font. Its size is the normal
// picture's unless ignoreContentAdaptWithSize(false) with a size set, which
// stretches the pictures. Touch is enabled from the start.
class Button : public Widget {
public:
    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                                 const std::string& disabled = "");
    Button();
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    // Each returns false (and keeps no picture) when the file cannot be loaded.
    bool loadTextureNormal(const std::string& path);
    bool loadTexturePressed(const std::string& path);
    bool loadTextureDisabled(const std::string& path);
    [[nodiscard]] const std::string& getNormalFile() const { return normalFile_; }
    [[nodiscard]] const std::string& getPressedFile() const { return pressedFile_; }
    [[nodiscard]] const std::string& getDisabledFile() const { return disabledFile_; }

    // The title needs a font file; without one it is kept but not drawn.
    void setTitleText(const std::string& text);
    [[nodiscard]] const std::string& getTitleText() const { return titleText_; }
    void setTitleFontName(const std::string& fontPath);
    [[nodiscard]] const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    [[nodiscard]] float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(Color3B color);
    [[nodiscard]] Color3B getTitleColor() const { return titleColor_; }
    // The label drawing the title; null until there is a text and a font.
    [[nodiscard]] Label* getTitleLabel() const { return title_.get(); }

    // Zooms the button to 1.1 times its size while it is pressed.
    void setPressedActionEnabled(bool enabled) { zoomOnPress_ = enabled; }
    [[nodiscard]] bool isPressedActionEnabled() const { return zoomOnPress_; }

    // The picture drawn now.
    [[nodiscard]] Texture* getShownTexture() const;

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

protected:
    [[nodiscard]] Size naturalSize() const override;

private:
    void refreshTitle();

    std::string normalFile_;
    std::string pressedFile_;
    std::string disabledFile_;
    RefPtr<Texture> normal_;
    RefPtr<Texture> pressed_;
    RefPtr<Texture> disabled_;
    std::string titleText_;
    std::string titleFont_;
    float titleSize_ = 24;
    Color3B titleColor_ = Color3B::white();
    RefPtr<Label> title_;
    bool zoomOnPress_ = false;
};

} // namespace eng
