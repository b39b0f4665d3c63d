#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

#include <string>

class XuanGuanLayer;

// Tells the player why a level of the campaign map does not open: a tap on a
// locked level names the level to win first, one on a locked chapter's level
// the chapter to finish. It lies over the map and takes no touch from it.
class LockedLevelHint : public eng::Node {
public:
    static eng::RefPtr<LockedLevelHint> create(XuanGuanLayer* map);
    bool init() override;

    // The hint for a tap on the level (chapter, level) while `reached` levels are open; "" when it is open.
    [[nodiscard]] static std::string hint_for(int chapter, int level, int reached);
    // The locked level button of the page shown under a point, 0 when there is none.
    [[nodiscard]] int locked_button_at(eng::Vec2 point) const;

private:
    XuanGuanLayer* map = nullptr;
    eng::Vec2 down;
};
