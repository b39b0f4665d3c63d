#pragma once

#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"

#include <string>

namespace eng {

class Text;

// A screen showing one or more of every widget kind, live: buttons in their
// states, a check box, a slider driving a loading bar, an atlas counter, a text
// field, a scroll view of buttons, a horizontal list, a page view and a clipping
// panel. Its pictures are drawn in code, so it needs nothing but a TrueType
// font (texts stay empty without one). The last touch event is shown at the bottom.
class WidgetGallery : public Layer {
public:
    static RefPtr<Scene> createScene(const std::string& fontPath);
    bool init(const std::string& fontPath);
    using Layer::init;

private:
    void report(const std::string& what);

    std::string font_;
    Text* status_ = nullptr;
};

} // namespace eng
