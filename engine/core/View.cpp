/*
 * Creates views through the factory installed with setFactory(), and passes the design resolution
 * on to the Director and, if there is one, the renderer. The stored size and policy also decide
 * how frameToDesign() maps points.
 */
#include "engine/core/View.h"

#include "engine/base/Letterbox.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
View::Factory& factory()
{
    // Built on first use, so it is ready even if setFactory() is called during static
    // initialization.
    static View::Factory f;
    return f;
}
} // namespace

std::unique_ptr<View> View::create(const std::string& title, Size frameSize)
{
    if (!factory()) {
        log("view: no platform is running; cannot create \"%s\"", title.c_str());
        return nullptr;
    }
    return factory()(title, frameSize);
}

void View::setFactory(Factory f)
{
    factory() = std::move(f);
}

void View::setDesignResolutionSize(Size size, ResolutionPolicy policy)
{
    designSize_ = size;
    policy_ = policy;
    Director::getInstance().setDesignResolution(size);
    if (Renderer* renderer = getRenderer()) {
        renderer->setDesignSize(size);
        renderer->setKeepShape(policy == ResolutionPolicy::ShowAll);
    }
}

Vec2 View::frameToDesign(Vec2 p) const
{
    Size frame = getFrameSize();
    // An empty frame would mean dividing by zero below; the point is returned unconverted.
    if (frame.width <= 0 || frame.height <= 0) {
        return p;
    }
    if (policy_ == ResolutionPolicy::ShowAll) {
        return Letterbox::fit(designSize_, frame).toDesign(p);
    }
    // Subtracting from the height flips y. With a 1280x800 design in a 640x400 frame, (320, 100)
    // becomes (640, 600).
    return {p.x * designSize_.width / frame.width, (frame.height - p.y) * designSize_.height / frame.height};
}

} // namespace eng
