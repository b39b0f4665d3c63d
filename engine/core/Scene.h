#pragma once

#include "engine/core/Node.h"

namespace eng {

// The root of a running tree; it covers the design area.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
};

} // namespace eng
