#pragma once

#include "engine/core/Scene.h"

// The engine's showcase for people and screenshots: every widget kind, a
// bitmap-font line and a parade of unit animations going through their movements.
class GalleryScene {
public:
    static eng::RefPtr<eng::Scene> createScene();
};
