#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class EventListener;
class EventListenerCustom;
class Node;

// Key codes the platforms report. Back is the Android Back key, also Escape.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Enter = 35,
    Space = 59,
    Backspace = 7,
    Left = 26,
    Right = 27,
    Up = 28,
    Down = 29,
    Digit1 = 78,
    Digit2 = 79,
    Digit3 = 80,
    F11 = 57,
    Other = 1000,
};

// Delivers touches, keys and custom events to listeners. Scene-graph listeners
// belong to a node and are called in drawing order, topmost first; fixed
// priorities below 0 come before them, 0 and above after them (lowest first,
// then in order of registration). A node's listeners hear nothing while the
// node is not part of the running scene, and die with the node. Adding or
// removing listeners during a dispatch is safe: added ones wait for the next
// event, removed ones are not called again.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
    void addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    [[nodiscard]] size_t listenerCount() const;

    // Input from the platform, in design coordinates.
    void dispatchTouchBegan(int id, Vec2 point);
    void dispatchTouchMoved(int id, Vec2 point);
    void dispatchTouchEnded(int id, Vec2 point);
    void dispatchTouchCancelled(int id, Vec2 point);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Hears every touch and Back release before it is delivered (a replay's recorder).
    enum class Input { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, BackReleased };
    using InputTap = std::function<void(Input input, int id, Vec2 point)>;
    void setInputTap(InputTap tap) { inputTap_ = std::move(tap); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    InputTap inputTap_;
    bool enabled_ = true;
};

} // namespace eng
