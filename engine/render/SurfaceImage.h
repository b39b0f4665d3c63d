#pragma once

#include "engine/render/Image.h"

struct SDL_Surface;

namespace eng {

// Copies any SDL surface into an RGBA picture; empty when it cannot be converted.
// The surface stays the caller's.
Image imageFromSurface(SDL_Surface* surface);

} // namespace eng
