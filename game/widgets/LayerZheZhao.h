#pragma once

#include "engine/scene/Layer.h"

// The modal mask: a translucent full-screen layer under a dialog's content that
// swallows every touch reaching it, so nothing beneath the dialog is touched.
class LayerZheZhao : public eng::Layer {
public:
    static eng::RefPtr<LayerZheZhao> create();
    bool init() override;

    // Installs a swallowing touch listener on node that takes every touch.
    static void the_layer_Listener(eng::Node* node);
};
