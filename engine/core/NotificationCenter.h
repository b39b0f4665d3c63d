#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

// Named notifications between screens. Observers are grouped by target (any
// object address). Adding and removing observers while a post is running is
// safe: observers added during a post wait for the next post, removed ones are
// not called again. Handlers of one name are called in the order they were added.
class NotificationCenter {
public:
    using Handler = std::function<void(Ref* payload)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // A target observes a name at most once; a second add is ignored.
    void addObserver(const void* target, const std::string& name, Handler handler);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(const void* target);
    void removeAll();
    // The payload is kept alive for the whole post if someone owns it already;
    // an object nobody owns yet is not adopted.
    void postNotification(const std::string& name, Ref* payload = nullptr);

    [[nodiscard]] bool hasObserver(const void* target, const std::string& name) const;
    [[nodiscard]] size_t observerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
