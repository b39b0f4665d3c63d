#pragma once

#include <string>

namespace eng {

// Background music (one channel) and sound effects. Paths go through the search paths.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    [[nodiscard]] virtual bool isBackgroundMusicPlaying() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for stopEffect; 0 when the effect could not be played.
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
};

} // namespace eng
