#include "engine/audio/SdlMixerAudioEngine.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace eng {

namespace {

constexpr int kRate = 44100;
constexpr int kBlockFrames = 1024; // about 23 ms of latency
constexpr int kInitialChannels = 16;
constexpr int kPitchSteps = 100; // resampled copies are kept per 0.01 of pitch
constexpr int kMinPitchStep = 25;
constexpr int kMaxPitchStep = 400;

// SDL_mixer keeps its state in globals, so two engines would fight over channels.
bool engineOpen = false;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// A resampled effect. The chunk plays straight from `samples` and does not own them,
// so it is declared second and freed first.
struct PitchedChunk {
    std::vector<Uint8> samples;
    ChunkPtr chunk;
};

// A value outside lo..hi is clamped; one that is not a number at all gives `fallback`.
float clampOr(float value, float lo, float hi, float fallback)
{
    if (std::isnan(value)) {
        return fallback;
    }
    return std::clamp(value, lo, hi);
}

int pitchStep(float pitch)
{
    if (!(pitch > 0)) {
        return kPitchSteps;
    }
    const float clamped = std::clamp(pitch, kMinPitchStep / static_cast<float>(kPitchSteps),
                                     kMaxPitchStep / static_cast<float>(kPitchSteps));
    return static_cast<int>(std::lround(clamped * kPitchSteps));
}

} // namespace

struct SdlMixerAudioEngine::State {
    explicit State(const FileUtils& fileUtils) : files(fileUtils) {}

    const FileUtils& files;
    int rate = kRate;
    int channels = 2;
    Uint16 format = AUDIO_S16SYS;
    std::unordered_map<std::string, MusicPtr> music;
    std::unordered_map<std::string, ChunkPtr> effects;
    std::map<std::pair<std::string, int>, PitchedChunk> pitched;
    // Paths that could not be loaded: logged once, silent afterwards.
    std::unordered_set<std::string> failedMusic;
    std::unordered_set<std::string> failedEffects;
    // The id of the effect last started on each channel; 0 when none.
    std::vector<unsigned> owners;
    unsigned nextId = 1;
    OutputMonitor monitor;

    Mix_Music* musicFor(const std::string& path);
    Mix_Chunk* effectFor(const std::string& path);
    Mix_Chunk* effectFor(const std::string& path, int step);
    int freeChannel();
};

Mix_Music* SdlMixerAudioEngine::State::musicFor(const std::string& path)
{
    if (auto it = music.find(path); it != music.end()) {
        return it->second.get();
    }
    if (failedMusic.contains(path)) {
        return nullptr;
    }
    const std::string full = files.fullPathForFilename(path);
    if (full.empty()) {
        log("audio: no music file \"%s\"", path.c_str());
        failedMusic.insert(path);
        return nullptr;
    }
    // Music streams from its file while it plays, so it is opened by path rather than read into memory.
    MusicPtr loaded(Mix_LoadMUS(full.c_str()));
    if (!loaded) {
        log("audio: cannot decode the music \"%s\": %s", path.c_str(), Mix_GetError());
        failedMusic.insert(path);
        return nullptr;
    }
    return music.emplace(path, std::move(loaded)).first->second.get();
}

Mix_Chunk* SdlMixerAudioEngine::State::effectFor(const std::string& path)
{
    if (auto it = effects.find(path); it != effects.end()) {
        return it->second.get();
    }
    if (failedEffects.contains(path)) {
        return nullptr;
    }
    auto bytes = files.readBytes(path);
    if (!bytes) {
        log("audio: no sound file \"%s\"", path.c_str());
        failedEffects.insert(path);
        return nullptr;
    }
    // Effects are decoded whole into the device's format; the file bytes can go afterwards.
    ChunkPtr chunk(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
    if (!chunk) {
        log("audio: cannot decode the sound \"%s\": %s", path.c_str(), Mix_GetError());
        failedEffects.insert(path);
        return nullptr;
    }
    return effects.emplace(path, std::move(chunk)).first->second.get();
}

Mix_Chunk* SdlMixerAudioEngine::State::effectFor(const std::string& path, int step)
{
    Mix_Chunk* original = effectFor(path);
    if (!original || step == kPitchSteps) {
        return original;
    }
    const auto key = std::make_pair(path, step);
    if (auto it = pitched.find(key); it != pitched.end()) {
        return it->second.chunk.get();
    }
    // Taking the samples as if recorded at rate * pitch and converting them to the
    // device rate leaves 1/pitch as many, which play back that much faster and higher.
    const int sourceRate = rate * step / kPitchSteps;
    SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), sourceRate, format,
                                                 static_cast<Uint8>(channels), rate);
    if (!stream) {
        log("audio: cannot change the pitch of \"%s\", it plays unchanged: %s", path.c_str(), SDL_GetError());
        return original;
    }
    PitchedChunk& copy = pitched[key];
    bool ok = SDL_AudioStreamPut(stream, original->abuf, static_cast<int>(original->alen)) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        copy.samples.resize(static_cast<std::size_t>(std::max(0, SDL_AudioStreamAvailable(stream))));
        const int got = SDL_AudioStreamGet(stream, copy.samples.data(), static_cast<int>(copy.samples.size()));
        ok = got >= 0;
        copy.samples.resize(static_cast<std::size_t>(std::max(0, got)));
    }
    SDL_FreeAudioStream(stream);
    if (ok && !copy.samples.empty()) {
        copy.chunk.reset(Mix_QuickLoad_RAW(copy.samples.data(), static_cast<Uint32>(copy.samples.size())));
    }
    if (!copy.chunk) {
        log("audio: cannot change the pitch of \"%s\", it plays unchanged: %s", path.c_str(), SDL_GetError());
        pitched.erase(key);
        return original;
    }
    return copy.chunk.get();
}

