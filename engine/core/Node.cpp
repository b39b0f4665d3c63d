/*
 * Keeps the scene tree and carries life-cycle calls, transforms, colours and drawing through it.
 * Adding a child to a running node enters it at once, and removing a running child takes it
 * through its exit hooks before the link is cut. Removal only empties a slot and insertion only
 * marks the list dirty; the tidy-up waits until the list is read in order. Timers and actions live
 * in the Director's services under the node's address, so entering, leaving, pausing and clean-up
 * must keep those services in step with the node's flags.
 */
#include "engine/core/Node.h"

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

namespace {
// One counter serves all nodes, so two stamps never tie and a later stamp means a later creation,
// insertion or reordering. The first stamp is 1.
std::uint64_t nextArrival()
{
    static std::uint64_t counter = 0;
    return ++counter;
}
} // namespace

RefPtr<Node> Node::create()
{
    return makeInitialized<Node>();
}

Node::Node() : orderOfArrival_(nextArrival())
{
}

Node::~Node()
{
    // Children may outlive this node if someone else holds a reference. Clearing their parent
    // pointer stops them from walking up into freed memory.
    for (auto& child : children_) {
        if (child) {
            child->parent_ = nullptr;
        }
    }
    // A node destroyed without clean-up still leaves nothing behind that could
    // call it. One outliving the Director has nothing to unregister from.
    if (Director::hasInstance()) {
        dropServices();
    }
}

// Handles this node alone; cleanup() does the recursion. The services are keyed by the node's
// address, so entries must go before that address is freed.
void Node::dropServices()
{
    auto& director = Director::getInstance();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleAllForTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
    director.getNotificationCenter().removeAllObservers(this);
    director.getBackHandlers().remove(this);
    if (auto* armatures = director.findArmatureDataManager()) {
        armatures->cancelCallbacksFor(this);
    }
}

// ---------------------------------------------------------------- tree

void Node::addChild(const RefPtr<Node>& child)
{
    // The null tests are needed here because the arguments are read before insertChild() gets to
    // reject a null child. A child added without explicit values keeps its own z-order, tag and
    // name.
    insertChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : kInvalidTag,
                child ? child->name_ : std::string());
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder)
{
    insertChild(child, localZOrder, child ? child->tag_ : kInvalidTag, child ? child->name_ : std::string());
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, int tag)
{
    insertChild(child, localZOrder, tag, child ? child->name_ : std::string());
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name)
{
    insertChild(child, localZOrder, child ? child->tag_ : kInvalidTag, name);
}

// Refuses a null child, the node itself, a child that has a parent and an ancestor of this node. A
// refused call changes nothing.
void Node::insertChild(const RefPtr<Node>& child, int localZOrder, int tag, const std::string& name)
{
    if (!child || child.get() == this) {
        return;
    }
    if (child->parent_) {
        log("node: \"%s\" has a parent already; remove it first", child->name_.c_str());
        return;
    }
    // A child that gets this far has no parent, so it can only match at the top of the chain.
    // Accepting it would close a loop, and walks up the parents, such as getScene(), would never
    // end.
    for (const Node* up = parent_; up; up = up->parent_) {
        if (up == child.get()) {
            log("node: \"%s\" cannot become a child of its own descendant", child->name_.c_str());
            return;
        }
    }
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextArrival();
    child->tag_ = tag;
    child->name_ = name;
    // Taken before the push, so it is the slot the child is about to fill. Empty slots count too:
    // with three slots, one of them empty, the new child gets 3.
    child->indexInParent_ = children_.size();
    children_.push_back(child);
    childrenDirty_ = true;
    // The links are complete before the hooks run, so a hook can already use its parent and scene.
    // A child of a node that is not running waits for that node's onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

size_t Node::indexOfChild(const Node* child) const
{
    // The hint is exact while the child is ours: slots never shift between tidy-ups.
    const size_t hint = child->indexInParent_;
    if (hint < children_.size() && children_[hint].get() == child) {
        return hint;
    }
    // Reached when the hint does not match, for instance when a hook has already removed the
    // child. A failed search gives children_.size(), which callers test for.
    auto it =
        std::find_if(children_.begin(), children_.end(), [child](const RefPtr<Node>& c) { return c.get() == child; });
    return static_cast<size_t>(it - children_.begin());
}

// Runs the hooks while the child is still linked, then cuts the link. The index is good only for
// the first line, since the hooks may change the list.
void Node::detachChild(size_t index, bool cleanup)
{
    RefPtr<Node> child = children_[index]; // keeps it alive through its exit hooks
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit hooks may have changed the list; find the child again. Its slot
    // is left empty (cheap with thousands of siblings) until the list is next read.
    if (size_t at = indexOfChild(child.get()); at < children_.size()) {
        children_[at].reset();
        ++childHoles_;
        child->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_) {
        // Goes through the virtual removeChild(), so a container's override also sees a child that
        // removes itself.
        parent_->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || child->parent_ != this) {
        return;
    }
    if (size_t at = indexOfChild(child); at < children_.size()) {
        detachChild(at, cleanup);
    }
}

// Removes at most one child per call: the first match in the list as it stands, which may not be
// sorted yet.
void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // The list is moved out first, so hooks see a parent with no children and cannot disturb this
    // loop. A child that a hook adds goes into the fresh list and stays.
    auto removed = std::move(children_);
    children_.clear();
    childHoles_ = 0;
    childrenDirty_ = false;
    for (auto& child : removed) {
        if (!child) {
            continue;
        }
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        // Cleared only after the hooks, which can still reach the parent. A removeChild() from a
        // hook finds nothing in the emptied list and does nothing.
        child->parent_ = nullptr;
    }
}

