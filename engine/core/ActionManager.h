#pragma once

#include "engine/base/Ref.h"

#include <memory>

#include <cstddef>
#include <vector>

namespace eng {

class Action;
class Node;

// Runs every action of every node. Adding, removing or finishing actions from
// inside an action's callback is safe: a removed action is never stepped again,
// and one added during an update is first stepped on the next. An action runs on
// one target at a time; running it again is refused until it is done or stopped.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
    [[nodiscard]] size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    // Pauses every target that has running actions and returns them.
    std::vector<RefPtr<Node>> pauseAllRunningActions();
    void resumeTargets(const std::vector<RefPtr<Node>>& targets);

    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
