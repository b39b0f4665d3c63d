/*
 * Ties an SDL window to the renderer that draws into it. open creates both or returns null, and
 * the destructor takes them down in reverse order; size and fullscreen state are asked of SDL each
 * time, not stored.
 */
#include "engine/platform/WindowView.h"

#include "engine/base/Log.h"

#include <SDL.h>

namespace eng {

std::unique_ptr<WindowView> WindowView::open(const std::string& title, Size frameSize)
{
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          static_cast<int>(frameSize.width), static_cast<int>(frameSize.height),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window) {
        warn("view: cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    auto renderer = SdlRenderer::forWindow(window);
    if (!renderer) {
        // No WindowView owns the window yet, so it has to be destroyed by hand.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    renderer->setKeepFrames(false);
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<WindowView>(new WindowView(title, window, std::move(renderer)));
}

WindowView::WindowView(std::string title, SDL_Window* window, std::unique_ptr<SdlRenderer> renderer)
    : title_(std::move(title)), window_(window), renderer_(std::move(renderer))
{
}

WindowView::~WindowView()
{
    // The renderer must go before its window; left to member destruction, it would outlive it.
    renderer_.reset();
    SDL_DestroyWindow(window_);
}

Size WindowView::getFrameSize() const
{
    int w = 0;
    int h = 0;
    // Asking SDL means a resize by the user shows up without any event handling here.
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void WindowView::setFrameSize(Size size)
{
    SDL_SetWindowSize(window_, static_cast<int>(size.width), static_cast<int>(size.height));
}

unsigned WindowView::windowId() const
{
    return SDL_GetWindowID(window_);
}

void WindowView::toggleFullscreen()
{
    const bool full = isFullscreen();
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        warn("view: cannot switch fullscreen: %s", SDL_GetError());
    }
}

bool WindowView::isFullscreen() const
{
    // The desktop flag includes SDL's plain fullscreen bit, so either mode counts as fullscreen.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowView::setKeepFrames(bool keep)
{
    renderer_->setKeepFrames(keep);
}

} // namespace eng
