#pragma once

#include "engine/core/Scene.h"

namespace eng {

// A scene that carries the stage from the running scene to an incoming one. The
// Director hands it the scene it replaces when it starts running, cuts it short
// with finish() when another scene is asked for, and is called back through
// Director::finishTransition() when it is done.
class SceneTransition : public Scene {
public:
    virtual void setOutgoingScene(const RefPtr<Scene>& outgoing) = 0;
    [[nodiscard]] virtual Scene* getIncomingScene() const = 0;
    [[nodiscard]] virtual bool isFinished() const = 0;
    // Ends the transition now: the outgoing scene leaves and the incoming one runs.
    virtual void finish() = 0;
};

} // namespace eng
