/*
 * Scrolls by moving one inner container inside a clipping view; children added to the view go into
 * that container. Its position is 0 at the left and bottom ends and negative towards the right and
 * top, down to minPosition. Drags, jumps and the per-frame steps all move it through
 * moveContainer, which reports the events. interceptTouch follows one touch, turns it into a drag
 * past a threshold and hands the release speed to onDragReleased, which may start inertia or a
 * spring back. setMotion picks the running motion and keeps update scheduled only while there is
 * one.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Absorbs rounding when a position is compared with an edge.
constexpr float kEdgeEpsilon = 1e-3f;
constexpr double kVelocityWindow = 0.1; // seconds of finger movement a flick is measured over
// A slower release starts no inertia; a faster one than the next value is cut down to it in
// releaseVelocity.
constexpr float kMinInertiaSpeed = 50.0f;
constexpr float kMaxInertiaSpeed = 5000.0f;
constexpr float kFriction = 3.0f;         // per second, while inside the range
constexpr float kOutsideFriction = 25.0f; // per second, while past an edge
// Inertia ends below this speed, since exponential friction never brings it to exactly zero.
constexpr float kStopSpeed = 10.0f;
constexpr float kSpring = 15.0f; // per second, when springing back
// Distance at which the spring snaps to the edge, which it would otherwise only approach.
constexpr float kRestDistance = 0.5f;

// A drag past an edge moves at half speed, and no further than `limit` past it.
float resisted(float from, float delta, float lo, float hi, float limit)
{
    // Only the part beyond the edge is halved: from -10 by 30 with the edge at 0, the first 10
    // count fully and the other 20 give 10. Moving back towards the range is not slowed.
    float to = from + delta;
    if (delta > 0 && to > hi) {
        const float start = std::max(from, hi);
        to = std::min(start + (to - start) * 0.5f, hi + limit);
    } else if (delta < 0 && to < lo) {
        const float start = std::min(from, lo);
        to = std::max(start + (to - start) * 0.5f, lo - limit);
    }
    return to;
}

} // namespace

RefPtr<ScrollView> ScrollView::create()
{
    return makeInitialized<ScrollView>();
}

ScrollView::ScrollView() = default;

bool ScrollView::init()
{
    // Assigned before addChild, so that insertChild recognises the container and makes it a direct
    // child of the view. Children added later are passed on to it.
    inner_ = Layout::create();
    addChild(inner_);
    setTouchEnabled(true);
    setClippingEnabled(true);
    return true;
}

void ScrollView::setDirection(Direction direction)
{
    direction_ = direction;
}

bool ScrollView::allowsHorizontal() const
{
    return direction_ == Direction::Horizontal || direction_ == Direction::Both;
}

bool ScrollView::allowsVertical() const
{
    return direction_ == Direction::Vertical || direction_ == Direction::Both;
}

// ---------------------------------------------------------------- children

void ScrollView::insertChild(const RefPtr<Node>& child, int localZOrder, int tag, const std::string& name)
{
    if (!inner_ || child.get() == inner_.get()) {
        Layout::insertChild(child, localZOrder, tag, name);
        return;
    }
    if (!child) {
        return;
    }
    child->setName(name);
    inner_->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    if (child == inner_.get()) {
        Layout::removeChild(child, cleanup);
    } else {
        inner_->removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    inner_->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const
{
    // Added children live in the container, so the lookup starts there and does not find the
    // container itself.
    return inner_->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const
{
    return inner_->getChildByName(name);
}

// ---------------------------------------------------------------- geometry

void ScrollView::onContentSizeChanged()
{
    Layout::onContentSizeChanged();
    // The requested size is applied again, not the one last in effect: a request of 200 in a view
    // 300 high gives 300, but 200 once the view shrinks to 150. The view may be resized before
    // init has made the container.
    if (inner_) {
        setInnerContainerSize(innerRequested_);
    }
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    innerRequested_ = size;
    const Size& view = getContentSize();
    const Size applied(std::max(size.width, view.width), std::max(size.height, view.height));
    // Both are read before the resize. Growing from 500 to 800 with y at -200 gives -200 + 500 -
    // 800 = -500, and the top edge stays at 300.
    const Size old = inner_->getContentSize();
    const Vec2 position = inner_->getPosition();
    inner_->setContentSize(applied);
    // The content's top edge stays where it was; the clamp settles the rest.
    moveContainer(clampPosition(Vec2(position.x, position.y + old.height - applied.height)), false);
}

const Size& ScrollView::getInnerContainerSize() const
{
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    jumpTo(position);
}

Vec2 ScrollView::getInnerContainerPosition() const
{
    return inner_->getPosition();
}

Vec2 ScrollView::minPosition() const
{
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    // A view 300 high over content 1000 high gives -700. Content no larger than the view gives 0,
    // which pins it in place and keeps the lower bound of every clamp at or below the upper one.
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampPosition(const Vec2& position) const
{
    const Vec2 lo = minPosition();
    return {std::clamp(position.x, lo.x, 0.0f), std::clamp(position.y, lo.y, 0.0f)};
}

void ScrollView::moveContainer(const Vec2& position, bool scrolling)
{
    const Vec2 old = inner_->getPosition();
    // No movement means no events, so setting the same position again is silent.
    if (position == old) {
        return;
    }
    RefPtr<ScrollView> self(this); // a callback may remove the view
    inner_->setPosition(position);
    if (scrolling) {
        fire(EventType::Scrolling);
    }
    fire(EventType::ContainerMoved);
    const Vec2 lo = minPosition();
    // True only on arrival: with the edge at -700, going from -690 to -705 reports it, and coming
    // back from -705 to -700 does not. Being past an edge counts as having reached it.
    auto reached = [](float before, float after, bool atLow, float edge) {
        const bool was = atLow ? before <= edge + kEdgeEpsilon : before >= edge - kEdgeEpsilon;
        const bool is = atLow ? after <= edge + kEdgeEpsilon : after >= edge - kEdgeEpsilon;
        return is && !was;
    };
    if (allowsVertical()) {
        // The content's top shows when the container is at its lowest y, so the low edge is the
        // top and 0 is the bottom.
        if (reached(old.y, position.y, true, lo.y)) {
            fire(EventType::ScrollToTop);
        }
        if (reached(old.y, position.y, false, 0)) {
            fire(EventType::ScrollToBottom);
        }
    }
    if (allowsHorizontal()) {
        if (reached(old.x, position.x, false, 0)) {
            fire(EventType::ScrollToLeft);
        }
        if (reached(old.x, position.x, true, lo.x)) {
            fire(EventType::ScrollToRight);
        }
    }
}

void ScrollView::fire(EventType type)
{
    if (eventCallback_) {
        auto callback = eventCallback_; // it may replace itself
        callback(this, type);
    }
}

// ---------------------------------------------------------------- jumps and animated scrolls

void ScrollView::jumpTo(const Vec2& position)
{
    // Any running motion is stopped first, or its next step would carry the content away from the
    // new position.
    setMotion(Motion::None);
    moveContainer(clampPosition(position), false);
}

void ScrollView::jumpToTop()
{
    jumpTo({inner_->getPositionX(), minPosition().y});
}

void ScrollView::jumpToBottom()
{
    jumpTo({inner_->getPositionX(), 0});
}

void ScrollView::jumpToLeft()
{
    jumpTo({0, inner_->getPositionY()});
}

void ScrollView::jumpToRight()
{
    jumpTo({minPosition().x, inner_->getPositionY()});
}

void ScrollView::jumpToPercentVertical(float percent)
{
    // Percent counts from the top, where y is lowest, hence the reversal: with a lower bound of
    // -700, 25 percent gives -700 * 0.75 = -525.
    jumpTo({inner_->getPositionX(), minPosition().y * (1 - std::clamp(percent, 0.0f, 100.0f) / 100)});
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    // Percent counts from the left, where x is 0, so no reversal is needed.
    jumpTo({minPosition().x * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()});
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent)
{
    const Vec2 lo = minPosition();
    jumpTo({lo.x * std::clamp(percent.x, 0.0f, 100.0f) / 100, lo.y * (1 - std::clamp(percent.y, 0.0f, 100.0f) / 100)});
}

void ScrollView::scrollToTop(float time, bool attenuated)
{
    startAutoScroll({inner_->getPositionX(), minPosition().y}, time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated)
{
    startAutoScroll({inner_->getPositionX(), 0}, time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated)
{
    startAutoScroll({0, inner_->getPositionY()}, time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated)
{
    startAutoScroll({minPosition().x, inner_->getPositionY()}, time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated)
{
    startAutoScroll({inner_->getPositionX(), minPosition().y * (1 - std::clamp(percent, 0.0f, 100.0f) / 100)}, time,
                    attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated)
{
    startAutoScroll({minPosition().x * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()}, time,
                    attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated)
{
    const Vec2 lo = minPosition();
    startAutoScroll(
        {lo.x * std::clamp(percent.x, 0.0f, 100.0f) / 100, lo.y * (1 - std::clamp(percent.y, 0.0f, 100.0f) / 100)},
        time, attenuated);
}

float ScrollView::getScrolledPercentVertical() const
{
    const float lo = minPosition().y;
    // The inverse of the jump: a lower bound of -700 and y at -525 give 25. Past an edge the
    // result leaves 0 to 100; content that fits the view gives 0 and avoids dividing by zero.
    return lo < 0 ? (lo - inner_->getPositionY()) / lo * 100 : 0.0f;
}

float ScrollView::getScrolledPercentHorizontal() const
{
    const float lo = minPosition().x;
    return lo < 0 ? inner_->getPositionX() / lo * 100 : 0.0f;
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated)
{
    const Vec2 to = clampPosition(target);
    // Without a usable duration the content jumps, which also keeps zero out of the division in
    // stepAuto. A jump sends neither Scrolling nor AutoscrollEnded.
    if (time <= 0 || std::isnan(time)) {
        jumpTo(to);
        return;
    }
    autoStart_ = inner_->getPosition();
    autoTarget_ = to;
    autoElapsed_ = 0;
    autoDuration_ = time;
    autoAttenuated_ = attenuated;
    setMotion(Motion::Auto);
}

bool ScrollView::isScrolling() const
{
    return dragging_ || motion_ != Motion::None;
}

void ScrollView::stopScrolling()
{
    // The content stays where it is, even past an edge, and AutoscrollEnded is not sent.
    setMotion(Motion::None);
}

// ---------------------------------------------------------------- motion

void ScrollView::setMotion(Motion motion)
{
    motion_ = motion;
    auto& scheduler = Director::getInstance().getScheduler();
    if (motion != Motion::None) {
        // Changing from one motion to another keeps the existing schedule instead of adding a
        // second one.
        if (!scheduler.isUpdateScheduled(this)) {
            scheduleUpdate();
        }
    } else if (scheduler.isUpdateScheduled(this)) {
        unscheduleUpdate();
    }
}

void ScrollView::update(float dt)
{
    // Event callbacks during a step may drop the last outside reference to the view.
    RefPtr<ScrollView> self(this);
    switch (motion_) {
    case Motion::Auto: stepAuto(dt); break;
    case Motion::Inertia: stepInertia(dt); break;
    case Motion::Bounce: stepBounce(dt); break;
    // Reached if update is scheduled with no motion running; this takes it off the schedule.
    case Motion::None: setMotion(Motion::None); break;
    }
}

void ScrollView::stepAuto(float dt)
{
    autoElapsed_ += dt;
    const float t = std::min(1.0f, autoElapsed_ / autoDuration_);
    // Fast at first and slowing to the end: half the time covers 1 - 0.5 * 0.5 * 0.5 = 0.875 of
    // the way.
    const float eased = autoAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    moveContainer(Vec2::lerp(autoStart_, autoTarget_, eased), true);
    // A callback in moveContainer may have stopped the scroll or changed to another motion, in
    // which case no end is reported.
    if (t >= 1 && motion_ == Motion::Auto) {
        setMotion(Motion::None);
        fire(EventType::AutoscrollEnded);
    }
}

void ScrollView::stepInertia(float dt)
{
    Vec2 position = inner_->getPosition() + velocity_ * dt;
    const Vec2 clamped = clampPosition(position);
    if (!bounce_) {
        // Each axis stops on its own, so a diagonal fling goes on along the edge it meets.
        if (clamped.x != position.x) {
            velocity_.x = 0;
        }
        if (clamped.y != position.y) {
            velocity_.y = 0;
        }
        position = clamped;
    } else {
        // Past an edge it goes no further than half the view, as when dragged.
        const Vec2 lo = minPosition();
        const Size& view = getContentSize();
        const Vec2 far(std::clamp(position.x, lo.x - view.width / 2, view.width / 2),
                       std::clamp(position.y, lo.y - view.height / 2, view.height / 2));
        if (far.x != position.x) {
            velocity_.x = 0;
        }
        if (far.y != position.y) {
            velocity_.y = 0;
        }
        position = far;
    }
    // Exponential decay makes the slowdown independent of the frame rate. In a step of 0.02
    // seconds, about 94 percent of the speed remains inside the range and 61 percent past an edge.
    const float inside = std::exp(-kFriction * dt);
    const float outside = std::exp(-kOutsideFriction * dt);
    velocity_.x *= clamped.x != position.x ? outside : inside;
    velocity_.y *= clamped.y != position.y ? outside : inside;
    moveContainer(position, true);
    if (motion_ == Motion::Inertia && velocity_.length() < kStopSpeed) {
        setMotion(Motion::None);
        // Stopping past an edge turns into a spring back, and AutoscrollEnded then comes from
        // stepBounce, so it is not sent twice.
        if (inner_->getPosition() != clampPosition(inner_->getPosition())) {
            startBounceBackIfNeeded();
        } else {
            fire(EventType::AutoscrollEnded);
        }
    }
}

void ScrollView::stepBounce(float dt)
{
    const Vec2 position = inner_->getPosition();
    const Vec2 target = clampPosition(position);
    // Covers a share of the remaining distance that depends on the time passed: from 100 past the
    // edge, a step of 0.1 seconds leaves about 22.
    Vec2 next = position + (target - position) * (1 - std::exp(-kSpring * dt));
    const bool resting = next.distance(target) < kRestDistance;
    if (resting) {
        next = target;
    }
    moveContainer(next, true);
    if (resting && motion_ == Motion::Bounce) {
        setMotion(Motion::None);
        fire(EventType::AutoscrollEnded);
    }
}

void ScrollView::startBounceBackIfNeeded()
{
    const Vec2 position = inner_->getPosition();
    const Vec2 lo = minPosition();
    if (position == clampPosition(position)) {
        return;
    }
    RefPtr<ScrollView> self(this);
    // Set before the events, so that a callback can stop or replace the spring back.
    setMotion(Motion::Bounce);
    // The slack means that a tiny overshoot still springs back but reports no bounce.
    if (position.y < lo.y - kEdgeEpsilon) {
        fire(EventType::BounceTop);
    }
    if (position.y > kEdgeEpsilon) {
        fire(EventType::BounceBottom);
    }
    if (position.x > kEdgeEpsilon) {
        fire(EventType::BounceLeft);
    }
    if (position.x < lo.x - kEdgeEpsilon) {
        fire(EventType::BounceRight);
    }
}

// ---------------------------------------------------------------- dragging

Vec2 ScrollView::dragTarget(const Vec2& from, const Vec2& delta) const
{
    // Movement along an axis the direction does not allow is dropped.
    const Vec2 d(allowsHorizontal() ? delta.x : 0, allowsVertical() ? delta.y : 0);
    if (!bounce_) {
        return clampPosition(from + d);
    }
    const Vec2 lo = minPosition();
    const Size& view = getContentSize();
    return {resisted(from.x, d.x, lo.x, 0, view.width / 2), resisted(from.y, d.y, lo.y, 0, view.height / 2)};
}

void ScrollView::dragBy(const Vec2& delta)
{
    moveContainer(dragTarget(inner_->getPosition(), delta), true);
    const double now = Director::getInstance().totalTime();
    // Records where the content really went, not the finger, so the release speed already includes
    // the resistance past an edge.
    samples_.push_back({now, inner_->getPosition()});
    // Two windows are kept because releaseVelocity may need a sample from before its own window.
    std::erase_if(samples_, [now](const Sample& s) { return s.time < now - 2 * kVelocityWindow; });
}

Vec2 ScrollView::releaseVelocity() const
{
    if (samples_.size() < 2) {
        return {};
    }
    const double now = Director::getInstance().totalTime();
    const Sample& last = samples_.back();
    if (now - last.time > kVelocityWindow) {
        return {}; // the finger rested before letting go
    }
    // Measures from the oldest sample within the window before the last one: from 0 to 50 in 0.05
    // seconds gives 1000 units per second.
    const Sample* first = &samples_.front();
    for (const auto& s : samples_) {
        if (s.time >= last.time - kVelocityWindow) {
            first = &s;
            break;
        }
    }
    // Movement within one frame has no measurable duration; use the sample before it.
    if (last.time - first->time < 1e-6 && first != &samples_.front()) {
        --first;
    }
    const double span = last.time - first->time;
    // Too short a span gives no usable speed and would divide by nearly zero.
    if (span < 1e-6) {
        return {};
    }
    Vec2 v = (last.position - first->position) / static_cast<float>(span);
    const float speed = v.length();
    // Scales both axes alike, so the direction is kept: (6000, 8000) has length 10000 and becomes
    // (3000, 4000).
    if (speed > kMaxInertiaSpeed) {
        v = v * (kMaxInertiaSpeed / speed);
    }
    return v;
}

void ScrollView::onDragReleased(const Vec2& velocity)
{
    // A fast release wins over the spring back even past an edge; stepInertia starts the spring
    // when the speed has run out.
    if (inertia_ && velocity.length() >= kMinInertiaSpeed) {
        velocity_ = velocity;
        setMotion(Motion::Inertia);
        return;
    }
    if (inner_->getPosition() != clampPosition(inner_->getPosition())) {
        startBounceBackIfNeeded();
    }
}

void ScrollView::interceptTouch(TouchEventType phase, Widget* sender, Touch* touch)
{
    // Later phases count only from the widget that first reported the touch, so a touch reported
    // by several widgets moves the content once.
    const bool followed = tracked_.get() == touch && trackedSender_.get() == sender;
    switch (phase) {
    case TouchEventType::Began:
        // One finger scrolls; a second one, or the same touch reported again by
        // another (non-swallowing) widget, is left alone.
        if (tracked_ && tracked_->getId() != touch->getId()) {
            return;
        }
        if (tracked_.get() == touch) {
            return;
        }
        if (!isTouchEnabled() || !isEnabled()) {
            return; // a view that takes no touches is not dragged through its content either
        }
        tracked_ = touch;
        trackedSender_ = sender;
        dragging_ = false;
        samples_.clear();
        setMotion(Motion::None); // a touch holds the content still
        return;
    case TouchEventType::Moved: {
        if (!followed) {
            return;
        }
        if (!dragging_) {
            Widget* owner = sender->getTouchOwner();
            // Another view has already taken this touch for its own drag.
            if (owner && owner != this) {
                return;
            }
            const Vec2 travel = touch->getLocation() - touch->getStartLocation();
            // Only travel along the view's own direction counts, so a sideways swipe over a
            // vertical view does not start a drag here. With any other direction value a drag
            // never starts.
            const bool far = direction_ == Direction::Vertical     ? std::abs(travel.y) > kScrollThreshold
                             : direction_ == Direction::Horizontal ? std::abs(travel.x) > kScrollThreshold
                             : direction_ == Direction::Both       ? travel.length() > kScrollThreshold
                                                                   : false;
            if (!far) {
                return;
            }
            RefPtr<ScrollView> self(this);
            dragging_ = true;
            // The drag now belongs to this view. ListView checks the same owner at release to tell
            // a scroll from a selection.
            sender->yieldTouchTo(this);
            // The position before the first move gives releaseVelocity a starting point even for a
            // very short swipe.
            samples_.push_back({Director::getInstance().totalTime(), inner_->getPosition()});
            // The content catches up with the finger from where it went down.
            dragBy(travel);
            return;
        }
        dragBy(touch->getDelta());
        return;
    }
    case TouchEventType::Ended:
    case TouchEventType::Canceled: {
        if (!followed) {
            return;
        }
        const bool wasDragging = dragging_;
        // Computed before the samples are cleared below. A cancelled touch counts as released at
        // rest, so it starts no inertia.
        const Vec2 velocity = phase == TouchEventType::Ended ? releaseVelocity() : Vec2();
        // All tracking state is reset before onDragReleased, so an override that moves the content
        // finds the drag already over.
        tracked_.reset();
        trackedSender_.reset();
        dragging_ = false;
        samples_.clear();
        // A view that is not running starts no motion after the release.
        if (!isRunning()) {
            return;
        }
        if (wasDragging) {
            onDragReleased(velocity);
        } else {
            startBounceBackIfNeeded(); // a touch may have stopped a spring-back
        }
        return;
    }
    }
}

} // namespace eng
