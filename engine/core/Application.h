#pragma once

namespace eng {

// The game's entry points, called by the platform loop.
class Application {
public:
    virtual ~Application() = default;
    // Called once the engine is up; returns false to quit at once.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace eng
