#pragma once

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Geometry.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"
#include "engine/platform/HeadlessPlatform.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {
class Director;
class Scene;
} // namespace eng

namespace eng::testing {

// A fresh engine per test: a new Director, a temporary writable directory, the
// real assets on the search path, captured log lines and recorded audio. The
// test steps frames and touches the screen as a player would.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Where the built assets are (LB_ASSETS_DIR overrides the build's own folder).
    static std::string assetsDir();
    static std::string fixturesDir();
    [[nodiscard]] const std::string& writableDir() const { return writableDir_; }
    HeadlessPlatform& platform() { return *platform_; }

    bool launch(Application& app) { return platform_->launch(app); }
    // A fresh Director and platform on the same writable directory: what the
    // game finds when it is started again.
    void restartEngine();
    static Director& director();
    // Runs the scene and steps one frame, so that it is the running scene.
    void runScene(const RefPtr<Scene>& scene);
    void stepFrames(int frames);
    // One frame of the given length.
    void stepFrame(float dt);
    void stepSeconds(double seconds);
    // Steps frames until done() holds or maxSeconds of game time have passed;
    // returns whether it held.
    bool stepUntil(const std::function<bool()>& done, double maxSeconds);

    // Touches in design coordinates. tap = down and up at one point.
    void touchDown(Vec2 point, int id = 0);
    void touchMove(Vec2 point, int id = 0);
    void touchUp(Vec2 point, int id = 0);
    void touchCancel(Vec2 point, int id = 0);
    void tap(Vec2 point, int id = 0);
    // Moves in `steps` frames from one point to the other with the touch held.
    void drag(Vec2 from, Vec2 to, int steps = 10);
    // Taps the centre of the first node of that name in the running scene; false if none.
    bool tapNode(const std::string& name);
    void pressBack();
    // Presses and releases a key, then steps a frame.
    void pressKey(KeyCode key);

    [[nodiscard]] Node* findNode(const std::string& name) const;
    [[nodiscard]] static Vec2 worldCenterOf(const Node& node);

    [[nodiscard]] std::vector<std::string> logLines() const;
    [[nodiscard]] bool logged(const std::string& text) const;
    [[nodiscard]] int countLogged(const std::string& text) const;
    void clearLog();

    RecordingAudioEngine& audio();

private:
    std::string writableDir_;
    std::unique_ptr<HeadlessPlatform> platform_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
};

} // namespace eng::testing
