#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace game {

// The first scene until the loading scene exists: four lanes of blue and red
// blocks marching at each other, driven by the engine's timers.
class ShowcaseScene : public eng::Layer {
public:
    static eng::RefPtr<eng::Scene> createScene();
    bool init() override;

private:
    void march(float dt);
};

} // namespace game
