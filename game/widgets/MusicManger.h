#pragma once

#include "engine/base/Ref.h"

#include <string>

// The one way the game plays sound. Honours the two player switches of
// "data/gameinit.json": "music1" for background music, "music2" for effects,
// where 0 means on. Kind 0 is background music, kind 1 a sound effect.
class MusicManger : public eng::Ref {
public:
    static MusicManger* getinstance();

    void preLoadMusic(int kind, const std::string& path);
    void playMusic(int kind, const std::string& path);
    // Preloads the sounds named in "allMusic.txt".
    void loadMusic();

    static MusicManger* musicManger;
};
