#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/EventDispatcher.h"

#include <string>

namespace eng {

class Application;

// Runs the game without a window or audio device, one fixed step at a time and
// as fast as the machine allows. Tests drive it frame by frame; the executable
// runs it to a time limit or until the game ends.
class HeadlessPlatform {
public:
    struct Options {
        float step = 1.0f / 60.0f;
        bool keepFrames = true; // needed for screenshots
    };

    HeadlessPlatform();
    explicit HeadlessPlatform(Options options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    bool launch(Application& app);

    void stepFrame();
    void stepFrame(float dt);
    // Steps whole frames until at least `seconds` of game time have passed.
    void stepSeconds(double seconds);
    // Steps until the time limit (<= 0: none) or until the game ends.
    void run(double seconds);
    [[nodiscard]] double gameTime() const { return gameTime_; }
    [[nodiscard]] float step() const { return options_.step; }

    void draw();
    bool saveScreenshot(const std::string& path);

    void enterBackground();
    void enterForeground();

private:
    Options options_;
    Application* app_ = nullptr;
    double gameTime_ = 0;
};

} // namespace eng
