#pragma once

#include "engine/ui/Layout.h"

#include <functional>
#include <vector>

namespace eng {

// A clipped view onto a larger inner container. Children added to the scroll
// view go into the inner container (its getChildren() holds only that), and so
// do removals and lookups by name or tag.
//
// Dragging scrolls along the allowed axes. With bounce on, the content can be
// pulled past its edges (against resistance) and springs back on release;
// without it, it stops at the edges. With inertia on, a released drag keeps
// moving and slows down. Touching the view stops any motion. A view that is
// not touch-enabled, or not enabled, is not dragged at all.
//
// Positions: the inner container is anchored at its lower-left corner, so its x
// runs from (view width - inner width) to 0 and its y from
// (view height - inner height), which shows the top, to 0, which shows the bottom.
// Percentages: 0 is the top (vertical) or the left (horizontal), 100 the bottom or right.
class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop = 0, // the top edge has been reached
        ScrollToBottom = 1,
        ScrollToLeft = 2,
        ScrollToRight = 3,
        Scrolling = 4, // moved by a drag, inertia, a bounce or an animated scroll
        BounceTop = 5, // springing back from past the top edge
        BounceBottom = 6,
        BounceLeft = 7,
        BounceRight = 8,
        ContainerMoved = 9,   // the inner container's position changed, for any reason
        AutoscrollEnded = 10, // an animated scroll, inertia or bounce came to rest
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<ScrollView> create();
    ScrollView();
    bool init() override;

    virtual void setDirection(Direction direction);
    [[nodiscard]] Direction getDirection() const { return direction_; }

    [[nodiscard]] Layout* getInnerContainer() const { return inner_.get(); }
    // Never smaller than the view; the content's top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    [[nodiscard]] const Size& getInnerContainerSize() const;
    // Clamped to the scroll range.
    void setInnerContainerPosition(const Vec2& position);
    [[nodiscard]] Vec2 getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    [[nodiscard]] bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    [[nodiscard]] bool isInertiaScrollEnabled() const { return inertia_; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    // Animated over `time` seconds; attenuated slows down towards the end.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    [[nodiscard]] float getScrolledPercentVertical() const;
    [[nodiscard]] float getScrolledPercentHorizontal() const;

    // A drag, inertia, bounce or animated scroll is going on.
    [[nodiscard]] bool isScrolling() const;
    void stopScrolling();

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    [[nodiscard]] bool isScrollContainer() const override { return true; }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    [[nodiscard]] Node* getChildByTag(int tag) const override;
    [[nodiscard]] Node* getChildByName(const std::string& name) const override;
    using Node::getChildByName;

    void update(float dt) override;

protected:
    void insertChild(const RefPtr<Node>& child, int localZOrder, int tag, const std::string& name) override;
    void onContentSizeChanged() override;
    void interceptTouch(TouchEventType phase, Widget* sender, Touch* touch) override;

    // Where a drag by delta from `from` takes the container.
    [[nodiscard]] virtual Vec2 dragTarget(const Vec2& from, const Vec2& delta) const;
    // A drag ended; velocity in design units per second (zero when cancelled).
    virtual void onDragReleased(const Vec2& velocity);

    [[nodiscard]] bool allowsHorizontal() const;
    [[nodiscard]] bool allowsVertical() const;
    // Lowest position of the scroll range; the highest is (0, 0).
    [[nodiscard]] Vec2 minPosition() const;
    [[nodiscard]] Vec2 clampPosition(const Vec2& position) const;
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    // Moves the container and reports it; scrolling = not a jump.
    void moveContainer(const Vec2& position, bool scrolling);
    void fire(EventType type);
    [[nodiscard]] bool isDragging() const { return dragging_; }

private:
    enum class Motion { None, Auto, Inertia, Bounce };

    void dragBy(const Vec2& delta);
    void startBounceBackIfNeeded();
    void setMotion(Motion motion);
    void stepAuto(float dt);
    void stepInertia(float dt);
    void stepBounce(float dt);
    [[nodiscard]] Vec2 releaseVelocity() const;
    void jumpTo(const Vec2& position);

    RefPtr<Layout> inner_;
    Size innerRequested_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    bool inertia_ = true;
    EventCallback eventCallback_;

    // the touch being followed
    RefPtr<Touch> tracked_;
    RefPtr<Widget> trackedSender_;
    bool dragging_ = false;
    struct Sample {
        double time;
        Vec2 position;
    };
    std::vector<Sample> samples_;

    Motion motion_ = Motion::None;
    Vec2 autoStart_;
    Vec2 autoTarget_;
    float autoElapsed_ = 0;
    float autoDuration_ = 0;
    bool autoAttenuated_ = false;
    Vec2 velocity_;
};

} // namespace eng
