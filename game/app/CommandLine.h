#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

// The executable's flags. Unknown flags and missing values are errors.
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool gallery = false;   // open the engine showcase instead of the game
    std::string dataDir;    // writable directory; empty: the per-user default
    std::string assetsDir;  // empty: the assets built beside the executable
    double seconds = 0;     // game seconds to run; 0: until the game ends
    std::string screenshot; // PNG of the last frame
    int autoplay = 0;       // battles the scripted player plays; 0: none
    std::string report;     // CSV file of the scripted player's battles; empty: none
    bool idle = false;      // the scripted player fills the loadout and then places nothing
    // check the assets and exit
    bool checkContent = false;

    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace game
