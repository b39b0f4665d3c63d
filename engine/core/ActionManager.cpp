#include "engine/core/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/actions/Action.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace eng {

struct ActionManager::Impl {
    struct Running {
        RefPtr<Action> action;
        bool removed = false;
    };
    struct Entry {
        std::vector<Running> actions;
        bool paused = false;
    };
    std::unordered_map<const Node*, std::unique_ptr<Entry>> entries;
    std::vector<const Node*> order; // targets in the order they first got an action
    bool updating = false;
    bool dirty = false;
    bool orderStale = false;
    std::unordered_set<const Node*> inOrder; // the addresses listed in order, stale ones included

    Entry* find(const Node* target) const
    {
        auto it = entries.find(target);
        return it == entries.end() ? nullptr : it->second.get();
    }

    void remove(Running& running)
    {
        if (!running.removed) {
            running.removed = true;
            running.action->stop();
        }
    }

    // Takes the removed actions out of an entry. The caller releases them only once
    // its own bookkeeping is done: the last reference to an action may hold the
    // last reference to a node, whose destructor calls back into this manager.
    static void takeRemoved(Entry& entry, std::vector<RefPtr<Action>>& released)
    {
        for (auto& r : entry.actions) {
            if (r.removed) {
                released.push_back(std::move(r.action));
            }
        }
        std::erase_if(entry.actions, [](const Running& r) { return r.removed; });
    }

    // Drops removed actions of one target, and the target when it has none left.
    void compactTarget(const Node* target)
    {
        if (updating) {
            dirty = true;
            return;
        }
        auto it = entries.find(target);
        if (it == entries.end()) {
            return;
        }
        std::vector<RefPtr<Action>> released;
        takeRemoved(*it->second, released);
        if (it->second->actions.empty()) {
            entries.erase(it);
            orderStale = true; // tidied at the next update, not once per removal
        }
    }

    void compactAll()
    {
        if (updating) {
            dirty = true;
            return;
        }
        dirty = false;
        std::vector<RefPtr<Action>> released;
        for (auto it = entries.begin(); it != entries.end();) {
            takeRemoved(*it->second, released);
            if (it->second->actions.empty()) {
                it = entries.erase(it);
                orderStale = true;
            } else {
                ++it;
            }
        }
        refreshOrder();
    }

    // Never while updating: update() walks the order by index.
    void refreshOrder()
    {
        if (orderStale && !updating) {
            std::erase_if(order, [this](const Node* n) {
                if (entries.find(n) != entries.end()) {
                    return false;
                }
                inOrder.erase(n);
                return true;
            });
            orderStale = false;
        }
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>())
{
}

ActionManager::~ActionManager()
{
    removeAllActions();
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused)
{
    if (!action || !target) {
        return;
    }
    if (action->getTarget()) {
        // Stepping one action for two targets would have them fight over its state.
        log("action: this action is already running");
        return;
    }
    auto& slot = impl_->entries[target];
    if (!slot) {
        slot = std::make_unique<Impl::Entry>();
        slot->paused = paused;
        // A stale address in the order may be this very target again: it keeps that place.
        if (impl_->inOrder.insert(target).second) {
            impl_->order.push_back(target);
        }
    } else if (getNumberOfRunningActionsInTarget(target) == 0) {
        // Only removed actions are left, not yet dropped because an update is under
        // way: the entry may belong to a destroyed node whose address is reused.
        slot->paused = paused;
    }
    slot->actions.push_back({action});
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    for (auto& [target, entry] : impl_->entries) {
        for (auto& r : entry->actions) {
            impl_->remove(r);
        }
    }
    impl_->compactAll();
}

void ActionManager::removeAllActionsFromTarget(const Node* target)
{
    if (auto* entry = impl_->find(target)) {
        for (auto& r : entry->actions) {
            impl_->remove(r);
        }
        impl_->compactTarget(target);
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action) {
        return;
    }
    for (auto& [target, entry] : impl_->entries) {
        for (auto& r : entry->actions) {
            if (r.action.get() == action) {
                impl_->remove(r);
                impl_->compactTarget(target);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target)
{
    if (auto* entry = impl_->find(target)) {
        for (auto& r : entry->actions) {
            if (!r.removed && r.action->getTag() == tag) {
                impl_->remove(r);
                break;
            }
        }
        impl_->compactTarget(target);
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target)
{
    if (auto* entry = impl_->find(target)) {
        for (auto& r : entry->actions) {
            if (!r.removed && r.action->getTag() == tag) {
                impl_->remove(r);
            }
        }
        impl_->compactTarget(target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (auto* entry = impl_->find(target)) {
        for (auto& r : entry->actions) {
            if (!r.removed && r.action->getTag() == tag) {
                return r.action.get();
            }
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    auto* entry = impl_->find(target);
    if (!entry) {
        return 0;
    }
    return static_cast<size_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](const auto& r) { return !r.removed; }));
}

void ActionManager::pauseTarget(const Node* target)
{
    if (auto* entry = impl_->find(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(const Node* target)
{
    if (auto* entry = impl_->find(target)) {
        entry->paused = false;
    }
}

std::vector<RefPtr<Node>> ActionManager::pauseAllRunningActions()
{
    std::vector<RefPtr<Node>> paused;
    for (const Node* target : impl_->order) {
        auto* entry = impl_->find(target);
        if (entry && !entry->paused && getNumberOfRunningActionsInTarget(target) > 0) {
            entry->paused = true;
            paused.emplace_back(const_cast<Node*>(target));
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const std::vector<RefPtr<Node>>& targets)
{
    for (const auto& target : targets) {
        resumeTarget(target.get());
    }
}

void ActionManager::update(float dt)
{
    impl_->refreshOrder();
    impl_->updating = true;
    const size_t targetCount = impl_->order.size();
    for (size_t i = 0; i < targetCount; ++i) {
        Impl::Entry* entry = impl_->find(impl_->order[i]);
        if (!entry || entry->paused) {
            continue;
        }
        const size_t actionCount = entry->actions.size();
        for (size_t j = 0; j < actionCount; ++j) {
            if (entry->actions[j].removed) {
                continue;
            }
            RefPtr<Action> action = entry->actions[j].action; // survives its own removal
            action->step(dt);
            // The step may have added actions (the vector may have moved) or removed this one.
            if (!entry->actions[j].removed && action->isDone()) {
                impl_->remove(entry->actions[j]);
                impl_->dirty = true;
            }
            if (entry->paused) {
                break;
            }
        }
    }
    impl_->updating = false;
    if (impl_->dirty) {
        impl_->compactAll();
    }
}

} // namespace eng
