#include "engine/core/NotificationCenter.h"

#include <algorithm>
#include <vector>

namespace eng {

struct NotificationCenter::Impl {
    struct Observer {
        const void* target;
        std::string name;
        Handler handler;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers;
    int posting = 0;

    void compact()
    {
        if (posting == 0) {
            std::erase_if(observers, [](const std::shared_ptr<Observer>& o) { return o->removed; });
        }
    }
};

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>())
{
}
NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserver(const void* target, const std::string& name, Handler handler)
{
    if (hasObserver(target, name)) {
        return;
    }
    impl_->observers.push_back(std::make_shared<Impl::Observer>(Impl::Observer{target, name, std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name)
{
    for (auto& o : impl_->observers) {
        if (!o->removed && o->target == target && o->name == name) {
            o->removed = true;
        }
    }
    impl_->compact();
}

int NotificationCenter::removeAllObservers(const void* target)
{
    int removed = 0;
    for (auto& o : impl_->observers) {
        if (!o->removed && o->target == target) {
            o->removed = true;
            ++removed;
        }
    }
    impl_->compact();
    return removed;
}

void NotificationCenter::postNotification(const std::string& name, Ref* payload)
{
    // Keep the payload alive even if a handler drops the last other reference.
    RefPtr<Ref> keep(payload);
    std::vector<std::shared_ptr<Impl::Observer>> matching;
    for (const auto& o : impl_->observers) {
        if (!o->removed && o->name == name) {
            matching.push_back(o);
        }
    }
    ++impl_->posting;
    for (const auto& o : matching) {
        if (!o->removed) {
            Handler handler = o->handler; // the handler may remove itself
            handler(payload);
        }
    }
    --impl_->posting;
    impl_->compact();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const
{
    return std::any_of(impl_->observers.begin(), impl_->observers.end(),
                       [&](const auto& o) { return !o->removed && o->target == target && o->name == name; });
}

size_t NotificationCenter::observerCount() const
{
    return static_cast<size_t>(
        std::count_if(impl_->observers.begin(), impl_->observers.end(), [](const auto& o) { return !o->removed; }));
}

} // namespace eng
