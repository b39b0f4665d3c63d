#pragma once

#include "engine/core/SceneTransition.h"

namespace eng {

// Replaces the running scene through a colour: the outgoing scene fades out to
// the colour during the first half, the incoming one fades in during the second.
// The incoming scene enters at the start and is told its entry transition has
// finished at the end, when the outgoing one is exited and cleaned up; input
// reaches neither scene meanwhile. Exited before its end, it exits both.
class TransitionFade : public SceneTransition {
public:
    static RefPtr<TransitionFade> create(float duration, const RefPtr<Scene>& incoming,
                                         Color3B color = Color3B::black());
    bool init(float duration, const RefPtr<Scene>& incoming, Color3B color);
    using Scene::init;

    // The Director hands over the scene being left.
    void setOutgoingScene(const RefPtr<Scene>& outgoing) override { outgoing_ = outgoing; }
    [[nodiscard]] Scene* getIncomingScene() const override { return incoming_.get(); }
    [[nodiscard]] Scene* getOutgoingScene() const { return outgoing_.get(); }
    [[nodiscard]] float getDuration() const { return duration_; }
    [[nodiscard]] bool isFinished() const override { return finished_; }
    void finish() override;

    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;

private:
    RefPtr<Scene> incoming_;
    RefPtr<Scene> outgoing_;
    float duration_ = 0;
    float elapsed_ = 0;
    Color3B color_;
    bool finished_ = false;
};

} // namespace eng
