/*
 * Runs the SDL_mixer engine on SDL's dummy audio driver and checks both what it reports and what
 * it mixes. SdlMixerAudioEngineTest selects the driver, opens an engine for each test and restores
 * the environment afterwards. Ids, pauses and failures are checked through the engine's answers
 * and the log, while pan, gain and pitch are judged from the samples: OutputCapture collects the
 * mixed blocks, and peak() and frequency() reduce them to one number. Sound advances in real time,
 * so the tests poll or sleep where a sound has to end, repeat or be heard.
 */
#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "tests/support/HeadlessTest.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace {

using namespace std::chrono_literals;

constexpr const char* kBeep = "audio/beep.wav"; // 0.1 s of 440 Hz at half scale
constexpr const char* kTune = "audio/tune.mp3"; // 0.34 s

// Polls until `done` holds or the time is up; the audio thread runs in real time.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    // The condition is asked before the clock is read, so it runs at least once however short the
    // limit. The steady clock keeps changes of the system time out of the wait.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Collects what the mixer sends to the (dummy) device.
class OutputCapture {
public:
    // The monitor holds this, so the capture must not move and has to go before the engine does;
    // the destructor takes the monitor away. The mutex guards recording_ and samples_, which the
    // audio thread and the test both touch.
    explicit OutputCapture(SdlMixerAudioEngine& engine) : engine_(engine)
    {
        engine.setOutputMonitor([this](std::span<const std::int16_t> block) {
            std::lock_guard lock(mutex_);
            if (recording_) {
                samples_.insert(samples_.end(), block.begin(), block.end());
            }
        });
    }
    ~OutputCapture() { engine_.setOutputMonitor({}); }

    // The next `frames` frames mixed from now on (interleaved), or nothing if they never come.
    std::optional<std::vector<std::int16_t>> next(std::size_t frames)
    {
        // Samples are interleaved, one per channel in each frame: 4096 frames in stereo are 8192
        // samples.
        const std::size_t wanted = frames * static_cast<std::size_t>(engine_.outputChannels());
        {
            std::lock_guard lock(mutex_);
            samples_.clear();
            recording_ = true;
        }
        const bool complete = waitFor([&] {
            std::lock_guard lock(mutex_);
            return samples_.size() >= wanted;
        });
        // The lock was free between the last poll and here, so more blocks may have arrived; the
        // copy below cuts the result to the wanted length.
        std::lock_guard lock(mutex_);
        recording_ = false;
        if (!complete) {
            return std::nullopt;
        }
        return std::vector<std::int16_t>(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(wanted));
    }

private:
    SdlMixerAudioEngine& engine_;
    std::mutex mutex_;
    bool recording_ = false;
    std::vector<std::int16_t> samples_;
};

int peak(const std::vector<std::int16_t>& samples, int channel, int channels)
{
    int highest = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size();
         i += static_cast<std::size_t>(channels)) {
        // Widened to int, as the magnitude of -32768 does not fit in 16 bits.
        highest = std::max(highest, std::abs(static_cast<int>(samples[i])));
    }
    return highest;
}

double frequency(const std::vector<std::int16_t>& samples, int channels, int rate)
{
    int crossings = 0;
    int lastSign = 0;
    for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels)) {
        const int sign = samples[i] > 0 ? 1 : (samples[i] < 0 ? -1 : 0);
        if (sign != 0) {
            crossings += lastSign != 0 && sign != lastSign ? 1 : 0;
            lastSign = sign;
        }
    }
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const double seconds = static_cast<double>(frames) / rate;
    return crossings / 2.0 / seconds;
}

class SdlMixerAudioEngineTest : public testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // Copied into a string before useDriver() runs, because setenv may invalidate the pointer
        // from getenv. The optional tells an unset variable, which TearDown unsets again, from one
        // set to an empty text.
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) {
            savedDriver_ = driver;
        }
        // The dummy driver needs no sound card but still pulls mixed blocks in real time.
        useDriver("dummy");
        Director::getInstance().getFileUtils().addSearchPath(fixturesDir(), true);
        engine_ = SdlMixerAudioEngine::open(Director::getInstance().getFileUtils());
        ASSERT_TRUE(engine_);
    }

    void TearDown() override
    {
        engine_.reset();
        if (savedDriver_) {
            ::setenv("SDL_AUDIODRIVER", savedDriver_->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
        HeadlessTest::TearDown();
    }

    static void useDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }

    std::unique_ptr<SdlMixerAudioEngine> engine_;

private:
    std::optional<std::string> savedDriver_;
};

