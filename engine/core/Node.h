#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Scheduler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;
class Scene;

// The scene-graph element. A node owns its children; a child knows its parent by
// a plain pointer. Coordinates: y grows upwards, rotation is clockwise degrees,
// position is where the anchor point sits in the parent.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- tree
    void addChild(const RefPtr<Node>& child);
    void addChild(const RefPtr<Node>& child, int localZOrder);
    void addChild(const RefPtr<Node>& child, int localZOrder, int tag);
    void addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name);
    // Removal with clean-up stops the removed subtree's actions, timers, listeners
    // and observers; without it they are kept for a later re-insertion.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Virtual so that containers can hand their content to an inner node.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    [[nodiscard]] virtual Node* getChildByTag(int tag) const;
    [[nodiscard]] virtual Node* getChildByName(const std::string& name) const;
    template <typename T> [[nodiscard]] T* getChildByName(const std::string& name) const
    {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // Depth-first search of the whole subtree (this node included).
    [[nodiscard]] Node* findDescendantByName(const std::string& name);
    // Children sorted in drawing order (z-order, then order of insertion).
    [[nodiscard]] const std::vector<RefPtr<Node>>& getChildren() const;
    [[nodiscard]] size_t getChildrenCount() const { return children_.size() - childHoles_; }
    [[nodiscard]] Node* getParent() const { return parent_; }
    [[nodiscard]] Scene* getScene() const;

    void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    [[nodiscard]] const std::string& getName() const { return name_; }

    // --- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    [[nodiscard]] const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    [[nodiscard]] float getPositionX() const { return position_.x; }
    [[nodiscard]] float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    [[nodiscard]] const Vec2& getAnchorPoint() const { return anchor_; }
    [[nodiscard]] Vec2 getAnchorPointInPoints() const
    {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& size);
    [[nodiscard]] const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScaleX(float scale);
    void setScaleY(float scale);
    [[nodiscard]] float getScale() const { return scaleX_; }
    [[nodiscard]] float getScaleX() const { return scaleX_; }
    [[nodiscard]] float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    [[nodiscard]] bool isVisible() const { return visible_; }

    // Opacity and colour cascade: a child shows its own value times its parent's.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    [[nodiscard]] std::uint8_t getOpacity() const { return opacity_; }
    [[nodiscard]] std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    [[nodiscard]] const Color3B& getColor() const { return color_; }
    [[nodiscard]] Color3B getDisplayedColor() const;

    // Content rectangle in the parent's space.
    [[nodiscard]] Rect getBoundingBox() const;
    [[nodiscard]] AffineTransform getNodeToParentTransform() const;
    [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
    [[nodiscard]] AffineTransform getWorldToNodeTransform() const;
    [[nodiscard]] Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    [[nodiscard]] Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers, listeners and observers of this subtree.
    virtual void cleanup();
    [[nodiscard]] bool isRunning() const { return running_; }

    // --- timers (they wait while the node is not running or is paused)
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(SchedulerFunc callback, float interval, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    [[nodiscard]] bool isScheduled(const std::string& key) const;
    // Stops this node's timers and actions until resume().
    void pause();
    void resume();

    // --- actions
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] size_t getNumberOfRunningActions() const;

    // --- drawing
    // Draws this subtree; parentTransform maps the parent's space to design space.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                       Color3B parentColor);
    // Draws this node alone, given its node-to-design transform.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) {}

    // Order stamp among siblings; also used by the event dispatcher for scene-graph priority.
    [[nodiscard]] std::uint64_t orderOfArrival() const { return orderOfArrival_; }

protected:
    // Sorts the children and closes the gaps removals left.
    void sortChildrenIfNeeded() const;
    virtual void onContentSizeChanged() {}
    // Every addChild overload ends here.
    virtual void insertChild(const RefPtr<Node>& child, int localZOrder, int tag, const std::string& name);

private:
    // Drops this node's actions, timers, listeners, observers, Back handler and armature loads.
    void dropServices();
    // Position in children_, or children_.size() when it is not there.
    [[nodiscard]] size_t indexOfChild(const Node* child) const;
    void detachChild(size_t index, bool cleanup);

    Node* parent_ = nullptr;
    // Removed children leave empty slots, closed on the next read of the list.
    mutable std::vector<RefPtr<Node>> children_;
    mutable size_t childHoles_ = 0;
    mutable bool childrenDirty_ = false;
    // This node's slot in its parent's children_.
    size_t indexInParent_ = 0;
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    mutable AffineTransform cachedTransform_;
    mutable bool transformDirty_ = true;

    bool running_ = false;
    bool paused_ = false;
};

} // namespace eng
