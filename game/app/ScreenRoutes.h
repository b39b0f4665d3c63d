#pragma once

// How each destination of the navigator is built. Installed before main runs,
// wherever the game is linked (the game, its tests and tools), so no screen
// ever travels before the routes exist.
class ScreenRoutes {
public:
    static void install();
};
