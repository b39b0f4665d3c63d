/*
 * Holds the callbacks that an EventDispatcher runs for touches, keys and named events. The base
 * class carries the state the dispatcher files a listener by, and each subclass adds the callbacks
 * for one kind of event. Constructors are not public, so listeners come from create() already held
 * by a RefPtr. User code can switch a listener on or off, but the registration data is read-only
 * to it.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/EventDispatcher.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

class Node;
class Touch;

class EventListener : public Ref {
public:
    // Set once by the subclass constructor, so code holding a plain EventListener can tell which
    // subclass it has.
    enum class Type { TouchOneByOne, Keyboard, Custom };

    [[nodiscard]] Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }

    // Filled in by the dispatcher.
    [[nodiscard]] Node* getAssociatedNode() const { return node_; }
    [[nodiscard]] int getFixedPriority() const { return fixedPriority_; }
    [[nodiscard]] bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    // The registration fields below have no setters; friendship is how the dispatcher writes them.
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    // A plain pointer that does not keep the node alive; null until the dispatcher sets it.
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    // Registration stamp (ties keep the order of registration) and place in the dispatcher's list.
    std::uint64_t serial_ = 0;
    size_t slot_ = 0;
};

// Began decides whether the listener claims the touch; moved, ended and
// cancelled then go to the claimant only. A swallowing claimant keeps the touch
// from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create() { return RefPtr(new EventListenerTouchOneByOne()); }

    // Empty until assigned. Calling an empty std::function throws, so test it first.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    [[nodiscard]] bool isSwallowTouches() const { return swallow_; }

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create() { return RefPtr(new EventListenerKeyboard()); }

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerCustom : public EventListener {
public:
    static RefPtr<EventListenerCustom> create(std::string eventName, std::function<void(void* userData)> callback)
    {
        return RefPtr(new EventListenerCustom(std::move(eventName), std::move(callback)));
    }
    // There is no setter: the name stays as given to create().
    [[nodiscard]] const std::string& getEventName() const { return eventName_; }
    void invoke(void* userData) const
    {
        // A listener created with an empty callback is valid and simply does nothing.
        if (callback_) {
            callback_(userData);
        }
    }

private:
    EventListenerCustom(std::string eventName, std::function<void(void*)> callback)
        : EventListener(Type::Custom), eventName_(std::move(eventName)), callback_(std::move(callback))
    {
    }
    std::string eventName_;
    std::function<void(void*)> callback_;
};

} // namespace eng
