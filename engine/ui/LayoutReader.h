#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// Builds widget trees from layout files (JSON; the format is described in
// docs/formats.md, "Layout files"). A file that is missing, is not JSON, names
// an unknown kind or property, or gives a property of the wrong type or range
// yields no tree and one log line naming the file and the fault, such as
//   layout: ui/X.json: widget "foo": unknown kind "Buton"
// A missing picture or font is not a fault of the file: the cache logs it and
// the widget is built without it. The editor actions of every tree loaded are
// handed to the ActionPlayer under the file's name without its folder.
class LayoutReader {
public:
    // path: through the file search paths.
    static RefPtr<Widget> load(const std::string& path);
    // The same from text; `path` names it in messages and for the action player.
    static RefPtr<Widget> loadFromString(const std::string& text, const std::string& path);
};

} // namespace eng
