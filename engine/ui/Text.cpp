/*
 * Keeps the text's settings in fields and mirrors them into a Label, which does the measuring and
 * drawing. Each setter stores its value first and then calls ensureLabel(), so a value set before
 * there is a usable font is picked up when the label is made. Setters that can alter the size end
 * with updateContentSize().
 */
#include "engine/ui/Text.h"

namespace eng {

RefPtr<Text> Text::create()
{
    return makeInitialized<Text>();
}

RefPtr<Text> Text::create(const std::string& text, const std::string& fontPath, float fontSize)
{
    return makeInitialized<Text>(text, fontPath, fontSize);
}

Text::Text()
{
    ignoreContentAdaptWithSize(true);
}

bool Text::init()
{
    return true;
}

bool Text::init(const std::string& text, const std::string& fontPath, float fontSize)
{
    text_ = text;
    fontSize_ = fontSize;
    // Comes last because it makes the label from the text and size stored above.
    setFontName(fontPath);
    return true;
}

bool Text::ensureLabel()
{
    // A font that failed to load leaves label_ null, so the next setter call tries it again.
    if (label_ || font_.empty()) {
        return static_cast<bool>(label_);
    }
    label_ = Label::createWithTTF(text_, font_, fontSize_, area_, hAlign_, vAlign_);
    if (!label_) {
        return false; // the font cache has said why
    }
    label_->setAnchorPoint({0, 0});
    // Colour and outline are not arguments of createWithTTF(), so a label made after a font change
    // needs them applied again.
    if (textColor_ != Color4B(255, 255, 255, 255)) {
        label_->setTextColor(textColor_);
    }
    if (outlineWidth_ > 0) {
        label_->enableOutline(outlineColor_, outlineWidth_);
    }
    return true;
}

void Text::setString(const std::string& text)
{
    text_ = text;
    if (ensureLabel()) {
        label_->setString(text);
    }
    updateContentSize();
}

void Text::setFontName(const std::string& fontPath)
{
    font_ = fontPath;
    // Without this, ensureLabel() would return early and keep the label with the old font.
    label_.reset();
    ensureLabel();
    updateContentSize();
}

void Text::setFontSize(float size)
{
    fontSize_ = size;
    if (ensureLabel()) {
        label_->setFontSize(size);
    }
    updateContentSize();
}

void Text::setTextColor(Color4B color)
{
    textColor_ = color;
    if (ensureLabel()) {
        label_->setTextColor(color);
    }
}

void Text::setTextAreaSize(const Size& size)
{
    area_ = size;
    if (ensureLabel()) {
        label_->setDimensions(size);
    }
    updateContentSize();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    hAlign_ = alignment;
    if (ensureLabel()) {
        label_->setHorizontalAlignment(alignment);
    }
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    vAlign_ = alignment;
    if (ensureLabel()) {
        label_->setVerticalAlignment(alignment);
    }
}

void Text::enableOutline(Color4B color, int width)
{
    outlineColor_ = color;
    outlineWidth_ = width < 0 ? 0 : width;
    if (ensureLabel()) {
        label_->enableOutline(color, outlineWidth_);
    }
    updateContentSize();
}

Size Text::naturalSize() const
{
    if (label_) {
        return label_->getContentSize();
    }
    return area_;
}

void Text::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (!label_) {
        return;
    }
    // Top-left inside a size set by hand that differs from the text's own.
    const float y = getContentSize().height - label_->getContentSize().height;
    // A widget 100 high and a label 30 high give y = 70, which the (0, 0) anchor makes the label's
    // lower edge.
    label_->setPosition(0, y);
    label_->visit(renderer, transform, tint.a, tint.rgb());
}

} // namespace eng
