#include "engine/core/Director.h"

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/BackHandlers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneTransition.h"
#include "engine/core/View.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
Director* instance = nullptr;
unsigned long long instances_made = 0;
} // namespace

Director& Director::getInstance()
{
    if (!instance) {
        instance = new Director();
        ++instances_made;
    }
    return *instance;
}

unsigned long long Director::generation()
{
    getInstance();
    return instances_made;
}

bool Director::hasInstance()
{
    return instance != nullptr;
}

void Director::resetInstance()
{
    if (!instance) {
        return;
    }
    Director* old = instance;
    // Scenes go first, while the services their nodes unregister from still exist.
    if (old->runningScene_) {
        old->runningScene_->onExitTransitionDidStart();
        old->runningScene_->onExit();
        old->runningScene_->cleanup();
    }
    old->runningScene_.reset();
    old->nextScene_.reset();
    delete old;
    instance = nullptr;
}

Director::Director()
    : fileUtils_(std::make_unique<FileUtils>()), mainThreadQueue_(std::make_unique<MainThreadQueue>()),
      scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      notificationCenter_(std::make_unique<NotificationCenter>()), backHandlers_(std::make_unique<BackHandlers>()),
      textureCache_(std::make_unique<TextureCache>(*fileUtils_))
{
}

Director::~Director()
{
    // Workers that will post here finish first, so none posts into a freed queue.
    mainThreadQueue_->waitForBackgroundWork();
    // Whatever still refers to nodes is let go while every service is there to
    // hear from the nodes it frees; then nothing is left to call back.
    mainThreadQueue_->discardPending();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    notificationCenter_->removeAll();
    backHandlers_->clear();
    textureCache_->removeAll();
    fontCache_.reset();
    view_.reset();
}

FontCache& Director::getFontCache()
{
    if (!fontCache_) {
        fontCache_ = std::make_unique<FontCache>(*fileUtils_);
    }
    return *fontCache_;
}

ArmatureDataManager& Director::getArmatureDataManager()
{
    if (!armatureDataManager_) {
        armatureDataManager_ = std::make_unique<ArmatureDataManager>(*mainThreadQueue_, *fileUtils_, *textureCache_);
    }
    return *armatureDataManager_;
}

AudioEngine& Director::getAudioEngine()
{
    if (!audioEngine_) {
        audioEngine_ = std::make_unique<RecordingAudioEngine>();
    }
    return *audioEngine_;
}

void Director::setAudioEngine(std::unique_ptr<AudioEngine> audio)
{
    audioEngine_ = std::move(audio);
}

void Director::setView(std::unique_ptr<View> view)
{
    view_ = std::move(view);
}

Renderer* Director::getRenderer() const
{
    return view_ ? view_->getRenderer() : nullptr;
}

void Director::runWithScene(const RefPtr<Scene>& scene)
{
    replaceScene(scene);
}

void Director::replaceScene(const RefPtr<Scene>& scene)
{
    if (!scene) {
        log("director: no scene to switch to");
        return;
    }
    nextScene_ = scene;
}

void Director::setNextScene()
{
    RefPtr<Scene> incoming = std::move(nextScene_);
    nextScene_.reset();
    // A transition still running is cut short: its incoming scene is the one left.
    if (auto* fading = dynamic_cast<SceneTransition*>(runningScene_.get()); fading && !fading->isFinished()) {
        fading->finish();
    }
    auto* transition = dynamic_cast<SceneTransition*>(incoming.get());
    // Leaving a scene for itself would clean it up and then run what is left of it.
    if (incoming == runningScene_ || (transition && transition->getIncomingScene() == runningScene_.get())) {
        log("director: the scene asked for is running already");
        return;
    }
    if (transition) {
        // The transition takes over the outgoing scene and ends it when it is done.
        transition->setOutgoingScene(runningScene_);
        runningScene_ = incoming;
        runningScene_->onEnter();
        return;
    }
    if (runningScene_) {
        RefPtr<Scene> outgoing = std::move(runningScene_);
        runningScene_.reset();
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
    }
    runningScene_ = incoming;
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

void Director::finishTransition(SceneTransition& transition, const RefPtr<Scene>& incoming)
{
    if (runningScene_.get() != &transition || !incoming) {
        log("director: a transition that is not running tried to finish");
        return;
    }
    RefPtr<Scene> ending = std::move(runningScene_);
    runningScene_ = incoming;
    ending->onExit();
    ending->cleanup();
    runningScene_->onEnterTransitionDidFinish();
}

void Director::mainLoop(float dt)
{
    if (!animating_ || ended_) {
        return;
    }
    mainThreadQueue_->runPending();
    if (nextScene_) {
        setNextScene();
    }
    if (paused_ && stepHook_) {
        auto hook = stepHook_;
        hook(true);
    }
    for (int step = 0; step < timeScale_ && !paused_; ++step) {
        if (stepHook_) {
            auto hook = stepHook_;
            hook(false);
            if (paused_ || nextScene_) {
                break;
            }
        }
        scheduler_->update(dt);
        actionManager_->update(dt);
        totalTime_ += dt;
        // The steps after a scene switch belong to the next scene's frame.
        if (nextScene_) {
            break;
        }
    }
    // A scene replaced during this frame is shown from the next frame on, as in a
    // real loop, but switched now so that tests stepping frames see it at once.
    if (nextScene_) {
        setNextScene();
    }
    if (paused_) {
        totalTime_ += dt;
    }
    ++frameCount_;
}

void Director::setTimeScale(int steps)
{
    timeScale_ = steps < 1 ? 1 : (steps > 3 ? 3 : steps);
}

void Director::drawScene()
{
    Renderer* renderer = getRenderer();
    if (!renderer || !animating_) {
        return;
    }
    renderer->setDesignSize(designSize_);
    renderer->beginFrame(clearColor_);
    if (runningScene_) {
        runningScene_->visit(*renderer, AffineTransform::identity(), 255, Color3B::white());
    }
    renderer->endFrame();
}

} // namespace eng