TEST_F(SdlMixerAudioEngineTest, OnlyOneEngineOpensAndAMissingDeviceGivesNone)
{
    EXPECT_FALSE(SdlMixerAudioEngine::open(Director::getInstance().getFileUtils()))
        << "SDL_mixer has one set of channels";
    // Frees the running engine first, so that the next open fails because of the driver and not
    // because an engine is still open.
    engine_.reset();

    useDriver("no_such_driver");
    EXPECT_FALSE(SdlMixerAudioEngine::open(Director::getInstance().getFileUtils()));

    // The failed attempt leaves nothing behind that stops a later one.
    useDriver("dummy");
    engine_ = SdlMixerAudioEngine::open(Director::getInstance().getFileUtils());
    ASSERT_TRUE(engine_);
    EXPECT_NE(engine_->playEffect(kBeep, false, 1, 0, 1), 0u);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SdlMixerAudioEngineTest, EffectIdsStopOnlyTheirOwnSound)
{
    const unsigned first = engine_->playEffect(kBeep, true, 1, 0, 1);
    const unsigned second = engine_->playEffect(kBeep, true, 1, 0, 1);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(engine_->isEffectPlaying(first));
    EXPECT_TRUE(engine_->isEffectPlaying(second));

    engine_->stopEffect(first);
    EXPECT_FALSE(engine_->isEffectPlaying(first));
    EXPECT_TRUE(engine_->isEffectPlaying(second));

    // The freed channel is reused; the old id must not reach the new sound there.
    const unsigned third = engine_->playEffect(kBeep, true, 1, 0, 1);
    ASSERT_NE(third, 0u);
    EXPECT_NE(third, first);
    // The first id is stale and 0 is what a failed play returns; stopping either must leave the
    // running sounds alone.
    engine_->stopEffect(first);
    engine_->stopEffect(0);
    EXPECT_TRUE(engine_->isEffectPlaying(third));
    EXPECT_TRUE(engine_->isEffectPlaying(second));

    engine_->stopAllEffects();
    EXPECT_FALSE(engine_->isEffectPlaying(second));
    EXPECT_FALSE(engine_->isEffectPlaying(third));

    const unsigned once = engine_->playEffect(kBeep, false, 1, 0, 1);
    ASSERT_NE(once, 0u);
    EXPECT_TRUE(waitFor([&] { return !engine_->isEffectPlaying(once); })) << "a 0.1 s effect ends by itself";
}

TEST_F(SdlMixerAudioEngineTest, ChannelsGrowUpToTheLimitThenPlayingFails)
{
    std::vector<unsigned> ids;
    for (int i = 0; i < SdlMixerAudioEngine::kMaxChannels; ++i) {
        // Looping keeps each beep on its channel; played once, the early ones could end during the
        // loop and free a channel.
        ids.push_back(engine_->playEffect(kBeep, true, 1, 0, 1));
        ASSERT_NE(ids.back(), 0u) << "effect " << i;
    }
    EXPECT_EQ(engine_->channelCount(), SdlMixerAudioEngine::kMaxChannels);
    EXPECT_EQ(engine_->playEffect(kBeep, true, 1, 0, 1), 0u);
    for (unsigned id : ids) {
        EXPECT_TRUE(engine_->isEffectPlaying(id));
    }
    engine_->stopEffect(ids[10]);
    EXPECT_NE(engine_->playEffect(kBeep, true, 1, 0, 1), 0u);
}

