#pragma once

#include "engine/core/Node.h"

namespace eng {

// A full-screen grouping node, anchored at its lower-left corner.
class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);
    bool init(Color4B color, float width, float height);
    using Layer::init;

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;
};

} // namespace eng
