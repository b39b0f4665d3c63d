#pragma once

#include "engine/base/Color.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Geometry.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace eng {

class ActionManager;
class ArmatureDataManager;
class BackHandlers;
class AudioEngine;
class EventDispatcher;
class FontCache;
class NotificationCenter;
class Renderer;
class Scene;
class SceneTransition;
class TextureCache;
class View;

// Runs the frames and owns the engine's shared services. It is the only global.
class Director {
public:
    static Director& getInstance();
    // Whether there is one; lets objects outliving a reset skip the unregistering.
    static bool hasInstance();
    // Tears everything down (scenes, timers, caches) and starts afresh; for tests
    // and for a clean shutdown. Work queued for the main thread is dropped.
    static void resetInstance();
    // Counts the instances made so far: data read once per game starts afresh when it changes.
    static unsigned long long generation();

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }
    NotificationCenter& getNotificationCenter() { return *notificationCenter_; }
    BackHandlers& getBackHandlers() { return *backHandlers_; }
    FileUtils& getFileUtils() { return *fileUtils_; }
    TextureCache& getTextureCache() { return *textureCache_; }
    FontCache& getFontCache();
    ArmatureDataManager& getArmatureDataManager();
    // Null until first used, so that nodes can drop their load callbacks without making one.
    [[nodiscard]] ArmatureDataManager* findArmatureDataManager() const { return armatureDataManager_.get(); }
    MainThreadQueue& getMainThreadQueue() { return *mainThreadQueue_; }
    AudioEngine& getAudioEngine();
    // The platform installs the audio backend; until then a silent recorder is used.
    void setAudioEngine(std::unique_ptr<AudioEngine> audio);

    // The view the game is shown on; the game's start hook makes one if there is none.
    void setView(std::unique_ptr<View> view);
    [[nodiscard]] View* getView() const { return view_.get(); }
    [[nodiscard]] Renderer* getRenderer() const;

    // --- scenes. Switching happens at a frame boundary: at the end of the frame
    // that asked for it, or at the start of the next one when asked between
    // frames. The old scene gets onExitTransitionDidStart, onExit and cleanup,
    // then the new one onEnter and onEnterTransitionDidFinish. Asking again while
    // a transition runs cuts the transition short first.
    void runWithScene(const RefPtr<Scene>& scene);
    void replaceScene(const RefPtr<Scene>& scene);
    // During a transition this is the transition itself.
    [[nodiscard]] Scene* getRunningScene() const { return runningScene_.get(); }
    // Called by the running transition when it is done: its incoming scene
    // becomes the running one and the transition is exited.
    void finishTransition(SceneTransition& transition, const RefPtr<Scene>& incoming);

    // --- design area
    void setDesignResolution(Size size) { designSize_ = size; }
    [[nodiscard]] Size getVisibleSize() const { return designSize_; }
    [[nodiscard]] Vec2 getVisibleOrigin() const { return {}; }
    [[nodiscard]] Size getWinSize() const { return designSize_; }

    // Pausing stops timers, actions and animations; input still flows.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    // Game time runs this many fixed steps per frame (1 to 3): a faster game whose
    // every timer, action and animation sees the same steps as at normal speed.
    void setTimeScale(int steps);
    [[nodiscard]] int getTimeScale() const { return timeScale_; }
    // Called before every step of game time, and once a frame while paused (with true):
    // where input that belongs to game time goes in, as a replay's touches do. Empty: none.
    void setStepHook(std::function<void(bool paused)> hook) { stepHook_ = std::move(hook); }
    // Stopping the frame loop stops everything (the game in the background).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    [[nodiscard]] bool isAnimating() const { return animating_; }
    void end() { ended_ = true; }
    [[nodiscard]] bool hasEnded() const { return ended_; }

    // One frame of game time: queued main-thread work, scene switch, timers, actions.
    void mainLoop(float dt);
    // Draws the running scene through the installed renderer.
    void drawScene();
    [[nodiscard]] std::uint64_t frameCount() const { return frameCount_; }
    [[nodiscard]] double totalTime() const { return totalTime_; }
    void setClearColor(Color4B color) { clearColor_ = color; }

private:
    Director();
    ~Director();
    void setNextScene();

    std::unique_ptr<FileUtils> fileUtils_;
    std::unique_ptr<MainThreadQueue> mainThreadQueue_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<NotificationCenter> notificationCenter_;
    std::unique_ptr<BackHandlers> backHandlers_;
    std::unique_ptr<TextureCache> textureCache_;
    std::unique_ptr<FontCache> fontCache_;
    std::unique_ptr<ArmatureDataManager> armatureDataManager_; // goes before the queue it posts to
    std::unique_ptr<AudioEngine> audioEngine_;
    std::unique_ptr<View> view_;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    Size designSize_{1280, 800};
    Color4B clearColor_{0, 0, 0, 255};
    bool paused_ = false;
    int timeScale_ = 1;
    std::function<void(bool)> stepHook_;
    bool animating_ = true;
    bool ended_ = false;
    std::uint64_t frameCount_ = 0;
    double totalTime_ = 0;
};

} // namespace eng
