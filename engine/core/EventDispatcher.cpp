/*
 * Delivers touches, keys and named custom events to registered listeners. Each touch start, key or
 * custom event takes a sorted snapshot of the listeners that may hear it, then checks each one
 * again just before its call, so callbacks may add, remove or disable listeners freely. Listeners
 * that accept a touch's start are stored under its id, and its later moves and its end go to them
 * alone, without sorting again. Each listener carries its own registration data, which must stay
 * in step with the lists kept here.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

// One step down the tree towards a node, ordered as Node::visit draws:
// negative-z children, then the parent itself, then the other children.
using DrawStep = std::tuple<int, int, std::uint64_t>; // tier, z, arrival
// Tier 1 lies between negative-z children (0) and the others (2), so a node's own step sorts
// between its two kinds of children.
constexpr DrawStep kSelf{1, 0, 0};

// Comparing two paths step by step gives their draw order. Under one root, a child with z -1 and
// arrival 5 has {(0,-1,5), kSelf}, the root has {kSelf} and a child with z 0 and arrival 7 has
// {(2,0,7), kSelf}: they are drawn in that order.
std::vector<DrawStep> drawPath(const Node* node)
{
    std::vector<DrawStep> path{kSelf};
    for (const Node* n = node; n->getParent(); n = n->getParent()) {
        const int z = n->getLocalZOrder();
        path.emplace_back(z < 0 ? 0 : 2, z, n->orderOfArrival());
    }
    // Steps were gathered from the node upwards, but the branch nearest the root has to decide
    // first.
    std::reverse(path.begin(), path.end());
    return path;
}

// A running node is not enough: the top of its tree must be the director's running scene. During a
// transition that is the transition itself, so nodes under any other root hear nothing.
bool inRunningScene(const Node* node)
{
    if (!node->isRunning()) {
        return false;
    }
    const Node* top = node;
    while (top->getParent()) {
        top = top->getParent();
    }
    return top == Director::getInstance().getRunningScene();
}

} // namespace

struct EventDispatcher::Impl {
    // Unordered; dispatch order is worked out per event.
    std::vector<RefPtr<EventListener>> listeners;
    // Plain pointers, kept alive by the references in listeners. An entry goes with its last
    // listener, so no empty ones pile up.
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
    // Grows with every registration and is never reused, so it settles ties in the order and tells
    // a renewed registration from the old one.
    std::uint64_t serials = 0;
    // The listeners that accepted a touch, in the order they accepted it. The references keep them
    // alive after removal, but deliverable() then skips them.
    struct Claim {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
    };
    std::unordered_map<int, Claim> claims;

    // The listener must not be registered yet: it has room for one node, one serial and one slot
    // only.
    void add(const RefPtr<EventListener>& listener, Node* node, int fixedPriority)
    {
        listener->node_ = node;
        listener->fixedPriority_ = node ? 0 : fixedPriority;
        listener->registered_ = true;
        listener->serial_ = ++serials;
        listener->slot_ = listeners.size();
        listeners.push_back(listener);
        if (node) {
            byNode[node].push_back(listener.get());
        }
    }

    // Unregisters and hands back the last reference, for the caller to drop
    // once it is done: dropping it may free nodes that call back in here.
    RefPtr<EventListener> remove(EventListener* listener)
    {
        // Removing twice does nothing, so callers can work through a copied list even if some of
        // its listeners have left meanwhile.
        if (!listener->registered_) {
            return {};
        }
        listener->registered_ = false;
        if (listener->node_) {
            if (auto it = byNode.find(listener->node_); it != byNode.end()) {
                std::erase(it->second, listener);
                if (it->second.empty()) {
                    byNode.erase(it);
                }
            }
            // Cleared only after the lookup in byNode needed it; from here on the listener holds
            // no pointer to a node that may be freed.
            listener->node_ = nullptr;
        }
        // The last listener fills the gap, so nothing else shifts. Removing slot 1 of 4 moves the
        // listener in slot 3 to slot 1 and updates its slot_. When the last one itself is removed,
        // there is nothing to move.
        const size_t slot = listener->slot_;
        RefPtr<EventListener> kept = std::move(listeners[slot]);
        if (slot + 1 != listeners.size()) {
            listeners[slot] = std::move(listeners.back());
            listeners[slot]->slot_ = slot;
        }
        listeners.pop_back();
        return kept;
    }

    // A listener with a fixed priority has no node and so is present whatever scene runs.
    static bool present(const EventListener& listener)
    {
        const Node* node = listener.getAssociatedNode();
        return listener.isRegistered() && (!node || inRunningScene(node));
    }
    // Checked again right before each call: earlier callbacks may have changed it.
    static bool deliverable(const EventListener& listener) { return listener.isEnabled() && present(listener); }

    // A listener as it was registered when the event started; one removed and
    // registered again meanwhile counts as added, and waits for the next event.
    struct Queued {
        RefPtr<EventListener> listener;
        std::uint64_t serial;
        [[nodiscard]] bool due() const { return listener->serial_ == serial && deliverable(*listener); }
    };

    // Listeners of one type that may hear the event, in dispatch order. Disabled
    // ones are included: one may be enabled by a listener called before it.
    template <typename Accept> std::vector<Queued> ordered(EventListener::Type type, Accept accept) const
    {
        struct Ranked {
            int group; // 0: fixed below 0, 1: scene graph, 2: fixed from 0
            int priority;
            std::vector<DrawStep> path;
            EventListener* listener;
        };
        std::vector<Ranked> ranked;
        for (const auto& l : listeners) {
            // The type is tested before accept runs, which lets accept cast the listener to that
            // type.
            if (l->getType() != type || !present(*l) || !accept(*l)) {
                continue;
            }
            if (const Node* node = l->getAssociatedNode()) {
                ranked.push_back({1, 0, drawPath(node), l.get()});
            } else {
                const int p = l->getFixedPriority();
                // Fixed priorities -5, 0 and 3 beside a node's listener are called as -5, the
                // node's, 0, 3.
                ranked.push_back({p < 0 ? 0 : 2, p, {}, l.get()});
            }
        }
        std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            if (a.group != b.group) {
                return a.group < b.group;
            }
            if (a.priority != b.priority) {
                return a.priority < b.priority;
            }
            if (a.path != b.path) {
                return b.path < a.path; // drawn later = on top = first
            }
            // Listeners on the same node or with the same fixed priority go in the order they were
            // registered.
            return a.listener->serial_ < b.listener->serial_;
        });
        std::vector<Queued> out;
        out.reserve(ranked.size());
        for (auto& r : ranked) {
            out.push_back({RefPtr<EventListener>(r.listener), r.listener->serial_});
        }
        return out;
    }

    // Ends a touch with the callback that pick chooses. The claim leaves the map before any call,
    // so a callback may start a touch with the same id, and no touch is ended twice. An id without
    // a claim is ignored.
    template <typename Pick> void finishTouch(int id, Vec2 point, Pick pick)
    {
        auto it = claims.find(id);
        if (it == claims.end()) {
            return;
        }
        Claim claim = std::move(it->second);
        claims.erase(it);
        claim.touch->moveTo(point);
        for (auto& listener : claim.claimants) {
            if (deliverable(*listener)) {
                if (auto call = pick(*listener)) { // a copy: the callback may replace itself
                    call(claim.touch.get());
                }
            }
        }
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>())
{
}

EventDispatcher::~EventDispatcher()
{
    // Runs while impl_ still exists, so listeners held elsewhere are not left marked as
    // registered.
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node)
{
    if (!listener || !node) {
        log("events: a scene-graph listener needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        log("events: listener is registered already");
        return;
    }
    impl_->add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int fixedPriority)
{
    if (!listener) {
        return;
    }
    if (listener->registered_) {
        log("events: listener is registered already");
        return;
    }
    impl_->add(listener, nullptr, fixedPriority);
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (listener) {
        RefPtr<EventListener> dropped = impl_->remove(listener);
    }
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive)
{
    if (!node) {
        return;
    }
    std::vector<RefPtr<EventListener>> dropped;
    if (auto it = impl_->byNode.find(node); it != impl_->byNode.end()) {
        // A copy, because remove() erases from this very vector and drops the map entry once it is
        // empty.
        std::vector<RefPtr<EventListener>> own(it->second.begin(), it->second.end());
        for (auto& l : own) {
            dropped.push_back(impl_->remove(l.get()));
        }
    }
    if (recursive) {
        for (const auto& child : node->getChildren()) {
            removeEventListenersForTarget(child.get(), true);
        }
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName)
{
    // Gathered first and removed after, since remove() reorders the list being walked.
    std::vector<RefPtr<EventListener>> matching;
    for (const auto& l : impl_->listeners) {
        if (l->getType() == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == eventName) {
            matching.push_back(l);
        }
    }
    for (auto& l : matching) {
        impl_->remove(l.get());
    }
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<RefPtr<EventListener>> all = impl_->listeners;
    // Touches in progress are forgotten without an end or cancel call. Their references last until
    // every listener is unregistered.
    auto claims = std::move(impl_->claims);
    impl_->claims.clear();
    for (auto& l : all) {
        impl_->remove(l.get());
    }
}

size_t EventDispatcher::listenerCount() const
{
    return impl_->listeners.size();
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 point)
{
    if (!enabled_) {
        return;
    }
    if (inputTap_) {
        inputTap_(Input::TouchBegan, id, point);
    }
    if (auto it = impl_->claims.find(id); it != impl_->claims.end()) {
        // The same finger cannot go down twice: its end was lost, so close it first.
        dispatchTouchCancelled(id, it->second.touch->getLocation());
    }
    RefPtr<Touch> touch(new Touch(id, point));
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
    auto all = [](const EventListener&) { return true; };
    for (auto& queued : impl_->ordered(EventListener::Type::TouchOneByOne, all)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(queued.listener.get());
        if (!queued.due() || !listener->onTouchBegan) {
            continue;
        }
        auto began = listener->onTouchBegan; // a copy: the callback may replace itself
        if (began(touch.get())) {
            // Returning true claims the touch. If the top listener declines and the second claims
            // and swallows, the third is never asked and only the second hears the moves and the
            // end.
            claimants.emplace_back(listener);
            if (listener->isSwallowTouches()) {
                break;
            }
        }
    }
    // An unclaimed touch leaves no entry, so its moves and end reach no listener.
    if (!claimants.empty()) {
        impl_->claims[id] = Impl::Claim{touch, std::move(claimants)};
    }
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 point)
{
    auto it = impl_->claims.find(id);
    // The move of an unclaimed touch stops here, before the input tap; an end reaches the tap even
    // when nobody claimed the touch.
    if (!enabled_ || it == impl_->claims.end()) {
        return;
    }
    if (inputTap_) {
        inputTap_(Input::TouchMoved, id, point);
    }
    Impl::Claim claim = it->second; // a copy: callbacks may start or end touches
    claim.touch->moveTo(point);
    for (auto& listener : claim.claimants) {
        if (Impl::deliverable(*listener) && listener->onTouchMoved) {
            auto moved = listener->onTouchMoved;
            moved(claim.touch.get());
        }
    }
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 point)
{
    if (enabled_) {
        if (inputTap_) {
            inputTap_(Input::TouchEnded, id, point);
        }
        impl_->finishTouch(id, point, [](EventListenerTouchOneByOne& l) { return l.onTouchEnded; });
    }
}

void EventDispatcher::dispatchTouchCancelled(int id, Vec2 point)
{
    // Works even while the dispatcher is disabled, so a touch claimed earlier can still be closed.
    if (inputTap_) {
        inputTap_(Input::TouchCancelled, id, point);
    }
    impl_->finishTouch(id, point, [](EventListenerTouchOneByOne& l) { return l.onTouchCancelled; });
}

void EventDispatcher::dispatchKeyPressed(KeyCode key)
{
    if (!enabled_) {
        return;
    }
    auto all = [](const EventListener&) { return true; };
    // Keys cannot be claimed or swallowed: each listener still due gets the key, in dispatch
    // order.
    for (auto& queued : impl_->ordered(EventListener::Type::Keyboard, all)) {
        auto* listener = static_cast<EventListenerKeyboard*>(queued.listener.get());
        if (queued.due() && listener->onKeyPressed) {
            auto call = listener->onKeyPressed;
            call(key);
        }
    }
}

void EventDispatcher::dispatchKeyReleased(KeyCode key)
{
    if (!enabled_) {
        return;
    }
    // The tap comes before the Back handlers, so it hears the release even when one of them takes
    // the key.
    if (key == KeyCode::Back && inputTap_) {
        inputTap_(Input::BackReleased, 0, {});
    }
    // The top-most screen's Back handler takes the key before anyone else hears it.
    if (key == KeyCode::Back && Director::getInstance().getBackHandlers().handle()) {
        return;
    }
    auto all = [](const EventListener&) { return true; };
    for (auto& queued : impl_->ordered(EventListener::Type::Keyboard, all)) {
        auto* listener = static_cast<EventListenerKeyboard*>(queued.listener.get());
        if (queued.due() && listener->onKeyReleased) {
            auto call = listener->onKeyReleased;
            call(key);
        }
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    // The cast holds because ordered() has already matched the type. Custom events do not look at
    // enabled_, so they still flow while touches and keys are off.
    auto named = [&](const EventListener& l) {
        return static_cast<const EventListenerCustom&>(l).getEventName() == eventName;
    };
    for (auto& queued : impl_->ordered(EventListener::Type::Custom, named)) {
        if (queued.due()) {
            static_cast<EventListenerCustom*>(queued.listener.get())->invoke(userData);
        }
    }
}

} // namespace eng
