/*
 * Shows a text as one textured quad, with an optional rounded backdrop. The setters that change
 * the text's look or layout end in refresh(), which has the Director's FontCache draw a new
 * picture and then updates the content size. visit() draws the label between its children by z
 * order, and draw() places the picture inside the content box.
 */
#include "engine/scene/Label.h"
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

int pixelSize(float fontSize)
{
    // Rounds to whole pixels: 17.5 becomes 18, while 0.4 becomes 0, a size the font cache refuses.
    return static_cast<int>(std::lround(fontSize));
}

} // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontPath, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return makeInitialized<Label>(text, fontPath, fontSize, dimensions, hAlignment, vAlignment);
}

Label::Label()
{
    setAnchorPoint({0.5f, 0.5f});
}

bool Label::init(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    text_ = text;
    fontPath_ = fontPath;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Only creation insists on a usable font; a bad path set later leaves the label without a
    // picture.
    if (!Director::getInstance().getFontCache().hasFont(fontPath_, pixelSize(fontSize_))) {
        return false;
    }
    refresh();
    return true;
}

void Label::setString(const std::string& text)
{
    // An unchanged text keeps its picture, which saves drawing it again.
    if (text != text_) {
        text_ = text;
        refresh();
    }
}

void Label::setFontPath(const std::string& path)
{
    fontPath_ = path;
    refresh();
}

void Label::setFontSize(float size)
{
    fontSize_ = size;
    refresh();
}

void Label::setTextColor(Color4B color)
{
    textColor_ = color;
    refresh();
}

void Label::enableOutline(Color4B color, int width)
{
    outlineColor_ = color;
    outlineWidth_ = std::max(0, width);
    refresh();
}

void Label::setDimensions(const Size& dimensions)
{
    dimensions_ = dimensions;
    refresh();
}

void Label::setHorizontalAlignment(TextHAlignment alignment)
{
    hAlignment_ = alignment;
    refresh();
}

void Label::setVerticalAlignment(TextVAlignment alignment)
{
    vAlignment_ = alignment;
    refresh();
}

void Label::refresh()
{
    // Cleared first, so an empty text or a failed drawing leaves no picture and size 0 instead of
    // the old ones.
    texture_.reset();
    textSize_ = Size();
    TextStyle style;
    style.color = textColor_;
    style.outlineColor = outlineColor_;
    style.outlineWidth = outlineWidth_;
    style.align = hAlignment_ == TextHAlignment::Center  ? TextStyle::Align::Center
                  : hAlignment_ == TextHAlignment::Right ? TextStyle::Align::Right
                                                         : TextStyle::Align::Left;
    style.wrapWidth = dimensions_.width > 0 ? static_cast<int>(dimensions_.width) : 0;
    texture_ = Director::getInstance().getFontCache().renderText(fontPath_, pixelSize(fontSize_), text_, style);
    if (texture_) {
        textSize_ = texture_->size();
    }
    // The given box counts only when both sides are set. With dimensions 200x0 and a picture of
    // 180x48, the text wraps at 200 but the content size is 180x48.
    setContentSize(dimensions_.width > 0 && dimensions_.height > 0 ? dimensions_ : textSize_);
}

