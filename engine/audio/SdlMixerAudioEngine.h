#pragma once

#include "engine/audio/AudioEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace eng {

class FileUtils;

// Plays through SDL_mixer: music on the mixer's music stream, effects on mixing
// channels. Sounds are decoded once and kept by path. A file that is missing or
// cannot be decoded logs one line the first time and is silent from then on.
//
// SDL_mixer cannot change pitch, so an effect played at pitch p != 1 is resampled
// once to 1/p of its length (higher and shorter, like a faster tape) and that copy
// is kept per path and per pitch step of 0.01. Pitch is clamped to 0.25..4.
class SdlMixerAudioEngine : public AudioEngine {
public:
    // Starts SDL's audio and opens the default output device. Returns null when
    // that is impossible (no sound card, a bad SDL_AUDIODRIVER, an engine already
    // open); SDL_GetError() then says why. Sounds are found through files, which
    // must outlive the engine.
    static std::unique_ptr<SdlMixerAudioEngine> open(const FileUtils& files);
    ~SdlMixerAudioEngine() override;
    SdlMixerAudioEngine(const SdlMixerAudioEngine&) = delete;
    SdlMixerAudioEngine& operator=(const SdlMixerAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override;

    void preloadEffect(const std::string& path) override;
    // pan: -1 left .. 1 right; gain: 0 .. 1. Returns 0 when the sound is missing or
    // every one of the channels is busy.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    // Stops that effect if it is still the one on its channel; an id whose sound
    // has ended (and whose channel now plays another) is left alone.
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    // True while the effect is audible: playing and not paused.
    [[nodiscard]] bool isEffectPlaying(unsigned id) const;
    // Channels open right now; they grow on demand up to kMaxChannels.
    [[nodiscard]] int channelCount() const;
    static constexpr int kMaxChannels = 64;

    // The output device's sample rate and channel count (samples are signed 16-bit).
    [[nodiscard]] int outputRate() const;
    [[nodiscard]] int outputChannels() const;
    // Sees every mixed block on its way to the speakers, interleaved, on the audio
    // thread (level meters, capture). Empty removes it.
    using OutputMonitor = std::function<void(std::span<const std::int16_t> samples)>;
    void setOutputMonitor(OutputMonitor monitor);

private:
    struct State;
    explicit SdlMixerAudioEngine(std::unique_ptr<State> state);
    int channelOf(unsigned id) const;

    std::unique_ptr<State> state_;
};

} // namespace eng
