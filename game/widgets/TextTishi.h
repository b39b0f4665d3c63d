#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"

#include <string>

// The floating text hint: a short text, optionally after a small picture,
// that drifts to a point and removes itself.
class TextTishi {
public:
    // A text node at the centre of the visible area, not yet added anywhere.
    eng::RefPtr<eng::Label> createTextTishi(const std::string& text, int size, eng::Color3B colour);
    // Moves the text to target over duration seconds, then removes it.
    void tishi_move(eng::Label* label, eng::Vec2 target, float duration);

    // Shows text n of "txt.json" in the common style over parent: size 50, red,
    // rising 80 points at the design height in 2 seconds.
    static void show(eng::Node* parent, int n);
    // The same for a text made by the caller.
    static void show_text(eng::Node* parent, const std::string& text);

    std::string icon_path;
};
