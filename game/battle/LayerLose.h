#pragma once

#include "engine/scene/Layer.h"

// The lose screen: the layout and its sound; a defeat changes nothing.
class LayerLose : public eng::Layer {
public:
    static eng::RefPtr<LayerLose> create();
    bool init() override;
};
