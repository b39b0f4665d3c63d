#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Something a node does over time. The ActionManager steps running actions
// every frame; an action is done when isDone() says so.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called when the action finishes or is removed.
    virtual void stop() { target_ = nullptr; }
    [[nodiscard]] virtual bool isDone() const { return true; }
    // dt: seconds since the last step.
    virtual void step(float dt) {}
    // t: progress from 0 to 1.
    virtual void update(float t) {}

    [[nodiscard]] Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

// An action with a duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    [[nodiscard]] float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

protected:
    float duration_ = 0;
};

// Runs over its duration; update() receives elapsed / duration. Composite actions
// drive their children through startWithTarget(), update() and stop() instead of
// step(), so between a start and a stop update() never sees t go backwards.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    [[nodiscard]] bool isDone() const override { return elapsed_ >= duration_; }
    void step(float dt) override;
    [[nodiscard]] float getElapsed() const { return elapsed_; }

protected:
    // Fails (and logs) for a negative or non-finite duration.
    bool initWithDuration(float duration);

    float elapsed_ = 0;
    bool firstTick_ = true;
};

// Happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    [[nodiscard]] bool isDone() const override { return done_; }
    void step(float dt) override;

private:
    bool done_ = false;
};

} // namespace eng
