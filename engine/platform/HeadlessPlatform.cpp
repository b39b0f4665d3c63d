/*
 * Drives the Director without a window. The constructor installs a factory for in-memory views and
 * a sound engine that only records, so it has to run before launch hands control to the
 * application. The stepping methods then advance the game by the amounts they are given, and
 * gameTime_ is the sum of those steps, not a reading of the clock.
 */
#include "engine/platform/HeadlessPlatform.h"

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/OffscreenView.h"
#include "engine/render/Renderer.h"

namespace eng {

HeadlessPlatform::HeadlessPlatform() : HeadlessPlatform(Options{})
{
}

HeadlessPlatform::HeadlessPlatform(Options options) : options_(options)
{
    // A local copy lets the factory capture a plain bool rather than this.
    const bool keep = options_.keepFrames;
    View::setFactory([keep](const std::string& title, Size frameSize) -> std::unique_ptr<View> {
        return std::make_unique<OffscreenView>(title, frameSize, keep);
    });
    Director::getInstance().setAudioEngine(std::make_unique<RecordingAudioEngine>());
}

HeadlessPlatform::~HeadlessPlatform()
{
    View::setFactory({});
}

bool HeadlessPlatform::launch(Application& app)
{
    app_ = &app;
    return app.applicationDidFinishLaunching();
}

void HeadlessPlatform::stepFrame()
{
    stepFrame(options_.step);
}

void HeadlessPlatform::stepFrame(float dt)
{
    // Fixed steps outrun the loader threads by far; each frame sees what they finished.
    Director::getInstance().getMainThreadQueue().waitForBackgroundWork();
    Director::getInstance().mainLoop(dt);
    // Grows even while the director is not animating, so stepSeconds still comes to an end then.
    gameTime_ += dt;
}

void HeadlessPlatform::stepSeconds(double seconds)
{
    // A sum less than 1e-9 short of the target counts as reached, so rounding costs no extra
    // frame.
    const double until = gameTime_ + seconds - 1e-9;
    while (gameTime_ < until && !Director::getInstance().hasEnded()) {
        stepFrame();
    }
}

void HeadlessPlatform::run(double seconds)
{
    auto& director = Director::getInstance();
    const double until = gameTime_ + seconds - 1e-9;
    while (!director.hasEnded() && (seconds <= 0 || gameTime_ < until)) {
        stepFrame();
    }
}

void HeadlessPlatform::draw()
{
    Director::getInstance().drawScene();
}

bool HeadlessPlatform::saveScreenshot(const std::string& path)
{
    auto& director = Director::getInstance();
    Renderer* renderer = director.getRenderer();
    if (!renderer) {
        return false;
    }
    // A stopped frame loop draws nothing; a screenshot still shows the scene.
    const bool animating = director.isAnimating();
    // Animation is switched on for this one draw; the earlier state is restored before saving.
    director.startAnimation();
    director.drawScene();
    if (!animating) {
        director.stopAnimation();
    }
    return renderer->saveScreenshot(path);
}

void HeadlessPlatform::enterBackground()
{
    if (app_) {
        app_->applicationDidEnterBackground();
    }
}

void HeadlessPlatform::enterForeground()
{
    if (app_) {
        app_->applicationWillEnterForeground();
    }
}

} // namespace eng
