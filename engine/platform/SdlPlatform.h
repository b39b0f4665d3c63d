#pragma once

#include <functional>
#include <string>

namespace eng {

class Application;

// The desktop loop: a real window, mouse as touches, Escape as the Back key,
// minimise and restore as background and foreground, the real clock at 60 fps.
class SdlPlatform {
public:
    struct Options {
        double seconds = 0;     // stop after this much game time; 0 runs until the game ends
        std::string screenshot; // the last frame as PNG, when set
        bool audio = true;      // open an audio device
        int windowWidth = 0;    // a window of another size than the game asks for, when both are set
        int windowHeight = 0;
        bool fullscreen = false;
    };

    // Returns the process exit code.
    static int run(Application& app, const Options& options);
};

} // namespace eng
