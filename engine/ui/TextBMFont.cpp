/*
 * Places the glyphs of a text once and then draws them from the stored rectangles. A change of
 * font or text runs layout(), which fills placed_ and textSize_ and updates the widget's size;
 * draw() only scales those rectangles to the current content size. The placed glyphs are plain
 * pointers obtained from font_, so the two must change together.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/base/Utf8.h"
#include "engine/core/Director.h"

#include <algorithm>

namespace eng {

RefPtr<TextBMFont> TextBMFont::create()
{
    return makeInitialized<TextBMFont>();
}

RefPtr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fntFile)
{
    return makeInitialized<TextBMFont>(text, fntFile);
}

TextBMFont::TextBMFont()
{
    ignoreContentAdaptWithSize(true);
}

bool TextBMFont::init()
{
    return true;
}

bool TextBMFont::init(const std::string& text, const std::string& fntFile)
{
    // Like the other text widgets it exists without its font; the font logs why.
    text_ = text;
    setFntFile(fntFile);
    // setFntFile() returns before laying out when the load fails, so this call covers that case.
    layout();
    return true;
}

bool TextBMFont::setFntFile(const std::string& fntFile)
{
    auto& director = Director::getInstance();
    auto font = BitmapFont::create(fntFile, director.getFileUtils(), director.getTextureCache());
    // The new font is still in a local here, so a failure leaves the old font, path and layout as
    // they were.
    if (!font) {
        return false;
    }
    fntFile_ = fntFile;
    font_ = font;
    // Has to follow the font change at once, because placed_ still points at glyphs of the
    // previous font.
    layout();
    return true;
}

void TextBMFont::setString(const std::string& text)
{
    if (text != text_) {
        text_ = text;
        layout();
    }
}

void TextBMFont::layout()
{
    placed_.clear();
    textSize_ = Size();
    if (!font_) {
        updateContentSize();
        return;
    }
    // Lay out downwards from a top edge at 0, then lift everything so the
    // bottom line sits on y = 0.
    const float lineHeight = static_cast<float>(font_->lineHeight());
    float penX = 0;
    float lineTop = 0;
    float widest = 0;
    int lines = 1;
    char32_t previous = 0;
    for (const auto& c : splitUtf8(text_)) {
        if (c.code == U'\n') {
            widest = std::max(widest, penX);
            penX = 0;
            lineTop -= lineHeight;
            // Kerning applies between neighbours on one line, not across a break.
            previous = 0;
            ++lines;
            continue;
        }
        const BitmapFont::Glyph* glyph = font_->glyph(c.code);
        if (!glyph) {
            // A skipped character leaves previous alone, so the glyphs on either side of it are
            // kerned as neighbours.
            continue;
        }
        if (previous) {
            penX += static_cast<float>(font_->kerning(previous, c.code));
        }
        const float left = penX + static_cast<float>(glyph->xoffset);
        const float top = lineTop - static_cast<float>(glyph->yoffset);
        // The origin is the lower edge. With yoffset 4 and height 20 on the first line, top is -4
        // and the origin -24; a single line of height 32 later lifts it to 8.
        placed_.push_back({glyph, Rect(left, top - static_cast<float>(glyph->height), static_cast<float>(glyph->width),
                                       static_cast<float>(glyph->height))});
        penX += static_cast<float>(glyph->xadvance);
        // A glyph's picture may reach past its advance, so the wider of the two counts.
        widest = std::max(widest, std::max(penX, left + static_cast<float>(glyph->width)));
        previous = c.code;
    }
    widest = std::max(widest, penX);
    const float height = lineHeight * static_cast<float>(lines);
    for (auto& p : placed_) {
        p.area.origin.y += height;
    }
    // The line count starts at 1, so empty text needs its height forced to 0.
    textSize_ = Size(widest, text_.empty() ? 0.0f : height);
    updateContentSize();
}

Size TextBMFont::naturalSize() const
{
    return textSize_;
}

void TextBMFont::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    // Also protects the two divisions below from a zero text size.
    if (!font_ || textSize_.width <= 0 || textSize_.height <= 0) {
        return;
    }
    // A size set from outside stretches the text, as with the other text widgets.
    const Size& size = getContentSize();
    const float sx = size.width / textSize_.width;
    const float sy = size.height / textSize_.height;
    for (const auto& p : placed_) {
        // Glyphs of one text may lie on different pages, so the texture is looked up per glyph.
        const RefPtr<Texture> page = font_->pageTexture(p.glyph->page);
        if (!page) {
            continue;
        }
        const float tw = page->size().width;
        const float th = page->size().height;
        const Rect uv(static_cast<float>(p.glyph->x) / tw, static_cast<float>(p.glyph->y) / th,
                      static_cast<float>(p.glyph->width) / tw, static_cast<float>(p.glyph->height) / th);
        drawPicture(renderer, transform, page.get(),
                    Rect(p.area.minX() * sx, p.area.minY() * sy, p.area.size.width * sx, p.area.size.height * sy), tint,
                    uv);
    }
}

} // namespace eng