void Label::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                  Color3B parentColor)
{
    if (!isVisible()) {
        return;
    }
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    const std::uint8_t opacity = mulChannel(getOpacity(), parentOpacity);
    // The label's own colour tints its text alone; children get the parent's colour, though they
    // do inherit the combined opacity.
    const Color3B own = getColor();
    const Color3B text{mulChannel(own.r, parentColor.r), mulChannel(own.g, parentColor.g),
                       mulChannel(own.b, parentColor.b)};
    const auto& children = getChildren();
    size_t i = 0;
    // Relies on children being sorted by z order: the loop stops at the first one that is not
    // negative, and the second loop goes on from there after the text.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        children[i]->visit(renderer, transform, opacity, parentColor);
    }
    draw(renderer, transform, Color4B(text, opacity));
    for (; i < children.size(); ++i) {
        children[i]->visit(renderer, transform, opacity, parentColor);
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (!texture_) {
        return;
    }
    const Size& box = getContentSize();
    float x = 0;
    // In a box 200 wide, a text 120 wide starts at 40 when centred and at 80 when right-aligned. A
    // text wider than the box starts at 0.
    if (box.width > textSize_.width) {
        x = hAlignment_ == TextHAlignment::Center  ? (box.width - textSize_.width) / 2
            : hAlignment_ == TextHAlignment::Right ? box.width - textSize_.width
                                                   : 0.0f;
    }
    // Goes negative when the text is taller than the box: height 40 with a text of 60 gives -20,
    // so the top stays aligned and the rest hangs out below.
    float y = box.height - textSize_.height; // top
    if (vAlignment_ == TextVAlignment::Center) {
        y = (box.height - textSize_.height) / 2;
    } else if (vAlignment_ == TextVAlignment::Bottom) {
        y = 0;
    }
    const float w = textSize_.width;
    const float h = textSize_.height;
    if (backdrop_.a > 0) {
        drawBackdrop(renderer, transform, tint, Rect(x, y, w, h));
    }
    const Vec2 corners[4] = {transform.apply({x, y}), transform.apply({x + w, y}), transform.apply({x + w, y + h}),
                             transform.apply({x, y + h})};
    renderer.drawQuad(texture_.get(), corners, tint, Rect(0, 0, 1, 1));
}

void Label::setBackdrop(Color4B color, float pad, float extraLeft)
{
    // Needs no refresh(), because draw() reads these values each time and the text's picture does
    // not contain the backdrop.
    backdrop_ = color;
    backdropPad_ = pad;
    backdropExtraLeft_ = extraLeft;
}

void Label::drawBackdrop(Renderer& renderer, const AffineTransform& transform, Color4B tint, Rect box) const
{
    // A text from x = 0 to 100 with pad 8 and extra left 4 gets a backdrop from -12 to 108; above
    // and below only half the pad is added.
    const float x0 = box.minX() - backdropPad_ - backdropExtraLeft_;
    const float x1 = box.maxX() + backdropPad_;
    const float y0 = box.minY() - backdropPad_ / 2;
    const float y1 = box.maxY() + backdropPad_ / 2;
    // At most half of either side, so that opposite corners cannot overlap.
    const float r = std::min({backdropPad_, (x1 - x0) / 2, (y1 - y0) / 2});
    // The backdrop keeps its own colour; only the node's opacity fades it.
    Color4B color = backdrop_;
    color.a = static_cast<std::uint8_t>(color.a * tint.a / 255);
    // A fan from the middle around the rounded outline.
    constexpr int kSteps = 4;
    // Arc centres run counterclockwise from the top right, so that corner c covers the angles from
    // c * 90 to c * 90 + 90.
    const Vec2 corners[4] = {{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
    std::vector<Vertex> vertices;
    vertices.push_back({transform.apply({(x0 + x1) / 2, (y0 + y1) / 2}), color, {0, 0}});
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s <= kSteps; ++s) {
            // Integer division gives steps of 0, 22, 45, 67 and 90 degrees.
            const float angle = static_cast<float>(c * 90 + s * 90 / kSteps) * 3.14159265f / 180.0f;
            const Vec2 p{corners[c].x + r * std::cos(angle), corners[c].y + r * std::sin(angle)};
            vertices.push_back({transform.apply(p), color, {0, 0}});
        }
    }
    std::vector<int> indices;
    const int rim = static_cast<int>(vertices.size()) - 1;
    for (int i = 1; i <= rim; ++i) {
        // Vertex 0 is the middle and the rim holds 4 * 5 = 20 points. The modulo closes the fan:
        // for i = 20 the next point is 20 % 20 + 1 = 1.
        indices.insert(indices.end(), {0, i, i % rim + 1});
    }
    renderer.drawTriangles(nullptr, vertices, indices);
}

} // namespace eng
