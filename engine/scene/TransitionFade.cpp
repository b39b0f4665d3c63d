#include "engine/scene/TransitionFade.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

RefPtr<TransitionFade> TransitionFade::create(float duration, const RefPtr<Scene>& incoming, Color3B color)
{
    return makeInitialized<TransitionFade>(duration, incoming, color);
}

bool TransitionFade::init(float duration, const RefPtr<Scene>& incoming, Color3B color)
{
    if (!incoming || !Scene::init()) {
        return false;
    }
    incoming_ = incoming;
    duration_ = std::max(0.0f, duration);
    color_ = color;
    return true;
}

void TransitionFade::onEnter()
{
    Scene::onEnter();
    if (outgoing_) {
        outgoing_->onExitTransitionDidStart();
    }
    incoming_->onEnter();
    scheduleUpdate();
}

void TransitionFade::update(float dt)
{
    elapsed_ += dt;
    if (elapsed_ >= duration_ && !finished_) {
        finish();
    }
}

void TransitionFade::finish()
{
    finished_ = true;
    unscheduleUpdate();
    if (outgoing_) {
        RefPtr<Scene> outgoing = std::move(outgoing_);
        outgoing_.reset();
        outgoing->onExit();
        outgoing->cleanup();
    }
    Director::getInstance().finishTransition(incoming_);
}

void TransitionFade::onExit()
{
    Scene::onExit();
    incoming_.reset();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                           Color3B parentColor)
{
    const float half = duration_ / 2;
    const bool firstHalf = elapsed_ < half;
    Scene* shown = firstHalf ? outgoing_.get() : incoming_.get();
    if (shown) {
        shown->visit(renderer, parentTransform, parentOpacity, parentColor);
    }
    float cover = half <= 0 ? 0.0f : (firstHalf ? elapsed_ / half : 1.0f - (elapsed_ - half) / half);
    cover = std::clamp(cover, 0.0f, 1.0f);
    const Size s = Director::getInstance().getVisibleSize();
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    renderer.drawQuad(nullptr, corners, Color4B(color_, static_cast<std::uint8_t>(cover * 255)), Rect(0, 0, 1, 1));
}

} // namespace eng
