/*
 * Gives UI controls their shared touch handling, sizing, lookup and picture drawing. A widget
 * holds one touch at a time; each phase goes first to the scroll containers, then to the widget's
 * own hook and its callback. A container can claim the touch through yieldTouchTo(): the widget
 * then reports Canceled once and goes silent, while the containers still get the later phases. The
 * size is settled in updateContentSize() from the natural size and the one set from outside.
 * Callbacks may remove the widget, so the handlers hold a reference to it while they run.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ActionPlayer.h"
#include "engine/ui/Layout.h"

#include <cmath>
#include <vector>

namespace eng {

namespace {

bool isZero(const Size& s)
{
    // Both sides must be empty: 0x30 still counts as a size.
    return s.width <= 0 && s.height <= 0;
}

} // namespace

RefPtr<Widget> Widget::create()
{
    return makeInitialized<Widget>();
}

Widget::Widget()
{
    setAnchorPoint({0.5f, 0.5f});
}

Widget::~Widget()
{
    if (layoutRoot_) {
        ActionPlayer::forgetRoot(this);
    }
}

bool Widget::init()
{
    return true;
}

// ---------------------------------------------------------------- states

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
    } else {
        if (touch_) {
            // Containers must hear of it before endTouch() drops the touch. The widget's own
            // callback is not called here.
            propagate(TouchEventType::Canceled, touch_.get());
        }
        endTouch();
        unregisterListener();
    }
}

void Widget::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        // The held touch is not ended. If it is released while the widget is disabled, it counts
        // as outside.
        setHighlighted(false);
    }
    onEnabledChanged();
}

void Widget::setSwallowTouches(bool swallow)
{
    swallow_ = swallow;
    if (listener_) {
        // Updates the live listener; one made later takes swallow_ in registerListener().
        listener_->setSwallowTouches(swallow);
    }
}

void Widget::setHighlighted(bool highlighted)
{
    // The hook runs on real changes only, so repeated calls during a drag cost nothing.
    if (highlighted != highlighted_) {
        highlighted_ = highlighted;
        onPressStateChanged();
    }
}

void Widget::registerListener()
{
    if (listener_ && listener_->isRegistered()) {
        return;
    }
    // A fresh listener each time: one removed by clean-up may still sit in the
    // dispatcher's list until its dispatch finishes.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* touch) { return handleTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch) { handleTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch) { handleTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch) { handleTouchCancelled(touch); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::unregisterListener()
{
    if (listener_) {
        Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
        listener_.reset();
    }
}

void Widget::onEnter()
{
    // Clean-up on an earlier removal took the listener away.
    if (touchEnabled_) {
        registerListener();
    }
    Node::onEnter();
}

void Widget::onExit()
{
    // A widget leaving the screen lets go of its touch quietly; the containers
    // that were following it forget it too.
    if (touch_) {
        propagate(TouchEventType::Canceled, touch_.get());
        endTouch();
    }
    Node::onExit();
}

// ---------------------------------------------------------------- size

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreSize_ = ignore;
    updateContentSize();
}

void Widget::setContentSize(const Size& size)
{
    customSize_ = size;
    updateContentSize();
}

void Widget::updateContentSize()
{
    const Size natural = naturalSize();
    // With natural size 80x24 and custom size 200x50, ignoreSize_ gives 80x24 and otherwise
    // 200x50. Without a custom size the natural one is used, and without a natural one the custom
    // size is used even if ignoreSize_ is set.
    const bool useNatural = !isZero(natural) && (ignoreSize_ || isZero(customSize_));
    // Must be the Node version: Widget::setContentSize() would overwrite customSize_ and call back
    // into this method.
    Node::setContentSize(useNatural ? natural : customSize_);
}

// ---------------------------------------------------------------- hit testing

bool Widget::toLocal(const Vec2& worldPoint, Vec2& local) const
{
    // A widget squashed to nothing (scale 0, as at the start of a pop-in) covers
    // no point; its transform has no inverse to test with.
    const AffineTransform toWorld = getNodeToWorldTransform();
    // The determinant is the area scale: 0.25 at scale 0.5 on both axes, 0 when either axis is
    // squashed flat.
    if (std::abs(toWorld.a * toWorld.d - toWorld.b * toWorld.c) < 1e-12f) {
        return false;
    }
    local = toWorld.inverted().apply(worldPoint);
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    Vec2 local;
    // Testing in local space makes the check right for rotated and scaled widgets too.
    return toLocal(worldPoint, local) && Rect(Vec2(), getContentSize()).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const
{
    // Starts at the parent, so a widget's own clipping plays no part. One clipping ancestor that
    // misses the point is enough to refuse it.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        const auto* layout = dynamic_cast<const Layout*>(n);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- touches

bool Widget::handleTouchBegan(Touch* touch)
{
    // A second finger is left to other listeners. A new touch with the id of the
    // one held means that one is over (the dispatcher reuses ids only then).
    if (touch_ && touch_->getId() != touch->getId()) {
        return false;
    }
    if (!isRunning() || !touchEnabled_ || !enabled_ || !isVisibleInTree()) {
        return false;
    }
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) {
        return false;
    }
    RefPtr<Widget> self(this); // callbacks may remove the widget
    // Clears what an earlier touch left behind, the owner and the cancelled flag included, before
    // the new one is stored.
    endTouch();
    touch_ = touch;
    touchBegan_ = touchMoved_ = p;
    setHighlighted(true);
    propagate(TouchEventType::Began, touch);
    onTouchPressed(p);
    fireTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::handleTouchMoved(Touch* touch)
{
    if (touch_.get() != touch) {
        return;
    }
    RefPtr<Widget> self(this);
    const Vec2 p = touch->getLocation();
    touchMoved_ = p;
    propagate(TouchEventType::Moved, touch);
    // A container may have claimed the touch during propagate(), or the touch may have been ended
    // there. In both cases the hook and callback below must stay silent.
    if (cancelledByContainer_ || touch_.get() != touch) {
        return;
    }
    setHighlighted(hitTest(p) && isClippingParentContainsPoint(p));
    onTouchDragged(p);
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::handleTouchEnded(Touch* touch)
{
    if (touch_.get() != touch) {
        return;
    }
    RefPtr<Widget> self(this);
    const Vec2 p = touch->getLocation();
    touchEnded_ = p;
    propagate(TouchEventType::Ended, touch);
    // Has to be read before endTouch(), which clears both the flag and touch_.
    const bool cancelled = cancelledByContainer_ || touch_.get() != touch;
    const bool inside = enabled_ && touchEnabled_ && hitTest(p) && isClippingParentContainsPoint(p);
    // Runs before the hook and callback, so they see a widget that holds no touch and is not
    // highlighted.
    endTouch();
    if (cancelled) {
        return;
    }
    onTouchReleased(p, inside);
    // Lifting the finger off the widget, or outside a clipping parent, is reported as Canceled, so
    // Ended means a completed press.
    fireTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::handleTouchCancelled(Touch* touch)
{
    if (touch_.get() != touch) {
        return;
    }
    RefPtr<Widget> self(this);
    touchEnded_ = touch->getLocation();
    propagate(TouchEventType::Canceled, touch);
    const bool cancelled = cancelledByContainer_ || touch_.get() != touch;
    endTouch();
    if (!cancelled) {
        onTouchCancelledHook();
        fireTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::endTouch()
{
    touch_.reset();
    touchOwner_.reset();
    cancelledByContainer_ = false;
    setHighlighted(false);
}

void Widget::yieldTouchTo(Widget* container)
{
    // The first container to claim the touch keeps it until endTouch(); later claims are ignored.
    if (!touch_ || touchOwner_ || !container) {
        return;
    }
    touchOwner_ = container;
    // A container claiming a touch that began on itself only marks the owner; its own events go on
    // without a Canceled.
    if (container == this) {
        return;
    }
    RefPtr<Widget> self(this);
    // touch_ stays held on purpose: handleTouchMoved() and handleTouchEnded() still pass the
    // phases to the containers, and this flag stops them before the widget's own hooks.
    cancelledByContainer_ = true;
    setHighlighted(false);
    onTouchCancelledHook();
    fireTouchEvent(TouchEventType::Canceled);
}

void Widget::propagate(TouchEventType phase, Touch* touch)
{
    // The chain is built in full, with strong references, before the first call, so a container
    // that changes the tree cannot break the walk. Order is the widget itself, then ancestors from
    // the nearest outwards.
    std::vector<RefPtr<Widget>> chain;
    // A scroll container follows its own touches even when propagate_ is off.
    if (isScrollContainer()) {
        chain.emplace_back(this);
    }
    if (propagate_) {
        for (Node* n = getParent(); n; n = n->getParent()) {
            auto* widget = dynamic_cast<Widget*>(n);
            if (widget && widget->isScrollContainer()) {
                chain.emplace_back(widget);
            }
        }
    }
    for (auto& container : chain) {
        container->interceptTouch(phase, this, touch);
    }
}

void Widget::fireTouchEvent(TouchEventType type)
{
    if (touchCallback_) {
        auto callback = touchCallback_; // it may replace itself
        callback(this, type);
    }
}

// ---------------------------------------------------------------- search

Widget* Widget::seekWidgetByName(Node* root, const std::string& name)
{
    if (!root) {
        return nullptr;
    }
    if (root->getName() == name) {
        // A node with the right name that is no Widget does not end the search; its children are
        // still looked through. Parents are tested before their children, and the first match
        // wins.
        if (auto* widget = dynamic_cast<Widget*>(root)) {
            return widget;
        }
    }
    for (const auto& child : root->getChildren()) {
        if (Widget* found = seekWidgetByName(child.get(), name)) {
            return found;
        }
    }
    return nullptr;
}

Widget* Widget::seekWidgetByTag(Node* root, int tag)
{
    if (!root) {
        return nullptr;
    }
    if (root->getTag() == tag) {
        // Same depth-first order as the search by name, and non-widgets with the tag are passed
        // over.
        if (auto* widget = dynamic_cast<Widget*>(root)) {
            return widget;
        }
    }
    for (const auto& child : root->getChildren()) {
        if (Widget* found = seekWidgetByTag(child.get(), tag)) {
            return found;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- drawing

void Widget::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                   Color3B parentColor)
{
    if (!bright_) {
        const Color3B dim = Color3B::gray();
        // Multiplied into the colour from above instead of replacing it, so a parent's tint still
        // shows on a dimmed widget.
        parentColor = {mulChannel(parentColor.r, dim.r), mulChannel(parentColor.g, dim.g),
                       mulChannel(parentColor.b, dim.b)};
    }
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
}

RefPtr<Texture> Widget::loadPicture(const std::string& path)
{
    // An empty path means no picture and never reaches the texture cache.
    return path.empty() ? RefPtr<Texture>() : Director::getInstance().getTextureCache().getTexture(path);
}

void Widget::drawPicture(Renderer& renderer, const AffineTransform& transform, const Texture* texture, const Rect& area,
                         Color4B tint, const Rect& uv)
{
    if (area.size.width <= 0 || area.size.height <= 0) {
        return;
    }
    // Each corner is transformed by itself, so a rotated or skewed area stays exact. They run
    // round the rectangle from (minX, minY) by way of (maxX, minY).
    const Vec2 corners[4] = {transform.apply({area.minX(), area.minY()}), transform.apply({area.maxX(), area.minY()}),
                             transform.apply({area.maxX(), area.maxY()}), transform.apply({area.minX(), area.maxY()})};
    renderer.drawQuad(texture, corners, tint, uv);
}

} // namespace eng
