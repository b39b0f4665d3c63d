#pragma once

#include <functional>
#include <vector>

namespace eng {

class Node;

// What the Back key (Escape, the phone's Back) does, one screen at a time.
// Every screen or dialog that Back should close registers one handler for
// itself; a release of the Back key calls only the newest handler whose node is
// in the running scene and shown, so the top-most dialog closes first and the
// screens beneath wait for their turn. A node leaves the list when it is
// cleaned up or destroyed, like its listeners and observers. A Back release
// that no handler takes goes to the keyboard listeners as any other key.
class BackHandlers {
public:
    using Handler = std::function<void()>;

    // One handler per node: adding again replaces the node's handler and makes it the newest.
    void add(Node* owner, Handler handler);
    void remove(const Node* owner);
    void clear() { entries_.clear(); }

    // Calls the handler on top; false when no handler is there to take the key.
    bool handle();
    // The node whose handler a Back release would call now, or null.
    [[nodiscard]] Node* top() const;
    [[nodiscard]] size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Node* owner;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

} // namespace eng
