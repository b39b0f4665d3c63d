#pragma once

#include "engine/ui/LayoutAction.h"

#include <string>
#include <vector>

namespace eng {

class Widget;

// Plays the editor actions of loaded layouts. A layout is named by its file
// name without folder ("MainCity.json"); playing animates the named widgets of
// the tree most recently loaded from that file, for as long as that tree lives.
// Playing an action again restarts it. Main thread only.
class ActionPlayer {
public:
    // False (and a log line) when there is no such layout tree or action.
    static bool play(const std::string& fileName, const std::string& actionName);
    static void stop(const std::string& fileName, const std::string& actionName);
    [[nodiscard]] static bool isPlaying(const std::string& fileName, const std::string& actionName);

    // Called by the layout reader for every tree it loads.
    static void registerLayout(const std::string& fileName, Widget* root, std::vector<LayoutAction> actions);
    // Called when a registered root dies.
    static void forgetRoot(const Widget* root);
    // "ui/MainCity.json" -> "MainCity.json".
    [[nodiscard]] static std::string fileNameOf(const std::string& path);
};

} // namespace eng
