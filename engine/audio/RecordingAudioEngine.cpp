/*
 * Turns each audio request into one line of text appended to calls_, in the order made. Paths are
 * never looked up, so a missing file is recorded like any other and its music counts as playing.
 * The play, stop, pause and resume methods for music also keep musicPlaying_ up to date, which
 * answers isBackgroundMusicPlaying.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <cstdio>

namespace eng {

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& path)
{
    calls_.push_back("preloadBackgroundMusic " + path);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    calls_.push_back("playBackgroundMusic " + path + (loop ? " loop=1" : " loop=0"));
    currentMusic_ = path;
    musicPlaying_ = true;
}

void RecordingAudioEngine::stopBackgroundMusic()
{
    calls_.emplace_back("stopBackgroundMusic");
    musicPlaying_ = false;
}

void RecordingAudioEngine::pauseBackgroundMusic()
{
    calls_.emplace_back("pauseBackgroundMusic");
    // The path stays in currentMusic_, which is what lets a later resume set the flag again.
    musicPlaying_ = false;
}

void RecordingAudioEngine::resumeBackgroundMusic()
{
    calls_.emplace_back("resumeBackgroundMusic");
    musicPlaying_ = !currentMusic_.empty();
}

void RecordingAudioEngine::preloadEffect(const std::string& path)
{
    calls_.push_back("preloadEffect " + path);
}

unsigned RecordingAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    char extra[96];
    // Gives for example " loop=0 pitch=1.50 pan=0.00 gain=1.00"; very large numbers are cut at 95
    // characters instead of overrunning the buffer.
    std::snprintf(extra, sizeof extra, " loop=%d pitch=%.2f pan=%.2f gain=%.2f", loop ? 1 : 0, pitch, pan, gain);
    calls_.push_back("playEffect " + path + extra);
    // Counting starts at 1 because 0 means the effect could not be played.
    return nextEffectId_++;
}

void RecordingAudioEngine::stopEffect(unsigned id)
{
    calls_.push_back("stopEffect " + std::to_string(id));
}

void RecordingAudioEngine::pauseAllEffects()
{
    calls_.emplace_back("pauseAllEffects");
}

void RecordingAudioEngine::resumeAllEffects()
{
    calls_.emplace_back("resumeAllEffects");
}

void RecordingAudioEngine::stopAllEffects()
{
    calls_.emplace_back("stopAllEffects");
}

} // namespace eng
