#pragma once

#include "engine/core/Node.h"
#include "engine/render/Texture.h"

#include <string>

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// UTF-8 text in a TrueType font. With dimensions set, lines wrap at their width
// and the text is aligned inside them; otherwise the label is as big as its text.
class Label : public Node {
public:
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontPath, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);
    Label();
    bool init(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);
    using Node::init;

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    void setFontPath(const std::string& path);
    [[nodiscard]] const std::string& getFontPath() const { return fontPath_; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize_; }
    void setTextColor(Color4B color);
    [[nodiscard]] Color4B getTextColor() const { return textColor_; }
    void enableOutline(Color4B color, int width);
    void disableOutline() { enableOutline(outlineColor_, 0); }
    void setDimensions(const Size& dimensions);
    [[nodiscard]] const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return hAlignment_; }

    // A rounded plate drawn under the text, reaching `pad` beyond it (and `extraLeft` further
    // left, for a picture before the text); a colour with alpha 0 draws none.
    void setBackdrop(Color4B color, float pad, float extraLeft = 0);
    [[nodiscard]] Color4B getBackdropColor() const { return backdrop_; }

    // A label's colour is its text's: what it holds (a picture before the text) keeps its own colours.
    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

private:
    void drawBackdrop(Renderer& renderer, const AffineTransform& transform, Color4B tint, Rect box) const;

    // Renders the text into a picture and sets the content size; cheap when nothing changed.
    void refresh();

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 24;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineWidth_ = 0;
    RefPtr<Texture> texture_;
    Size textSize_;
    Color4B backdrop_{0, 0, 0, 0};
    float backdropPad_ = 0;
    float backdropExtraLeft_ = 0;
};

} // namespace eng
