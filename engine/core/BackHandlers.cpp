#include "engine/core/BackHandlers.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace eng {

namespace {
// In the running scene and drawn: a hidden screen waits under the one that hid it.
bool shown(const Node& node)
{
    if (!node.isRunning()) {
        return false;
    }
    for (const Node* n = &node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}
} // namespace

void BackHandlers::add(Node* owner, Handler handler)
{
    if (!owner || !handler) {
        return;
    }
    remove(owner);
    entries_.push_back({owner, std::move(handler)});
}

void BackHandlers::remove(const Node* owner)
{
    std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

Node* BackHandlers::top() const
{
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (shown(*it->owner)) {
            return it->owner;
        }
    }
    return nullptr;
}

bool BackHandlers::handle()
{
    Node* owner = top();
    if (!owner) {
        return false;
    }
    auto it = std::find_if(entries_.begin(), entries_.end(), [owner](const Entry& e) { return e.owner == owner; });
    // A copy: the handler usually closes its screen, which takes the entry away.
    Handler handler = it->handler;
    handler();
    return true;
}

} // namespace eng