TEST_F(SdlMixerAudioEngineTest, MissingOrBrokenFilesLogOnceAndPlayNothing)
{
    struct Case {
        const char* path;
        bool music;
        const char* logged;
    };
    const Case cases[] = {
        {"audio/absent.wav", false, "audio: no sound file \"audio/absent.wav\""},
        {"audio/broken.wav", false, "audio: cannot decode the sound \"audio/broken.wav\""},
        {"audio/absent.mp3", true, "audio: no music file \"audio/absent.mp3\""},
        {"audio/broken.wav", true, "audio: cannot decode the music \"audio/broken.wav\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        clearLog();
        if (c.music) {
            engine_->preloadBackgroundMusic(c.path);
            engine_->playBackgroundMusic(c.path, true);
            engine_->playBackgroundMusic(c.path, false);
            EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
        } else {
            engine_->preloadEffect(c.path);
            EXPECT_EQ(engine_->playEffect(c.path, false, 1, 0, 1), 0u);
            EXPECT_EQ(engine_->playEffect(c.path, true, 1.5f, 0, 1), 0u);
        }
        // Three calls on the same path give one line. The count rules out repeats and other
        // messages, and the text check picks the right one. The broken file is in the table both
        // as effect and as music, and each use logs its own message.
        EXPECT_EQ(logLines().size(), 1u);
        EXPECT_EQ(countLogged(c.logged), 1);
    }
}

TEST_F(SdlMixerAudioEngineTest, MusicPlaysOnceOrLoopsAndPausesApartFromEffects)
{
    engine_->preloadBackgroundMusic(kTune);
    engine_->playBackgroundMusic(kTune, false);
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    EXPECT_TRUE(waitFor([&] { return !engine_->isBackgroundMusicPlaying(); })) << "0.34 s played once ends";

    engine_->playBackgroundMusic(kTune, true);
    std::this_thread::sleep_for(900ms); // more than two passes
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());

    const unsigned effect = engine_->playEffect(kBeep, true, 1, 0, 1);
    engine_->pauseAllEffects();
    // A paused effect counts as not playing, though its id stays valid and reports playing again
    // after the resume.
    EXPECT_FALSE(engine_->isEffectPlaying(effect));
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->resumeAllEffects();
    EXPECT_TRUE(engine_->isEffectPlaying(effect));

    engine_->pauseBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    EXPECT_TRUE(engine_->isEffectPlaying(effect));
    engine_->resumeBackgroundMusic();
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());

    engine_->stopBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    engine_->resumeBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying()) << "resuming after a stop starts nothing";
    EXPECT_TRUE(engine_->isEffectPlaying(effect));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SdlMixerAudioEngineTest, PanAndGainShapeTheMixedOutput)
{
    ASSERT_EQ(engine_->outputChannels(), 2);
    OutputCapture capture(*engine_);
    constexpr std::size_t kFrames = 4096;

    // Plays the looping beep alone with this pan and gain and gives the left and right peaks, or
    // nothing when playing fails or no output arrives. Earlier effects are stopped first, as they
    // would be mixed into the peaks.
    auto levels = [&](float pan, float gain) -> std::optional<std::pair<double, double>> {
        engine_->stopAllEffects();
        if (engine_->playEffect(kBeep, true, 1, pan, gain) == 0) {
            return std::nullopt;
        }
        auto heard = capture.next(kFrames);
        if (!heard) {
            return std::nullopt;
        }
        return std::make_pair(static_cast<double>(peak(*heard, 0, 2)), static_cast<double>(peak(*heard, 1, 2)));
    };
    auto reference = levels(0, 1);
    ASSERT_TRUE(reference);
    // Also keeps silence from becoming the divisor of the ratios below.
    ASSERT_GT(reference->first, 10000) << "the beep is at half of full scale";
    EXPECT_NEAR(reference->second / reference->first, 1.0, 0.02);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float pan, gain;
        double left, right; // relative to the centred, full-gain beep
    };
    // Pan only lowers the far side: left is gain * min(1, 1 - pan), right is gain * min(1, 1 +
    // pan). Pan -0.5 with gain 0.25 gives 0.25 on the left and 0.25 * 0.5 = 0.125 on the right.
    // NaN counts as centred, and pan -3 with gain 2 is taken as -1 and 1.
    const Case cases[] = {
        {-1, 1, 1, 0},  {1, 1, 0, 1},  {0, 0.5f, 0.5, 0.5}, {0.5f, 1, 0.5, 1}, {-0.5f, 0.25f, 0.25, 0.125},
        {nan, 1, 1, 1}, {-3, 2, 1, 0}, // out of range: clamped
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pan " << c.pan << " gain " << c.gain);
        auto heard = levels(c.pan, c.gain);
        ASSERT_TRUE(heard);
        EXPECT_NEAR(heard->first / reference->first, c.left, 0.04);
        EXPECT_NEAR(heard->second / reference->first, c.right, 0.04);
    }
}

TEST_F(SdlMixerAudioEngineTest, PitchScalesTheFrequencyOfTheSound)
{
    OutputCapture capture(*engine_);
    constexpr std::size_t kFrames = 8192;
    struct Case {
        float pitch;
        double hertz;
    };
    const Case cases[] = {
        {1, 440}, {2, 880}, {0.5f, 220}, {1.5f, 660}, {10, 1760}, // clamped to 4
        {0, 440},                                                 // no pitch at all plays it unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch);
        engine_->stopAllEffects();
        // The beep has to loop: at pitch 2 its 0.1 s shrink to 0.05 s, while 8192 frames at a rate
        // of 44100 take about 0.186 s, and silence after the beep would lower the measured
        // frequency.
        ASSERT_NE(engine_->playEffect(kBeep, true, c.pitch, 0, 1), 0u);
        auto heard = capture.next(kFrames);
        ASSERT_TRUE(heard);
        // The tolerance scales with the expected value: 17.6 Hz at 440, 8.8 Hz at 220.
        EXPECT_NEAR(frequency(*heard, engine_->outputChannels(), engine_->outputRate()), c.hertz, c.hertz * 0.04);
    }
    EXPECT_TRUE(logLines().empty());
}

} // namespace
} // namespace eng
