/*
 * Draws a panel's background colour, then its picture, and can clip itself and its children to its
 * rectangle. visit sets up the clip around the normal widget visit, while draw paints just the
 * background.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

namespace eng {

RefPtr<Layout> Layout::create()
{
    return makeInitialized<Layout>();
}

Layout::Layout()
{
    setAnchorPoint({0, 0});
}

bool Layout::setBackGroundImage(const std::string& path)
{
    backgroundFile_ = path;
    backgroundImage_ = loadPicture(path);
    if (!backgroundImage_) {
        backgroundFile_.clear();
        return path.empty();
    }
    return true;
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                   Color3B parentColor)
{
    // An invisible panel needs no clip, so it takes the plain path too.
    if (!clipping_ || !isVisible()) {
        Widget::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    // The clip is set before the widget visit, so the panel's own transform is worked out here to
    // carry its rectangle into the renderer's space.
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    renderer.pushClip(transform.applyToRect(Rect(Vec2(), getContentSize())));
    Widget::visit(renderer, parentTransform, parentOpacity, parentColor);
    // Must match the push above, or the clip would stay on for whatever is drawn next.
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    const Size& size = getContentSize();
    if (colorType_ == BackGroundColorType::Solid && backgroundOpacity_ > 0) {
        const Color4B fill(mulChannel(backgroundColor_.r, tint.r), mulChannel(backgroundColor_.g, tint.g),
                           mulChannel(backgroundColor_.b, tint.b), mulChannel(backgroundOpacity_, tint.a));
        // No picture is passed, just the fill colour already multiplied by the tint.
        drawPicture(renderer, transform, nullptr, Rect(Vec2(), size), fill);
    }
    if (backgroundImage_) {
        if (stretched_) {
            drawPicture(renderer, transform, backgroundImage_.get(), Rect(Vec2(), size), tint);
        } else {
            // Centred at its own size: a picture 40 wide in a panel of 100 starts at 30, and one
            // 140 wide starts at -20 and hangs over both sides.
            const Size picture = backgroundImage_->size();
            drawPicture(renderer, transform, backgroundImage_.get(),
                        Rect((size.width - picture.width) / 2, (size.height - picture.height) / 2, picture.width,
                             picture.height),
                        tint);
        }
    }
}

} // namespace eng
