#include "engine/core/EventDispatcher.h"

#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace eng {

struct EventDispatcher::Impl {
    std::vector<RefPtr<EventListener>> listeners;
    struct Claim {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
    };
    std::unordered_map<int, Claim> claims;
    int dispatching = 0;

    void compact()
    {
        if (dispatching == 0) {
            std::erase_if(listeners, [](const RefPtr<EventListener>& l) { return !l->isRegistered(); });
        }
    }

    template <typename Pick> void finishTouch(int id, Vec2 point, Pick pick)
    {
        auto it = claims.find(id);
        if (it == claims.end()) {
            return;
        }
        Claim claim = std::move(it->second);
        claims.erase(it);
        claim.touch->moveTo(point);
        ++dispatching;
        for (auto& listener : claim.claimants) {
            auto& callback = pick(*listener);
            if (listener->isRegistered() && listener->isEnabled() && callback) {
                auto call = callback; // the callback may remove its own listener
                call(claim.touch.get());
            }
        }
        --dispatching;
        compact();
    }

    // Drawing order of every node in the running scene: later drawn, higher number.
    static std::unordered_map<const Node*, std::uint64_t> drawingOrder()
    {
        std::unordered_map<const Node*, std::uint64_t> order;
        std::uint64_t counter = 0;
        auto walk = [&](auto&& self, const Node* node) -> void {
            const auto& children = node->getChildren();
            size_t i = 0;
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
                self(self, children[i].get());
            }
            order[node] = ++counter;
            for (; i < children.size(); ++i) {
                self(self, children[i].get());
            }
        };
        if (const Scene* scene = Director::getInstance().getRunningScene()) {
            walk(walk, scene);
        }
        return order;
    }

    // Registered, enabled listeners of one type in dispatch order.
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const
    {
        std::vector<RefPtr<EventListener>> before;
        std::vector<RefPtr<EventListener>> graph;
        std::vector<RefPtr<EventListener>> after;
        for (const auto& l : listeners) {
            if (l->getType() != type || !l->isRegistered() || !l->isEnabled()) {
                continue;
            }
            if (l->getAssociatedNode()) {
                graph.push_back(l);
            } else if (l->getFixedPriority() < 0) {
                before.push_back(l);
            } else {
                after.push_back(l);
            }
        }
        auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
            return a->getFixedPriority() < b->getFixedPriority();
        };
        std::stable_sort(before.begin(), before.end(), byPriority);
        std::stable_sort(after.begin(), after.end(), byPriority);
        if (!graph.empty()) {
            auto order = drawingOrder();
            std::vector<std::pair<std::uint64_t, RefPtr<EventListener>>> ranked;
            for (auto& l : graph) {
                const Node* node = l->getAssociatedNode();
                auto it = order.find(node);
                if (it != order.end() && node->isRunning()) {
                    ranked.emplace_back(it->second, l);
                }
            }
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            graph.clear();
            for (auto& [rank, l] : ranked) {
                graph.push_back(l);
            }
        }
        before.insert(before.end(), graph.begin(), graph.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>())
{
}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node)
{
    if (!listener || listener->registered_ || !node) {
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    impl_->listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int fixedPriority)
{
    if (!listener || listener->registered_) {
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->registered_ = true;
    impl_->listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (listener) {
        listener->registered_ = false;
        listener->node_ = nullptr;
    }
    impl_->compact();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive)
{
    for (auto& l : impl_->listeners) {
        if (l->node_ == node) {
            l->registered_ = false;
            l->node_ = nullptr;
        }
    }
    if (recursive && node) {
        for (const auto& child : node->getChildren()) {
            removeEventListenersForTarget(child.get(), true);
        }
    }
    impl_->compact();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName)
{
    for (auto& l : impl_->listeners) {
        if (l->getType() == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == eventName) {
            l->registered_ = false;
            l->node_ = nullptr;
        }
    }
    impl_->compact();
}

void EventDispatcher::removeAllEventListeners()
{
    for (auto& l : impl_->listeners) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    impl_->claims.clear();
    impl_->compact();
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 point)
{
    if (!enabled_) {
        return;
    }
    auto& claim = impl_->claims[id];
    claim.touch = RefPtr(new Touch(id, point));
    claim.claimants.clear();
    RefPtr<Touch> touch = claim.touch;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;

    ++impl_->dispatching;
    for (auto& l : impl_->ordered(EventListener::Type::TouchOneByOne)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!listener->isRegistered() || !listener->onTouchBegan) {
            continue;
        }
        if (listener->onTouchBegan(touch.get())) {
            claimants.emplace_back(listener);
            if (listener->isSwallowTouches()) {
                break;
            }
        }
    }
    --impl_->dispatching;
    impl_->compact();
    if (claimants.empty()) {
        impl_->claims.erase(id);
    } else {
        impl_->claims[id] = Impl::Claim{touch, std::move(claimants)};
    }
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 point)
{
    auto it = impl_->claims.find(id);
    if (!enabled_ || it == impl_->claims.end()) {
        return;
    }
    Impl::Claim claim = it->second; // copy: callbacks may start or end touches
    claim.touch->moveTo(point);
    ++impl_->dispatching;
    for (auto& listener : claim.claimants) {
        if (listener->isRegistered() && listener->isEnabled() && listener->onTouchMoved) {
            listener->onTouchMoved(claim.touch.get());
        }
    }
    --impl_->dispatching;
    impl_->compact();
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 point)
{
    if (enabled_) {
        impl_->finishTouch(
            id, point, [](EventListenerTouchOneByOne & l) -> auto& { return l.onTouchEnded; });
    }
}

void EventDispatcher::dispatchTouchCancelled(int id, Vec2 point)
{
    impl_->finishTouch(
        id, point, [](EventListenerTouchOneByOne & l) -> auto& { return l.onTouchCancelled; });
}

void EventDispatcher::dispatchKeyPressed(KeyCode key)
{
    if (!enabled_) {
        return;
    }
    ++impl_->dispatching;
    for (auto& l : impl_->ordered(EventListener::Type::Keyboard)) {
        auto* listener = static_cast<EventListenerKeyboard*>(l.get());
        if (listener->isRegistered() && listener->onKeyPressed) {
            auto call = listener->onKeyPressed;
            call(key);
        }
    }
    --impl_->dispatching;
    impl_->compact();
}

void EventDispatcher::dispatchKeyReleased(KeyCode key)
{
    if (!enabled_) {
        return;
    }
    ++impl_->dispatching;
    for (auto& l : impl_->ordered(EventListener::Type::Keyboard)) {
        auto* listener = static_cast<EventListenerKeyboard*>(l.get());
        if (listener->isRegistered() && listener->onKeyReleased) {
            auto call = listener->onKeyReleased;
            call(key);
        }
    }
    --impl_->dispatching;
    impl_->compact();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    ++impl_->dispatching;
    for (auto& l : impl_->ordered(EventListener::Type::Custom)) {
        auto* listener = static_cast<EventListenerCustom*>(l.get());
        if (listener->isRegistered() && listener->getEventName() == eventName) {
            listener->invoke(userData);
        }
    }
    --impl_->dispatching;
    impl_->compact();
}

} // namespace eng
