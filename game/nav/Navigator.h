#pragma once

#include "engine/base/Ref.h"

#include <functional>

namespace eng {
class Layer;
class Node;
class Scene;
} // namespace eng

// Travel between the screens. The city, the campaign map, the loadout and the
// battle know none of each other: a screen asks here for where it goes, and
// the top of the game, which knows them all, fills in how each is built.
class Navigator {
public:
    struct Routes {
        std::function<eng::RefPtr<eng::Scene>(int mode)> city;
        // Entry mode 0 from the city, 1 from the army.
        std::function<eng::RefPtr<eng::Layer>(int entry_mode)> campaign_map;
        std::function<eng::RefPtr<eng::Layer>()> loadout;
        std::function<eng::RefPtr<eng::Scene>()> battle;
        // The warm-tips splash that starts the game again from its login.
        std::function<eng::RefPtr<eng::Scene>()> login_again;
        // Sets the battle's chapter, level and level file.
        std::function<void(int chapter, int level)> choose_level;
        // Starts the clocks of the battle layer the loadout was shown on.
        std::function<void(eng::Node* battle)> start_battle;
    };

    static void set_routes(Routes routes);

    // Each builds its destination, or logs and returns nothing when it cannot
    // be built (no route, or the screen failed to load).
    static eng::RefPtr<eng::Scene> city(int mode);
    static eng::RefPtr<eng::Layer> campaign_map(int entry_mode);
    static eng::RefPtr<eng::Layer> loadout();
    static eng::RefPtr<eng::Scene> battle();
    static eng::RefPtr<eng::Scene> login_again();

    // Replace the running scene with the destination; the running scene stays
    // when it cannot be built.
    static void go_city(int mode);
    static void go_battle();
    static void go_login_again();

    static void choose_level(int chapter, int level);
    static void start_battle(eng::Node* battle);

private:
    static Routes& routes();
};
