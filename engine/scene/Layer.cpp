/*
 * Sizes layers from the Director's visible size at creation or from an explicit width and height,
 * and draws the coloured kind as a single untextured quad.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

RefPtr<Layer> Layer::create()
{
    return makeInitialized<Layer>();
}

bool Layer::init()
{
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create(Color4B color)
{
    Size size = Director::getInstance().getVisibleSize();
    return create(color, size.width, size.height);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height)
{
    return makeInitialized<LayerColor>(color, width, height);
}

bool LayerColor::init(Color4B color, float width, float height)
{
    setContentSize({width, height});
    // The fill is kept as the node's own colour and opacity, since draw paints with nothing but
    // the tint it is handed.
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    const Size& s = getContentSize();
    // Corners run bottom-left, bottom-right, top-right, top-left.
    const Vec2 corners[4] = {transform.apply({0, 0}), transform.apply({s.width, 0}),
                             transform.apply({s.width, s.height}), transform.apply({0, s.height})};
    renderer.drawQuad(nullptr, corners, tint, Rect(0, 0, 1, 1));
}

} // namespace eng