// The new stamp puts the child last among siblings of equal z-order, even if its z-order is
// unchanged. With A stamped 1 and B stamped 2, both at z 0, reordering A to 0 stamps it 3 and
// draws it after B.
void Node::reorderChild(Node* child, int localZOrder)
{
    if (child && child->parent_ == this) {
        child->localZOrder_ = localZOrder;
        child->orderOfArrival_ = nextArrival();
        childrenDirty_ = true;
    }
}

void Node::setLocalZOrder(int z)
{
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        // Without a parent there is no list to sort; the value is kept and used by a later
        // addChild(child).
        localZOrder_ = z;
    }
}

Node* Node::getChildByTag(int tag) const
{
    for (const auto& child : children_) {
        // This search does not tidy the list, so it must step over empty slots.
        if (child && child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (const auto& child : children_) {
        if (child && child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name)
{
    if (name_ == name) {
        return this;
    }
    // Sorting fixes which of several equal names is found first, and closes the empty slots that
    // the loop below would otherwise dereference.
    sortChildrenIfNeeded();
    for (const auto& child : children_) {
        if (Node* found = child->findDescendantByName(name)) {
            return found;
        }
    }
    return nullptr;
}

// Returns the live list, not a copy. Loops that call hooks copy it first, because adding or
// removing children changes it.
const std::vector<RefPtr<Node>>& Node::getChildren() const
{
    sortChildrenIfNeeded();
    return children_;
}

// Const because reading the list triggers it; the members it changes are mutable. Does nothing
// while the list is in order and has no gaps.
void Node::sortChildrenIfNeeded() const
{
    if (!childrenDirty_ && childHoles_ == 0) {
        return;
    }
    // Gaps go first, since the comparison below dereferences both sides. Closing them keeps the
    // order, so removals alone need no sort.
    if (childHoles_ > 0) {
        std::erase_if(children_, [](const RefPtr<Node>& c) { return !c; });
        childHoles_ = 0;
    }
    if (childrenDirty_) {
        std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
            if (a->localZOrder_ != b->localZOrder_) {
                return a->localZOrder_ < b->localZOrder_;
            }
            return a->orderOfArrival_ < b->orderOfArrival_;
        });
        childrenDirty_ = false;
    }
    // Slots may have moved, so the hints are renewed. After [A, empty, C] closes up, C's hint goes
    // from 2 to 1.
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->indexInParent_ = i;
    }
}

Scene* Node::getScene() const
{
    const Node* top = this;
    while (top->parent_) {
        top = top->parent_;
    }
    // Null when the topmost node is not a Scene, as in a subtree that has not been attached yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position)
{
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size)
{
    // An unchanged size does not reach onContentSizeChanged(), so a hook that sets the same size
    // again does not recurse.
    if (size == contentSize_) {
        return;
    }
    contentSize_ = size;
    // The anchor is a fraction of the size, so a new size shifts the content even when position
    // and anchor stay put.
    transformDirty_ = true;
    onContentSizeChanged();
}

void Node::setScale(float scale)
{
    scaleX_ = scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScaleX(float scale)
{
    scaleX_ = scale;
    transformDirty_ = true;
}

void Node::setScaleY(float scale)
{
    scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setRotation(float degrees)
{
    rotation_ = degrees;
    transformDirty_ = true;
}

// Multiplies up to the root on each call, with no cache. visit() does not use it, as it passes the
// product down instead.
std::uint8_t Node::getDisplayedOpacity() const
{
    std::uint8_t value = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) {
        value = mulChannel(value, p->opacity_);
    }
    return value;
}

Color3B Node::getDisplayedColor() const
{
    Color3B value = color_;
    for (const Node* p = parent_; p; p = p->parent_) {
        value = {mulChannel(value.r, p->color_.r), mulChannel(value.g, p->color_.g), mulChannel(value.b, p->color_.b)};
    }
    return value;
}

AffineTransform Node::getNodeToParentTransform() const
{
    if (transformDirty_) {
        Vec2 anchorPoints = getAnchorPointInPoints();
        // The rightmost factor applies first: anchor to the origin, then scale, rotate and move to
        // the position. For size 100 by 50, anchor (0.5, 0.5), scale 2, no rotation and position
        // (10, 20), the corner (0, 0) becomes (-50, -25), then (-100, -50), then (-90, -30).
        cachedTransform_ = AffineTransform::translation(position_.x, position_.y) *
                           AffineTransform::rotationDegrees(rotation_) * AffineTransform::scaling(scaleX_, scaleY_) *
                           AffineTransform::translation(-anchorPoints.x, -anchorPoints.y);
        transformDirty_ = false;
    }
    return cachedTransform_;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so it applies after the levels below it. Caches hold
    // one level only, so moving a parent does not invalidate its children.
    for (const Node* p = parent_; p; p = p->parent_) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverted();
}

Rect Node::getBoundingBox() const
{
    // Covers this node's own content size, not its children.
    return getNodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // With the anchor at the middle of a 100 by 50 node, the node point (60, 30) comes out as (10,
    // 5).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// ---------------------------------------------------------------- life cycle

void Node::onEnter()
{
    // Set before the children enter, so a child added by a hook is entered by insertChild() right
    // away and the loop then skips it. An override must call this version, or the subtree never
    // starts running.
    running_ = true;
    auto children = getChildren(); // copy: hooks may change the list
    for (auto& child : children) {
        // Skips children that a sibling's hook removed, or re-added (and so entered) meanwhile.
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
    // A node paused by pause() stays paused on entering; its timers and actions wait for resume().
    if (!paused_) {
        Director::getInstance().getScheduler().resumeTarget(this);
        Director::getInstance().getActionManager().resumeTarget(this);
    }
}

void Node::onEnterTransitionDidFinish()
{
    auto children = getChildren();
    for (auto& child : children) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart()
{
    auto children = getChildren();
    for (auto& child : children) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit()
{
    // Paused, not removed: without clean-up, the same timers and actions go on when the node
    // enters again.
    Director::getInstance().getScheduler().pauseTarget(this);
    Director::getInstance().getActionManager().pauseTarget(this);
    // Cleared before the children leave, so a child added by an exit hook is not entered.
    running_ = false;
    auto children = getChildren();
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

void Node::cleanup()
{
    // Unlike the pause in onExit(), this is final: adding the node again brings none of these
    // registrations back.
    dropServices();
    auto children = getChildren();
    for (auto& child : children) {
        child->cleanup();
    }
}

// ---------------------------------------------------------------- timers

void Node::scheduleUpdate(int priority)
{
    // The callback holds a plain pointer to this node; dropServices() removes it before the node
    // is gone. The last argument starts the timer paused, so one set up before the node enters
    // waits for onEnter().
    Director::getInstance().getScheduler().scheduleUpdate([this](float dt) { update(dt); }, this, priority,
                                                          !running_ || paused_);
}

void Node::unscheduleUpdate()
{
    Director::getInstance().getScheduler().unscheduleUpdate(this);
}

void Node::schedule(SchedulerFunc callback, float interval, const std::string& key)
{
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, const std::string& key)
{
    Director::getInstance().getScheduler().schedule(std::move(callback), this, interval, repeat, delay,
                                                    !running_ || paused_, key);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key)
{
    // A repeat of 0 asks for a single run, so the interval of 0 does not matter and only the delay
    // counts.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    Director::getInstance().getScheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks()
{
    Director::getInstance().getScheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const
{
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

// Affects this node only; its children keep running.
void Node::pause()
{
    paused_ = true;
    Director::getInstance().getScheduler().pauseTarget(this);
    Director::getInstance().getActionManager().pauseTarget(this);
}

void Node::resume()
{
    paused_ = false;
    // Outside a running scene only the flag changes, and onEnter() does the resuming later.
    if (running_) {
        Director::getInstance().getScheduler().resumeTarget(this);
        Director::getInstance().getActionManager().resumeTarget(this);
    }
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(const RefPtr<Action>& action)
{
    Director::getInstance().getActionManager().addAction(action, this, !running_ || paused_);
    // A plain pointer for later calls such as stopAction(); it does not keep the action alive.
    return action.get();
}

void Node::stopAllActions()
{
    Director::getInstance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    Director::getInstance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                 Color3B parentColor)
{
    // Hides the whole subtree, since the children are reached only from here.
    if (!visible_) {
        return;
    }
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    const std::uint8_t opacity = mulChannel(opacity_, parentOpacity);
    const Color3B color{mulChannel(color_.r, parentColor.r), mulChannel(color_.g, parentColor.g),
                        mulChannel(color_.b, parentColor.b)};
    // The first loop stops at the first z-order of 0 or more, so it relies on sorted children
    // without gaps.
    sortChildrenIfNeeded();
    size_t i = 0;
    // Negative z-orders go behind this node. With children at -1, 0 and 2, the order is -1, this
    // node, 0, 2; i carries over, so no child is drawn twice.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, transform, opacity, color);
    }
    // The loops walk the live list, so draw() must not remove children of this node.
    draw(renderer, transform, Color4B(color, opacity));
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, transform, opacity, color);
    }
}

} // namespace eng
