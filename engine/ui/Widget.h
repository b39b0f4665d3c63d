#pragma once

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

#include <functional>
#include <string>

namespace eng {

class EventListenerTouchOneByOne;
class Texture;

// The base of every UI element: touch handling, enabled and bright states, and
// the size rules shared by the picture widgets.
//
// Touch: a touch-enabled widget registers its own one-by-one listener with
// scene-graph priority, so it takes part in the same dispatch as every other
// listener. A touch begins on it when it is enabled, visible with all its
// ancestors, and the point is inside its content rectangle and inside every
// clipping ancestor. Ended is reported only when the finger is released inside
// the widget; released outside it is Canceled, as a player expects of a button.
//
// Inside a scroll container (ScrollView, ListView, PageView) a widget passes its
// touch on to the enclosing containers. Once the finger has travelled more than
// kScrollThreshold along a container's scroll axis, that container takes the
// touch over: it scrolls, and the widget gets Canceled and nothing further.
class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    // Finger travel (design units) after which a scroll container takes a touch over.
    static constexpr float kScrollThreshold = 10.0f;

    static RefPtr<Widget> create();
    Widget();
    ~Widget() override;
    bool init() override;

    // --- states
    void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touches (they reach whatever is below it).
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    // Not bright: the widget and its subtree are drawn tinted grey.
    void setBright(bool bright) { bright_ = bright; }
    [[nodiscard]] bool isBright() const { return bright_; }
    // True while a touch that began on the widget is held over it.
    [[nodiscard]] bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);
    [[nodiscard]] bool isSwallowTouches() const { return swallow_; }
    // Whether touches are passed on to enclosing scroll containers (default true).
    void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }
    [[nodiscard]] bool isPropagateTouchEvents() const { return propagate_; }

    // Replaces the touch callback; an empty function removes it.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    // --- size. Picture and text widgets take their size from their content;
    // ignoreContentAdaptWithSize(false) makes them keep the size set with
    // setContentSize and stretch their pictures to it. Containers always keep it.
    void ignoreContentAdaptWithSize(bool ignore);
    [[nodiscard]] bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    // The size last asked for with setContentSize.
    [[nodiscard]] const Size& getCustomSize() const { return customSize_; }

    // --- hit testing, in world (design) coordinates
    [[nodiscard]] virtual bool hitTest(const Vec2& worldPoint) const;
    // False when a clipping ancestor does not contain the point.
    [[nodiscard]] bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Visible itself and every ancestor.
    [[nodiscard]] bool isVisibleInTree() const;

    // Where the current (or last) touch on this widget began, moved and ended.
    [[nodiscard]] Vec2 getTouchBeganPosition() const { return touchBegan_; }
    [[nodiscard]] Vec2 getTouchMovePosition() const { return touchMoved_; }
    [[nodiscard]] Vec2 getTouchEndPosition() const { return touchEnded_; }

    // --- search: depth-first over the whole subtree, root included.
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);

    // --- scroll containers
    [[nodiscard]] virtual bool isScrollContainer() const { return false; }
    // The container that has taken the current touch over, if any.
    [[nodiscard]] Widget* getTouchOwner() const { return touchOwner_.get(); }
    // Called by a container taking the touch over; the widget gets Canceled
    // unless it is the container itself.
    void yieldTouchTo(Widget* container);

    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;
    void onEnter() override;
    void onExit() override;

    // Marks the root of a tree loaded from a layout file; the action player
    // learns when such a root dies.
    void setLayoutRoot(bool root) { layoutRoot_ = root; }

protected:
    // The point in this widget's space; false when the widget is squashed flat.
    bool toLocal(const Vec2& worldPoint, Vec2& local) const;
    // Size of the content (picture, text); zero when the widget has none.
    [[nodiscard]] virtual Size naturalSize() const { return {}; }
    // Re-applies the size rule after the content changed.
    void updateContentSize();

    // Hooks for subclasses, called around the touch callback.
    virtual void onPressStateChanged() {}
    virtual void onTouchPressed(const Vec2& worldPoint) {}
    virtual void onTouchDragged(const Vec2& worldPoint) {}
    virtual void onTouchReleased(const Vec2& worldPoint, bool inside) {}
    virtual void onTouchCancelledHook() {}
    virtual void onEnabledChanged() {}
    // A scroll container sees every touch of its descendants (and its own).
    virtual void interceptTouch(TouchEventType phase, Widget* sender, Touch* touch) {}

    void fireTouchEvent(TouchEventType type);
    void setHighlighted(bool highlighted);

    // The picture at path through the texture cache; null (no log) for an empty path.
    static RefPtr<Texture> loadPicture(const std::string& path);
    // Draws a picture (flat colour when null) stretched over the rectangle, in node space.
    static void drawPicture(Renderer& renderer, const AffineTransform& transform, const Texture* texture,
                            const Rect& area, Color4B tint, const Rect& uv = Rect(0, 0, 1, 1));

private:
    void registerListener();
    void unregisterListener();
    bool handleTouchBegan(Touch* touch);
    void handleTouchMoved(Touch* touch);
    void handleTouchEnded(Touch* touch);
    void handleTouchCancelled(Touch* touch);
    void propagate(TouchEventType phase, Touch* touch);
    void endTouch();

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool ignoreSize_ = false;
    bool layoutRoot_ = false;
    Size customSize_;
    TouchCallback touchCallback_;
    RefPtr<EventListenerTouchOneByOne> listener_;

    RefPtr<Touch> touch_; // the touch being handled, if any
    bool cancelledByContainer_ = false;
    RefPtr<Widget> touchOwner_;
    Vec2 touchBegan_;
    Vec2 touchMoved_;
    Vec2 touchEnded_;
};

// The first widget named `name` in the subtree of root that is a T.
template <class T> T* findWidget(Node* root, const std::string& name)
{
    if (!root) {
        return nullptr;
    }
    if (root->getName() == name) {
        if (auto* found = dynamic_cast<T*>(root)) {
            return found;
        }
    }
    for (const auto& child : root->getChildren()) {
        if (T* found = findWidget<T>(child.get(), name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace eng
