#pragma once

#include "engine/render/BitmapFont.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// Text drawn with a bitmap font (BMFont text format). Lines break at '\n';
// characters the font has no glyph for are skipped.
class TextBMFont : public Widget {
public:
    static RefPtr<TextBMFont> create();
    static RefPtr<TextBMFont> create(const std::string& text, const std::string& fntFile);
    TextBMFont();
    bool init() override;
    bool init(const std::string& text, const std::string& fntFile);

    // False (font unchanged) when the font cannot be loaded.
    bool setFntFile(const std::string& fntFile);
    [[nodiscard]] const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    [[nodiscard]] BitmapFont* getFont() const { return font_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

protected:
    [[nodiscard]] Size naturalSize() const override;

private:
    struct PlacedGlyph {
        const BitmapFont::Glyph* glyph;
        Rect area; // in the text's own space, y up
    };
    void layout();

    std::string text_;
    std::string fntFile_;
    RefPtr<BitmapFont> font_;
    std::vector<PlacedGlyph> placed_;
    Size textSize_;
};

} // namespace eng
