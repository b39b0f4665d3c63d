#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace eng::testing {

// A node (or scene, or layer) that writes "name:hook" into a shared list each
// time a life-cycle hook runs, before passing it on to its base class.
template <typename Base> class HookRecorder : public Base {
public:
    static RefPtr<HookRecorder> create(std::string name, std::vector<std::string>& log)
    {
        RefPtr<HookRecorder> node(new HookRecorder());
        node->log_ = &log;
        node->setName(std::move(name));
        if (!node->init()) {
            return {};
        }
        return node;
    }

    void onEnter() override
    {
        note("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("didFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("exit");
        Base::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        Base::cleanup();
    }

private:
    void note(const char* hook) { log_->push_back(this->getName() + ":" + hook); }

    std::vector<std::string>* log_ = nullptr;
};

} // namespace eng::testing