int SdlMixerAudioEngine::State::freeChannel()
{
    int channel = Mix_GroupAvailable(-1);
    if (channel >= 0) {
        return channel;
    }
    const int count = Mix_AllocateChannels(-1);
    if (count >= kMaxChannels) {
        return -1;
    }
    const int grown = Mix_AllocateChannels(std::min(kMaxChannels, count * 2));
    owners.resize(static_cast<std::size_t>(grown), 0);
    return Mix_GroupAvailable(-1);
}

// ---------------------------------------------------------------- life cycle

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::open(const FileUtils& files)
{
    if (engineOpen) {
        SDL_SetError("an SDL_mixer audio engine is already open");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    // A decoder that is missing only fails the files that need it, so the result is not checked.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // The sample format is fixed (the output monitor relies on it); rate and channels may differ.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBlockFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        const std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("%s", why.c_str());
        return nullptr;
    }
    auto state = std::make_unique<State>(files);
    Mix_QuerySpec(&state->rate, &state->format, &state->channels);
    state->owners.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    engineOpen = true;
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine(std::move(state)));
}

SdlMixerAudioEngine::SdlMixerAudioEngine(std::unique_ptr<State> state) : state_(std::move(state))
{
}

SdlMixerAudioEngine::~SdlMixerAudioEngine()
{
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Sounds go while the device is still open, as SDL_mixer asks.
    state_->pitched.clear();
    state_->effects.clear();
    state_->music.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    engineOpen = false;
}

// ---------------------------------------------------------------- music

void SdlMixerAudioEngine::preloadBackgroundMusic(const std::string& path)
{
    state_->musicFor(path);
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    Mix_Music* music = state_->musicFor(path);
    if (!music) {
        return;
    }
    // For Mix_PlayMusic 0 means one pass and -1 forever.
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        log("audio: cannot play the music \"%s\": %s", path.c_str(), Mix_GetError());
    }
}

void SdlMixerAudioEngine::stopBackgroundMusic()
{
    Mix_HaltMusic();
}

void SdlMixerAudioEngine::pauseBackgroundMusic()
{
    Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeBackgroundMusic()
{
    Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const
{
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

// ---------------------------------------------------------------- effects

void SdlMixerAudioEngine::preloadEffect(const std::string& path)
{
    state_->effectFor(path);
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    Mix_Chunk* chunk = state_->effectFor(path, pitchStep(pitch));
    if (!chunk) {
        return 0;
    }
    const int channel = state_->freeChannel();
    if (channel < 0) {
        return 0;
    }
    // Volume and panning belong to the channel and outlive the sound, so both are set every time.
    gain = clampOr(gain, 0.0f, 1.0f, 1.0f);
    pan = clampOr(pan, -1.0f, 1.0f, 0.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    const auto left = static_cast<Uint8>(std::lround(255.0f * (pan > 0 ? 1.0f - pan : 1.0f)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * (pan < 0 ? 1.0f + pan : 1.0f)));
    Mix_SetPanning(channel, left, right); // 255/255 removes the panning
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log("audio: cannot play the sound \"%s\": %s", path.c_str(), Mix_GetError());
        return 0;
    }
    const unsigned id = state_->nextId;
    state_->nextId = state_->nextId == std::numeric_limits<unsigned>::max() ? 1 : state_->nextId + 1;
    state_->owners[static_cast<std::size_t>(channel)] = id;
    return id;
}

int SdlMixerAudioEngine::channelOf(unsigned id) const
{
    if (id == 0) {
        return -1;
    }
    auto it = std::find(state_->owners.begin(), state_->owners.end(), id);
    return it == state_->owners.end() ? -1 : static_cast<int>(it - state_->owners.begin());
}

void SdlMixerAudioEngine::stopEffect(unsigned id)
{
    const int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        state_->owners[static_cast<std::size_t>(channel)] = 0;
    }
}

bool SdlMixerAudioEngine::isEffectPlaying(unsigned id) const
{
    const int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

void SdlMixerAudioEngine::pauseAllEffects()
{
    Mix_Pause(-1);
}

void SdlMixerAudioEngine::resumeAllEffects()
{
    Mix_Resume(-1);
}

void SdlMixerAudioEngine::stopAllEffects()
{
    Mix_HaltChannel(-1);
    std::fill(state_->owners.begin(), state_->owners.end(), 0);
}

int SdlMixerAudioEngine::channelCount() const
{
    return Mix_AllocateChannels(-1);
}

// ---------------------------------------------------------------- output

int SdlMixerAudioEngine::outputRate() const
{
    return state_->rate;
}

int SdlMixerAudioEngine::outputChannels() const
{
    return state_->channels;
}

namespace {
void SDLCALL forwardMixedBlock(void* state, Uint8* stream, int length)
{
    const auto& monitor = *static_cast<const SdlMixerAudioEngine::OutputMonitor*>(state);
    monitor(std::span<const std::int16_t>(reinterpret_cast<const std::int16_t*>(stream),
                                          static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}
} // namespace

void SdlMixerAudioEngine::setOutputMonitor(OutputMonitor monitor)
{
    // Unhooking takes the audio lock, so no block is being handed over while the monitor changes.
    Mix_SetPostMix(nullptr, nullptr);
    state_->monitor = std::move(monitor);
    if (state_->monitor) {
        Mix_SetPostMix(forwardMixedBlock, &state_->monitor);
    }
}

} // namespace eng
