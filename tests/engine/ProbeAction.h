#pragma once

#include "engine/core/actions/Action.h"

namespace eng::testing {

// An interval that changes nothing and counts what is done to it.
class ProbeAction : public ActionInterval {
public:
    static RefPtr<ProbeAction> create(float duration) { return makeInitialized<ProbeAction>(duration); }
    bool init(float duration) { return initWithDuration(duration); }

    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void stop() override
    {
        ++stops;
        ActionInterval::stop();
    }
    void update(float t) override
    {
        ++updates;
        lastT = t;
    }

    int starts = 0;
    int stops = 0;
    int updates = 0;
    float lastT = -1;
};

} // namespace eng::testing
