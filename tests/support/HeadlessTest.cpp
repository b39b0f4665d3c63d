/*
 * Gives each test its own engine state and lets the test drive it by hand. SetUp() resets the
 * shared Director and clock, captures the log and makes a scratch directory, and TearDown() undoes
 * this in the same order of ownership: Director first, then platform. Touch, key and scene helpers
 * go to the current Director, while the stepping helpers go through platform_. The plain touch
 * helpers only dispatch, so the test chooses when to step; tap(), drag() and pressKey() step
 * frames themselves.
 */
#include "tests/support/HeadlessTest.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <cstdlib>
#include <filesystem>

namespace eng::testing {

void HeadlessTest::SetUp()
{
    Director::resetInstance();
    Clock::reset();
    // The sink captures this, so TearDown() has to replace it before the fixture is destroyed. The
    // lock lets lines arrive from another thread while the test reads them.
    setLogSink([this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    });
    // mkdtemp() overwrites the six X characters in place and returns a pointer into the same
    // buffer, so the pattern must be a writable string that outlives its use below.
    std::string pattern = (std::filesystem::temp_directory_path() / "lanebattle-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    writableDir_ = std::string(made) + "/";

    platform_ = std::make_unique<HeadlessPlatform>();
    auto& files = Director::getInstance().getFileUtils();
    files.setWritablePath(writableDir_);
    files.setSearchPaths({assetsDir()});
}

// The log, the clock and the files in the writable directory are left alone, so a test can compare
// what happened before and after the restart.
void HeadlessTest::restartEngine()
{
    Director::resetInstance();
    platform_.reset();
    Director::resetInstance();
    platform_ = std::make_unique<HeadlessPlatform>();
    auto& files = Director::getInstance().getFileUtils();
    files.setWritablePath(writableDir_);
    files.setSearchPaths({assetsDir()});
}

void HeadlessTest::TearDown()
{
    Director::resetInstance();
    platform_.reset();
    Clock::reset();
    setLogSink({});
    std::error_code ec;
    std::filesystem::remove_all(writableDir_, ec);
}

std::string HeadlessTest::assetsDir()
{
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv("LB_ASSETS_DIR"); dir && *dir) {
        return dir;
    }
    return LB_TEST_ASSETS_DIR;
}

std::string HeadlessTest::fixturesDir()
{
    return LB_TEST_FIXTURES_DIR;
}

Director& HeadlessTest::director()
{
    return Director::getInstance();
}

void HeadlessTest::runScene(const RefPtr<Scene>& scene)
{
    Director::getInstance().runWithScene(scene);
    stepFrames(1);
}

void HeadlessTest::stepFrame(float dt)
{
    platform_->stepFrame(dt);
}

bool HeadlessTest::stepUntil(const std::function<bool()>& done, double maxSeconds)
{
    const double until = platform_->gameTime() + maxSeconds;
    // The condition is tested before the time limit: one that already holds returns true without a
    // frame, and one that comes true on the last frame still counts.
    while (!done()) {
        if (platform_->gameTime() >= until || Director::getInstance().hasEnded()) {
            return false;
        }
        platform_->stepFrame();
    }
    return true;
}

void HeadlessTest::stepFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        platform_->stepFrame();
    }
}

void HeadlessTest::stepSeconds(double seconds)
{
    platform_->stepSeconds(seconds);
}

void HeadlessTest::touchDown(Vec2 point, int id)
{
    Director::getInstance().getEventDispatcher().dispatchTouchBegan(id, point);
}

void HeadlessTest::touchMove(Vec2 point, int id)
{
    Director::getInstance().getEventDispatcher().dispatchTouchMoved(id, point);
}

void HeadlessTest::touchUp(Vec2 point, int id)
{
    Director::getInstance().getEventDispatcher().dispatchTouchEnded(id, point);
}

void HeadlessTest::touchCancel(Vec2 point, int id)
{
    Director::getInstance().getEventDispatcher().dispatchTouchCancelled(id, point);
}

void HeadlessTest::tap(Vec2 point, int id)
{
    touchDown(point, id);
    stepFrames(1);
    touchUp(point, id);
    stepFrames(1);
}

void HeadlessTest::drag(Vec2 from, Vec2 to, int steps)
{
    touchDown(from);
    stepFrames(1);
    // Starts at 1 because the touch is already down at the start point: from x 0 to 100 in 10
    // steps moves to 10, 20 and so on up to 100. With 0 steps the loop, and so the division, is
    // skipped.
    for (int i = 1; i <= steps; ++i) {
        touchMove(Vec2::lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        stepFrames(1);
    }
    touchUp(to);
    stepFrames(1);
}

bool HeadlessTest::tapNode(const std::string& name)
{
    Node* node = findNode(name);
    if (!node) {
        return false;
    }
    tap(worldCenterOf(*node));
    return true;
}

void HeadlessTest::pressBack()
{
    pressKey(KeyCode::Back);
}

void HeadlessTest::pressKey(KeyCode key)
{
    auto& events = Director::getInstance().getEventDispatcher();
    events.dispatchKeyPressed(key);
    events.dispatchKeyReleased(key);
    stepFrames(1);
}

Node* HeadlessTest::findNode(const std::string& name) const
{
    Scene* scene = Director::getInstance().getRunningScene();
    return scene ? scene->findDescendantByName(name) : nullptr;
}

Vec2 HeadlessTest::worldCenterOf(const Node& node)
{
    const Size& s = node.getContentSize();
    return node.convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

std::vector<std::string> HeadlessTest::logLines() const
{
    std::lock_guard lock(logMutex_);
    return log_;
}

bool HeadlessTest::logged(const std::string& text) const
{
    return countLogged(text) > 0;
}

// Counts lines, not occurrences: a line that holds the text twice adds 1.
int HeadlessTest::countLogged(const std::string& text) const
{
    std::lock_guard lock(logMutex_);
    int n = 0;
    for (const auto& line : log_) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

void HeadlessTest::clearLog()
{
    std::lock_guard lock(logMutex_);
    log_.clear();
}

// The cast is to a reference, so another kind of audio engine throws std::bad_cast instead of
// giving null.
RecordingAudioEngine& HeadlessTest::audio()
{
    return dynamic_cast<RecordingAudioEngine&>(Director::getInstance().getAudioEngine());
}

} // namespace eng::testing
