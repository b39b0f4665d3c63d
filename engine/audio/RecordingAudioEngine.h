#pragma once

#include "engine/audio/AudioEngine.h"

#include <string>
#include <vector>

namespace eng {

// Plays nothing and remembers every call, one line each ("playEffect music/a.mp3 loop=0").
// Headless runs use it, and tests read what the game asked to hear.
class RecordingAudioEngine : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override { return musicPlaying_; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }
    [[nodiscard]] const std::string& currentMusic() const { return currentMusic_; }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
    std::string currentMusic_;
    bool musicPlaying_ = false;
    unsigned nextEffectId_ = 1;
};

} // namespace eng
