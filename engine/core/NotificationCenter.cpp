#include "engine/core/NotificationCenter.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace eng {

struct NotificationCenter::Impl {
    struct Observer {
        const void* target;
        std::string name;
        Handler handler;
        bool removed = false;
    };
    // Per name, in the order of adding; removed observers stay as tombstones
    // until no post is running and they make up half the list.
    struct Channel {
        std::vector<std::unique_ptr<Observer>> observers;
        size_t removed = 0;
    };
    std::unordered_map<std::string, Channel> channels;
    std::unordered_map<const void*, std::vector<Observer*>> byTarget;
    size_t live = 0;
    int posting = 0;
    // Channels that gained tombstones while a post was running.
    std::vector<std::string> dirty;

    Observer* find(const void* target, const std::string& name) const
    {
        auto it = byTarget.find(target);
        if (it == byTarget.end()) {
            return nullptr;
        }
        for (Observer* o : it->second) {
            if (o->name == name) {
                return o;
            }
        }
        return nullptr;
    }

    // Unlinks from the target index; the channel slot is swept later. Handlers
    // are moved out so that freeing them is the caller's last step.
    void markRemoved(Observer* o, std::vector<Handler>& freed)
    {
        o->removed = true;
        freed.push_back(std::move(o->handler));
        o->handler = nullptr;
        --live;
        Channel& channel = channels[o->name];
        ++channel.removed;
        if (posting > 0) {
            dirty.push_back(o->name);
        } else {
            sweep(o->name, freed);
        }
    }

    void sweep(const std::string& name, std::vector<Handler>& freed)
    {
        auto it = channels.find(name);
        if (it == channels.end()) {
            return;
        }
        Channel& channel = it->second;
        if (channel.removed * 2 < channel.observers.size()) {
            return;
        }
        std::erase_if(channel.observers, [](const std::unique_ptr<Observer>& o) { return o->removed; });
        channel.removed = 0;
        if (channel.observers.empty()) {
            channels.erase(it);
        }
    }

    void unlinkTarget(Observer* o)
    {
        auto it = byTarget.find(o->target);
        if (it == byTarget.end()) {
            return;
        }
        std::erase(it->second, o);
        if (it->second.empty()) {
            byTarget.erase(it);
        }
    }
};

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>())
{
}

NotificationCenter::~NotificationCenter()
{
    removeAll();
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Handler handler)
{
    if (!handler) {
        log("notifications: observer of \"%s\" has no handler", name.c_str());
        return;
    }
    if (impl_->find(target, name)) {
        return;
    }
    auto observer = std::make_unique<Impl::Observer>(Impl::Observer{target, name, std::move(handler)});
    impl_->byTarget[target].push_back(observer.get());
    impl_->channels[name].observers.push_back(std::move(observer));
    ++impl_->live;
}

void NotificationCenter::removeObserver(const void* target, const std::string& name)
{
    std::vector<Handler> freed;
    if (Impl::Observer* o = impl_->find(target, name)) {
        impl_->unlinkTarget(o);
        impl_->markRemoved(o, freed);
    }
}

int NotificationCenter::removeAllObservers(const void* target)
{
    std::vector<Handler> freed;
    auto it = impl_->byTarget.find(target);
    if (it == impl_->byTarget.end()) {
        return 0;
    }
    std::vector<Impl::Observer*> own = std::move(it->second);
    impl_->byTarget.erase(it);
    for (Impl::Observer* o : own) {
        impl_->markRemoved(o, freed);
    }
    return static_cast<int>(own.size());
}

void NotificationCenter::removeAll()
{
    std::vector<Handler> freed;
    std::vector<Impl::Observer*> all;
    for (auto& [target, list] : impl_->byTarget) {
        all.insert(all.end(), list.begin(), list.end());
    }
    impl_->byTarget.clear();
    for (Impl::Observer* o : all) {
        impl_->markRemoved(o, freed);
    }
}

void NotificationCenter::postNotification(const std::string& name, Ref* payload)
{
    // Keep an owned payload alive even if a handler drops the last other reference.
    RefPtr<Ref> keep(payload && payload->referenceCount() > 0 ? payload : nullptr);
    auto it = impl_->channels.find(name);
    if (it == impl_->channels.end()) {
        return;
    }
    // Observers added from here on sit past `count`. Nothing is swept, and no
    // channel erased, while a post runs, so the pointer and indices stay good.
    Impl::Channel* channel = &it->second;
    const size_t count = channel->observers.size();
    ++impl_->posting;
    for (size_t i = 0; i < count; ++i) {
        Impl::Observer* o = channel->observers[i].get();
        if (!o->removed) {
            Handler handler = o->handler; // a copy: the handler may remove itself
            handler(payload);
        }
    }
    --impl_->posting;
    if (impl_->posting == 0 && !impl_->dirty.empty()) {
        std::vector<Handler> freed;
        auto dirty = std::move(impl_->dirty);
        impl_->dirty.clear();
        std::sort(dirty.begin(), dirty.end());
        dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
        for (const auto& n : dirty) {
            impl_->sweep(n, freed);
        }
    }
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const
{
    return impl_->find(target, name) != nullptr;
}

size_t NotificationCenter::observerCount() const
{
    return impl_->live;
}

} // namespace eng
