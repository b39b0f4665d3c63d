#pragma once

#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"

// The warm-tips splash through which the game restarts after a forced
// re-login: shows its card, then fades into a new loading scene.
class SenceWXTS : public eng::Layer {
public:
    static eng::RefPtr<eng::Scene> createWXTSScene();
    bool init() override;
    void onEnterTransitionDidFinish() override;
};
