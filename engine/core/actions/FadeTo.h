#pragma once

#include "engine/core/actions/Action.h"

#include <cstdint>

namespace eng {

// Changes the target's opacity to a value, from whatever it is when the action starts.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::uint8_t start_ = 255;
    std::uint8_t end_ = 255;
};

} // namespace eng
