/*
 * Runs the game in a desktop window from SDL start-up to shutdown. After the view factory and
 * audio engine are in place and the application has launched, each pass of the loop drains the SDL
 * events, turns the real time that has passed into fixed game steps, draws once and sleeps for
 * what is left of the frame. Real time waits in pending until it fills a step, so the drawing rate
 * and the game's step size stay independent. On the way out the screenshot comes first, then the
 * director, the factory and SDL go in that order.
 */
#include "engine/platform/SdlPlatform.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/WindowView.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <algorithm>

namespace eng {

namespace {

// The mouse acts as a single finger, so one id serves for its whole press, drag and release.
constexpr int kMouseTouchId = 0;
constexpr double kFrameSeconds = 1.0 / 60.0;
// Limits catching up to four steps, about 67 ms of game time, per drawn frame.
constexpr int kMaxStepsPerFrame = 4;

// Several keys fold into one code, such as Return and the keypad's Enter. A key not listed becomes
// Other, so the game still hears that something was pressed.
KeyCode keyFromSdl(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_1:
    case SDLK_KP_1: return KeyCode::Digit1;
    case SDLK_2:
    case SDLK_KP_2: return KeyCode::Digit2;
    case SDLK_3:
    case SDLK_KP_3: return KeyCode::Digit3;
    case SDLK_F11: return KeyCode::F11;
    default: return KeyCode::Other;
    }
}

// A real device when asked for and available; otherwise the game runs on with sounds recorded, not played.
std::unique_ptr<AudioEngine> openAudio(bool wanted)
{
    if (!wanted) {
        return std::make_unique<RecordingAudioEngine>();
    }
    // open() starts SDL's audio subsystem itself and stops it again when the engine goes.
    if (auto engine = SdlMixerAudioEngine::open(Director::getInstance().getFileUtils())) {
        return engine;
    }
    warn("platform: no audio device (%s); the game runs without sound", SDL_GetError());
    return std::make_unique<RecordingAudioEngine>();
}

} // namespace

int SdlPlatform::run(Application& app, const Options& options)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        warn("platform: SDL cannot start: %s", SDL_GetError());
        return 1;
    }
    const bool keepFrames = !options.screenshot.empty();
    // Set before launch, so that a view created there is a window. The factory returns null when
    // the window cannot be opened.
    View::setFactory([keepFrames](const std::string& title, Size frameSize) -> std::unique_ptr<View> {
        auto view = WindowView::open(title, frameSize);
        if (view) {
            view->setKeepFrames(keepFrames);
        }
        return view;
    });

    auto& director = Director::getInstance();
    director.setAudioEngine(openAudio(options.audio));
    // A refused launch is undone in the same order as a normal exit.
    if (!app.applicationDidFinishLaunching()) {
        Director::resetInstance();
        View::setFactory({});
        SDL_Quit();
        return 1;
    }

    if (auto* window = dynamic_cast<WindowView*>(director.getView())) {
        // Both sizes must be positive or the request is ignored. The size is applied before
        // fullscreen, while the window is still an ordinary one.
        if (options.windowWidth > 0 && options.windowHeight > 0) {
            window->setFrameSize({static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)});
        }
        if (options.fullscreen) {
            window->toggleFullscreen();
        }
    }

    bool background = false;
    bool mouseDown = false;
    // gameTime counts only seconds played while the director animates; pending holds real seconds
    // not yet turned into steps.
    double gameTime = 0;
    double pending = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());

    // Looks the view up at each call, and passes window coordinates through unchanged when there
    // is none.
    auto designPoint = [&](int x, int y) {
        View* view = director.getView();
        return view ? view->frameToDesign(Vec2(static_cast<float>(x), static_cast<float>(y)))
                    : Vec2(static_cast<float>(x), static_cast<float>(y));
    };

    while (!director.hasEnded()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            auto& events = director.getEventDispatcher();
            switch (event.type) {
            // The events still queued and the rest of this pass are handled before the loop
            // condition is tested again.
            case SDL_QUIT: director.end(); break;
            case SDL_WINDOWEVENT:
                // The background flag keeps the two calls in pairs: a second minimise, or a window
                // shown without having been minimised, tells the application nothing.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !background) {
                    background = true;
                    app.applicationDidEnterBackground();
                } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                            event.window.event == SDL_WINDOWEVENT_SHOWN) &&
                           background) {
                    background = false;
                    app.applicationWillEnterForeground();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    mouseDown = true;
                    events.dispatchTouchBegan(kMouseTouchId, designPoint(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion without the button held is hovering, for which no touch has begun.
                if (mouseDown) {
                    events.dispatchTouchMoved(kMouseTouchId, designPoint(event.motion.x, event.motion.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release whose press was not seen here is dropped, so a touch never ends
                // without having begun.
                if (event.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    events.dispatchTouchEnded(kMouseTouchId, designPoint(event.button.x, event.button.y));
                }
                break;
            case SDL_KEYDOWN:
                // F11 switches the window and is then also sent to the game as a key press.
                // Repeats are skipped, or holding the key would flip the window back and forth.
                if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                    if (auto* window = dynamic_cast<WindowView*>(director.getView())) {
                        window->toggleFullscreen();
                    }
                }
                if (!event.key.repeat) {
                    events.dispatchKeyPressed(keyFromSdl(event.key.keysym.sym));
                }
                break;
            case SDL_KEYUP: events.dispatchKeyReleased(keyFromSdl(event.key.keysym.sym)); break;
            case SDL_TEXTINPUT: events.dispatchCustomEvent("text_input", event.text.text); break;
            default: break;
            }
        }

        Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a debugger, a dragged window) is not replayed as one huge step.
        pending += std::min(0.25, static_cast<double>(now - last) / frequency);
        last = now;
        // Game time goes in fixed steps, as headless, so a battle played here plays the same anywhere.
        int steps = 0;
        // The 1e-6 accepts a step when the time falls a hair short of it. A pass of 50 ms thus
        // gives three steps even if rounding leaves the third slightly under 1/60 s; pending may
        // then dip just below zero, and the next pass makes up for it.
        while (pending >= kFrameSeconds - 1e-6 && steps < kMaxStepsPerFrame) {
            pending -= kFrameSeconds;
            ++steps;
            director.mainLoop(static_cast<float>(kFrameSeconds));
            if (director.isAnimating()) {
                gameTime += kFrameSeconds;
            }
        }
        // After a stall counted as 250 ms, four steps use about 67 ms and the other 183 ms are
        // dropped.
        if (steps == kMaxStepsPerFrame) {
            pending = 0; // a slow machine runs the game slower rather than ever further behind
        }
        director.drawScene();
        if (options.seconds > 0 && gameTime >= options.seconds) {
            break;
        }
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // The test also keeps a negative remainder from reaching the unsigned cast. If the pass
        // took 6 ms, the remaining 10.67 ms are cut to a delay of 10; waking early is harmless,
        // since pending measures the real time.
        if (spent < kFrameSeconds) {
            SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
        }
    }

    int code = 0;
    if (!options.screenshot.empty()) {
        // Has to come before the reset below, while the director still has its renderer. A failed
        // save changes only the exit code.
        Renderer* renderer = director.getRenderer();
        if (!renderer || !renderer->saveScreenshot(options.screenshot)) {
            warn("platform: cannot write the screenshot %s", options.screenshot.c_str());
            code = 1;
        }
    }
    // Comes before SDL_Quit because a WindowView destroys its renderer and window through SDL. The
    // director reference must not be used after this.
    Director::resetInstance();
    View::setFactory({});
    SDL_Quit();
    return code;
}

} // namespace eng
