#pragma once

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// Text in a TrueType font (a Label inside). As big as its text, or as its text
// area when one is set: lines then wrap at the area's width and are aligned in it.
class Text : public Widget {
public:
    static RefPtr<Text> create();
    static RefPtr<Text> create(const std::string& text, const std::string& fontPath, float fontSize);
    Text();
    bool init() override;
    bool init(const std::string& text, const std::string& fontPath, float fontSize);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    // Nothing is drawn without a usable font.
    void setFontName(const std::string& fontPath);
    [[nodiscard]] const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize_; }
    void setTextColor(Color4B color);
    [[nodiscard]] Color4B getTextColor() const { return textColor_; }
    void setTextAreaSize(const Size& size);
    [[nodiscard]] const Size& getTextAreaSize() const { return area_; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    [[nodiscard]] TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    [[nodiscard]] TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
    void enableOutline(Color4B color, int width);
    void disableOutline() { enableOutline(outlineColor_, 0); }
    [[nodiscard]] int getOutlineWidth() const { return outlineWidth_; }
    [[nodiscard]] Color4B getOutlineColor() const { return outlineColor_; }

    // The label drawing the text; null until a usable font is set.
    [[nodiscard]] Label* getLabel() const { return label_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

protected:
    [[nodiscard]] Size naturalSize() const override;

private:
    // Makes the label when the font is new; false when there is none.
    bool ensureLabel();

    std::string text_;
    std::string font_;
    float fontSize_ = 24;
    Color4B textColor_{255, 255, 255, 255};
    Size area_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineWidth_ = 0;
    RefPtr<Label> label_;
};

} // namespace eng
