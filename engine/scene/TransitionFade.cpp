/*
 * Runs two scenes inside a third for the length of a fade. Entering starts the outgoing scene's
 * exit and enters the incoming one; update then counts time until finish retires the outgoing
 * scene and passes the incoming one to the Director. The two scene references double as state:
 * whichever is still held is the one that exit and cleanup must forward to.
 */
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
    // Without this extra reference the object could be destroyed inside finish while its own
    // methods are still running.
    RefPtr<TransitionFade> self(this); // finishing drops the Director's reference
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        finish();
    }
}

void TransitionFade::finish()
{
    // Only the Director's running scene may hand over; any other copy is left to whoever exits it.
    if (finished_ || Director::getInstance().getRunningScene() != this) {
        return;
    }
    finished_ = true;
    elapsed_ = std::max(elapsed_, duration_);
    unscheduleUpdate();
    if (outgoing_) {
        // The member is emptied before the callbacks run, so a later onExit or cleanup of the
        // transition cannot exit the same scene twice.
        RefPtr<Scene> outgoing = std::move(outgoing_);
        outgoing_.reset();
        outgoing->onExit();
        outgoing->cleanup();
    }
    // Letting go of the incoming scene first keeps the transition's own exit from also exiting the
    // scene that is about to carry on.
    RefPtr<Scene> incoming = std::move(incoming_);
    incoming_.reset();
    Director::getInstance().finishTransition(*this, incoming);
}

// Left before the end (another scene was asked for, or a shutdown): both scenes
// inside are running and leave with it.
void TransitionFade::onExitTransitionDidStart()
{
    Scene::onExitTransitionDidStart();
    // Only the incoming scene is told, as the outgoing one already got this call in onEnter.
    if (incoming_) {
        incoming_->onExitTransitionDidStart();
    }
}

void TransitionFade::onExit()
{
    Scene::onExit();
    if (outgoing_) {
        outgoing_->onExit();
    }
    if (incoming_) {
        incoming_->onExit();
    }
}

void TransitionFade::cleanup()
{
    Scene::cleanup();
    RefPtr<Scene> outgoing = std::move(outgoing_);
    RefPtr<Scene> incoming = std::move(incoming_);
    outgoing_.reset();
    incoming_.reset();
    if (outgoing) {
        outgoing->cleanup();
    }
    if (incoming) {
        incoming->cleanup();
    }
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
    // With a duration of 2, cover is 0.5 at time 0.5, 1 at time 1 and 0.5 again at 1.5, so the
    // scenes swap while the colour hides them fully. A zero duration shows the incoming scene
    // uncovered and avoids dividing by zero.
    float cover = half <= 0 ? 0.0f : (firstHalf ? elapsed_ / half : 1.0f - (elapsed_ - half) / half);
    cover = std::clamp(cover, 0.0f, 1.0f);
    const Size s = Director::getInstance().getVisibleSize();
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    renderer.drawQuad(nullptr, corners, Color4B(color_, static_cast<std::uint8_t>(cover * 255)), Rect(0, 0, 1, 1));
}

} // namespace eng
